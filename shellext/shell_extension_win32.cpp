/*
 * Serves the Properties page handler to COM. checksumPageClassObject makes a ChecksumPageFactory,
 * and its CreateInstance makes a ChecksumPageExtension. The shell calls Initialize with the
 * selection's data object, which fills selection_ from its CF_HDROP paths. AddPages then hands a
 * copy of selection_ to createChecksumPage. Both classes inherit CountedObject, so each instance
 * is one of the module's live objects from construction until its last Release.
 */
#include "shellext/shell_extension_win32.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <atomic>
#include <new>
#include <vector>

#include "base/utf.h"
#include "platform/code_page.h"
#include "platform/named_path.h"
#include "platform/win32_handles.h"
#include "shellext/module_win32.h"
#include "shellext/property_page_win32.h"

namespace sw {
namespace {

// The paths of the CF_HDROP of a data object; empty when it has none.
std::vector<NamedPath> droppedPaths(IDataObject* data) {
  std::vector<NamedPath> paths;
  FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium = {};
  if (data == nullptr || FAILED(data->GetData(&format, &medium))) return paths;
  const auto drop = static_cast<HDROP>(GlobalLock(medium.hGlobal));
  if (drop != nullptr) {
    // An index of 0xFFFFFFFF asks DragQueryFileW for the number of files rather than a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT k = 0; k < count; ++k) {
      // The length excludes the terminator, so the buffer gets one more unit; resizing to the
      // copied count drops it, e.g. a 10-unit path gives an 11-unit buffer and then a 10-unit
      // string.
      const UINT length = DragQueryFileW(drop, k, nullptr, 0);
      std::wstring path(length + 1, L'\0');
      path.resize(DragQueryFileW(drop, k, path.data(), length + 1));
      // A query that returns 0 leaves the string empty, and that entry is skipped.
      if (path.empty()) continue;
      // Each wchar_t is copied as one char16_t unit, without conversion.
      const std::u16string units(path.begin(), path.end());
      paths.push_back(NamedPath{fromUtf16(units), utf16ToUtf8(units)});
    }
    GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
  return paths;
}

// The reference count of one of the DLL's COM objects, which counts among the module's live
// objects (DllCanUnloadNow) from its making until it is deleted, by its last Release.
template <typename Object>
class CountedObject {
 protected:
  CountedObject() { countObjectIn(); }
  ~CountedObject() { countObjectOut(); }
  ULONG addReference() { return references_.fetch_add(1) + 1; }
  ULONG dropReference() {
    // fetch_sub returns the count before the decrement, so left is the count after it.
    const ULONG left = references_.fetch_sub(1) - 1;
    // Deleting through the derived type runs its destructor, and then ~CountedObject, which counts
    // the object out.
    if (left == 0) delete static_cast<Object*>(this);
    return left;
  }

 private:
  // Starts at 1 for the creator's reference, which the creator drops after QueryInterface.
  std::atomic<ULONG> references_{1};
};

class ChecksumPageExtension final : public IShellExtInit,
                                    public IShellPropSheetExt,
                                    public CountedObject<ChecksumPageExtension> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    // IUnknown goes through IShellExtInit, so every query for IUnknown yields the same pointer.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IShellExtInit)) {
      *object = static_cast<IShellExtInit*>(this);
    } else if (IsEqualIID(riid, IID_IShellPropSheetExt)) {
      *object = static_cast<IShellPropSheetExt*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return addReference(); }
  ULONG STDMETHODCALLTYPE Release() override { return dropReference(); }

  HRESULT STDMETHODCALLTYPE Initialize(PCIDLIST_ABSOLUTE, IDataObject* data, HKEY) override {
    // Building the vector or its strings may throw bad_alloc, which must not cross the COM
    // boundary.
    try {
      selection_ = droppedPaths(data);
    } catch (...) {
      selection_.clear();
      return E_OUTOFMEMORY;
    }
    // With an empty selection, a later AddPages returns E_UNEXPECTED.
    return selection_.empty() ? E_INVALIDARG : S_OK;
  }

  HRESULT STDMETHODCALLTYPE AddPages(LPFNSVADDPROPSHEETPAGE addPage, LPARAM parameter) override {
    if (addPage == nullptr) return E_INVALIDARG;
    if (selection_.empty()) return E_UNEXPECTED;
    std::vector<NamedPath> selection;
    try {
      // The copy leaves selection_ intact for any later AddPages call.
      selection = selection_;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    const HPROPSHEETPAGE page = createChecksumPage(std::move(selection));
    if (page == nullptr) return E_OUTOFMEMORY;
    // A page the callback refuses is destroyed here, because the sheet never took it.
    if (!addPage(page, parameter)) DestroyPropertySheetPage(page);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ReplacePage(EXPPS, LPFNSVADDPROPSHEETPAGE, LPARAM) override {
    return E_NOTIMPL;
  }

 private:
  std::vector<NamedPath> selection_;
};

class ChecksumPageFactory final : public IClassFactory, public CountedObject<ChecksumPageFactory> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return addReference(); }
  ULONG STDMETHODCALLTYPE Release() override { return dropReference(); }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // nothrow turns an allocation failure into an HRESULT instead of an exception.
    auto* made = new (std::nothrow) ChecksumPageExtension;
    if (made == nullptr) return E_OUTOFMEMORY;
    // On success QueryInterface adds the caller's reference, and Release then drops the initial
    // one. On failure that Release deletes the object.
    const HRESULT result = made->QueryInterface(riid, object);
    made->Release();
    return result;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    // Locks share the live-object count, so each lock must be matched by an unlock.
    if (lock) {
      countObjectIn();
    } else {
      countObjectOut();
    }
    return S_OK;
  }
};

}  // namespace

HRESULT checksumPageClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!IsEqualCLSID(clsid, kChecksumPageClass)) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new (std::nothrow) ChecksumPageFactory;
  if (factory == nullptr) return E_OUTOFMEMORY;
  const HRESULT result = factory->QueryInterface(riid, object);
  factory->Release();
  return result;
}

}  // namespace sw

/*
 * Implements the main window's COM drop target, which accepts only CF_HDROP data and gives each
 * dropped path an ANSI form and a UTF-8 form. DragEnter and Drop record in offersFiles_ whether
 * the data offers a file list, and effectFor combines that with the accepting callback to pick the
 * effect. Drop then reads the list, releases the medium and hands the drop's text and UTF-8 paths
 * to the callback. The object starts with one reference and deletes itself when Release brings the
 * count to zero.
 */
#include "intake/drop_target_win32.h"

#include <shellapi.h>

#include "intake/drop_text.h"
#include "platform/win32_paths.h"

namespace sw {
namespace {

FORMATETC fileListFormat() {
  return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

}  // namespace

DWORD dropEffectFor(DWORD allowed) {
  // Copy wins over link: allowed COPY|MOVE gives COPY, LINK|MOVE gives LINK, and MOVE alone gives
  // NONE.
  if (allowed & DROPEFFECT_COPY) return DROPEFFECT_COPY;
  if (allowed & DROPEFFECT_LINK) return DROPEFFECT_LINK;
  return DROPEFFECT_NONE;
}

// Read wide, so that a name the code page cannot hold reaches the list whole.
std::vector<NamedPath> droppedPaths(HDROP drop) {
  std::vector<NamedPath> paths;
  // Index 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    // The reported length excludes the terminating NUL, so one more unit is allocated; the resize
    // to the copied count then drops that NUL.
    std::wstring path(static_cast<size_t>(length) + 1, L'\0');
    const UINT got = DragQueryFileW(drop, i, path.data(), length + 1);
    path.resize(got);
    paths.push_back(namedPathOf(path));
  }
  return paths;
}

FileDropTarget::FileDropTarget(std::function<bool()> accepting, Dropped dropped)
    : accepting_(std::move(accepting)), dropped_(std::move(dropped)) {}

HRESULT FileDropTarget::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG FileDropTarget::AddRef() {
  return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG FileDropTarget::Release() {
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

DWORD FileDropTarget::effectFor(DWORD allowed) const {
  return offersFiles_ && accepting_() ? dropEffectFor(allowed) : DROPEFFECT_NONE;
}

HRESULT FileDropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  FORMATETC format = fileListFormat();
  offersFiles_ = data != nullptr && data->QueryGetData(&format) == S_OK;
  *effect = effectFor(*effect);
  return S_OK;
}

HRESULT FileDropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
  *effect = effectFor(*effect);
  return S_OK;
}

HRESULT FileDropTarget::DragLeave() {
  offersFiles_ = false;
  return S_OK;
}

HRESULT FileDropTarget::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  FORMATETC format = fileListFormat();
  // Drop checks the data again instead of relying on the flag from DragEnter, and it clears the
  // flag before returning so the next drag starts from false.
  offersFiles_ = data != nullptr && data->QueryGetData(&format) == S_OK;
  *effect = effectFor(*effect);
  offersFiles_ = false;
  if (*effect == DROPEFFECT_NONE) return S_OK;
  STGMEDIUM medium{};
  if (data->GetData(&format, &medium) != S_OK) {
    *effect = DROPEFFECT_NONE;  // not a file list after all: nothing happens
    return S_OK;
  }
  std::vector<Text> texts;
  std::vector<std::string> utf8;
  for (NamedPath& path : droppedPaths(static_cast<HDROP>(medium.hGlobal))) {
    texts.push_back(std::move(path.path));
    utf8.push_back(std::move(path.utf8));
  }
  ReleaseStgMedium(&medium);
  // The callback runs after the medium is released, since texts and utf8 hold their own moved
  // strings.
  dropped_(dropEventText(texts), utf8);
  return S_OK;
}

}  // namespace sw

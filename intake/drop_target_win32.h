// The drop target of the main window (拖放对象1): it takes the shell's file lists (CF_HDROP)
// only, and hands a drop's text to the window. Window thread only.
#pragma once

#include <ole2.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "base/text.h"
#include "platform/named_path.h"

namespace sw {

class FileDropTarget final : public IDropTarget {
 public:
  // What a drop hands on: its text (intake/drop_text.h) and, beside it, each of its paths in
  // UTF-8, in the same order, with the characters the code page cannot hold.
  using Dropped = std::function<void(const Text& eventText, const std::vector<std::string>& utf8)>;
  // accepting: whether a drop would be taken now (false while a run is going on).
  FileDropTarget(std::function<bool()> accepting, Dropped dropped);

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDropTarget
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point,
                                      DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point,
                                 DWORD* effect) override;

 private:
  ~FileDropTarget() = default;
  DWORD effectFor(DWORD allowed) const;

  LONG references_ = 1;
  bool offersFiles_ = false;
  std::function<bool()> accepting_;
  Dropped dropped_;
};

// The effect a file drop reports to its source: copy, or else link; never move, so that the
// source never deletes what was dropped.
DWORD dropEffectFor(DWORD allowed);

// The full paths of a CF_HDROP list, in its order: in ANSI (a name the code page cannot hold in
// its short form) and in UTF-8.
std::vector<NamedPath> droppedPaths(HDROP drop);

}  // namespace sw

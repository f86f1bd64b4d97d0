// The window as the job sees it: the few operations a run needs of the main window.
//
// The Win32 window queues what a call only tells it and carries it out on the window thread a
// little later, and answers isChecked at once from its copy of the boxes; the console writes to
// stdout and stderr; the tests record. So a call may take effect after it has returned, but the
// calls of a run take effect in the order they were made, and every call made before the run
// was stopped takes effect, before anything the stop itself shows. Once a run has been stopped,
// the window refuses the run's calls without effect.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/text.h"
#include "engine/hashing/digests.h"

namespace sw {

enum class Button { kBrowse = 1, kClear, kCopy, kSave, kStop };  // 按钮1..按钮5
enum class Bar { kFile = 1, kOverall };                          // 多功能条1, 2
// 选择框1..6 (the digest boxes among them as the algorithm table names them), then the boxes of
// the digest lines that start off (engine/report/report_layout.h, digestBox), which a window
// that lacks them answers as clear; room is left for a box for each algorithm. The box of the
// signature lines, which a window without it answers as clear too, comes after that room, so
// that a new row's box never takes its place.
enum class OptionBox {
  kVersion = 1,
  kTime,
  kMd5,
  kSha1,
  kCrc32,
  kUpperCase,
  kSignature = 7 + kDigestAlgorithmCount
};
inline constexpr size_t kOptionBoxCount = static_cast<size_t>(OptionBox::kSignature);

// The buttons that work only while no run goes on: a run disables them and enables them again
// at its end; Stop enables them at once.
inline constexpr Button kIdleButtons[] = {Button::kBrowse, Button::kClear, Button::kCopy,
                                          Button::kSave};

class WindowOps {
 public:
  virtual ~WindowOps() = default;
  // Appends text at the end of the report box (编辑框1), leaving the user's caret, selection
  // and scroll position as they were.
  virtual void appendReport(const Text& text) = 0;
  virtual void setButtonEnabled(Button button, bool enabled) = 0;
  // The bars have the range 0 to 100 and clamp what they are given.
  virtual void setBarPosition(Bar bar, int32_t position) = 0;
  // Asked afresh at each step that needs it, never remembered.
  virtual bool isChecked(OptionBox box) = 0;
  virtual void setCaption(const Text& caption) = 0;
  // The progress timer (时钟1): a positive period starts it, 0 stops it.
  virtual void setTimerPeriod(int32_t milliseconds) = 0;
};

}  // namespace sw

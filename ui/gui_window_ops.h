// The main window as one run's WindowOps, both sides of it.
//
// The worker never waits for the window thread. What a call only tells the window (appends, bar
// positions, the caption, the buttons, the progress timer) goes into a WorkerCallQueue, which
// wakes the window thread with one posted message (kMsgWorkerCalls) when it stops being empty;
// the window thread then carries out everything queued, in order. The option boxes are asked of
// an OptionMirror, which the window thread keeps in step with the boxes. A stopped run's calls
// are refused under the queue's lock, the same lock under which the window thread stops the run.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/hashing/stop_mark.h"
#include "engine/report/window_ops.h"

namespace sw {

// The state of each option box, written by the window thread whenever a box changes and read by
// the worker without a round trip. A box the window lacks stays clear.
class OptionMirror {
 public:
  bool checked(OptionBox box) const;
  void set(OptionBox box, bool checked);

 private:
  std::array<std::atomic<bool>, kOptionBoxCount> boxes_{};
};

// One call that only tells the window something.
struct TellCall {
  enum class Kind { kAppend, kEnable, kBar, kCaption, kTimer };
  Kind kind = Kind::kAppend;
  int32_t which = 0;  // kEnable: the Button; kBar: the Bar
  int32_t value = 0;  // kEnable: 1 to enable; kBar: the position; kTimer: the period
  Text text;          // kAppend: the text; kCaption: the caption
};

// The calls the worker has made and the window thread has not yet carried out. It owns them, and
// either side may be the last to let it go.
//
// Consecutive appends are joined into one; of the bar positions, and of the timer periods, only
// the last of each is kept, at the place of the first: the window ends in the same state as if
// each had been carried out, since nothing else in the queue touches the bars or the timer.
class WorkerCallQueue {
 public:
  // window: the window that kMsgWorkerCalls wakes.
  explicit WorkerCallQueue(HWND window) : window_(window) {}

  // Worker side: adds call, unless stop is set (then false, without effect) or the window has
  // gone.
  bool add(TellCall call, const StopMark& stop);

  // Window side. Takes everything queued.
  std::vector<TellCall> take();
  // Sets a stop mark by calling stopRun under the lock that add takes, so that nothing of the
  // stopped run is added after it, and takes everything queued before.
  std::vector<TellCall> takeStopping(const std::function<void()>& stopRun);
  // Forgets the window and whatever is queued: for when the window goes.
  void close();
  // True when something waits to be carried out.
  bool waiting();

 private:
  static constexpr size_t kNone = SIZE_MAX;
  std::vector<TellCall> takeLocked();

  std::mutex mutex_;
  HWND window_;
  std::vector<TellCall> calls_;
  std::array<size_t, 2> barAt_{kNone, kNone};  // the queued position of each Bar
  size_t timerAt_ = kNone;
  bool woken_ = false;  // a kMsgWorkerCalls is on its way
};

// The worker's side of one run. Used by the worker thread only.
class GuiWindowOps : public WindowOps {
 public:
  GuiWindowOps(std::shared_ptr<WorkerCallQueue> calls, std::shared_ptr<const OptionMirror> boxes,
               std::shared_ptr<const StopMark> stop)
      : calls_(std::move(calls)), boxes_(std::move(boxes)), stop_(std::move(stop)) {}

  void appendReport(const Text& text) override;
  void setButtonEnabled(Button button, bool enabled) override;
  void setBarPosition(Bar bar, int32_t position) override;
  bool isChecked(OptionBox box) override;
  void setCaption(const Text& caption) override;
  void setTimerPeriod(int32_t milliseconds) override;

 private:
  std::shared_ptr<WorkerCallQueue> calls_;
  std::shared_ptr<const OptionMirror> boxes_;
  std::shared_ptr<const StopMark> stop_;
};

// The window thread's side: carries out calls, in order, on window, the operations that act on
// the controls themselves.
void carryOut(std::vector<TellCall> calls, WindowOps& window);

// Keeps box's state in mirror from now on, whether the box changes by a click, by the keyboard
// or by code (BM_SETCHECK). Window thread only; mirror must outlive the check box.
void mirrorCheckBox(HWND checkBox, OptionBox box, OptionMirror& mirror);

}  // namespace sw

/*
 * Carries one run's window calls from the worker thread to the window thread. GuiWindowOps turns
 * each tell-only call into a TellCall queued in a shared WorkerCallQueue, whose add refuses it
 * once the run's StopMark is set. The window thread takes the queue on kMsgWorkerCalls and replays
 * it with carryOut. Option boxes are read from an OptionMirror, which a subclass installed by
 * mirrorCheckBox on each check box keeps current.
 */
#include "ui/gui_window_ops.h"

#include <commctrl.h>

#include "ui/window_messages.h"

namespace sw {
namespace {

size_t indexOf(OptionBox box) {
  return static_cast<size_t>(box) - 1;
}

// Callers check this first, so a box outside 1 to kOptionBoxCount reads as clear and its writes
// are dropped.
bool isOptionBox(OptionBox box) {
  return static_cast<size_t>(box) >= 1 && static_cast<size_t>(box) <= kOptionBoxCount;
}

LRESULT CALLBACK followCheckBox(HWND checkBox, UINT message, WPARAM wParam, LPARAM lParam,
                                UINT_PTR id, DWORD_PTR mirror) {
  // The subclass is removed on the check box's last message; id carries the OptionBox and mirror
  // the OptionMirror.
  if (message == WM_NCDESTROY) RemoveWindowSubclass(checkBox, &followCheckBox, id);
  const LRESULT result = DefSubclassProc(checkBox, message, wParam, lParam);
  // Read after DefSubclassProc, so BM_GETCHECK sees the state this message has just set.
  if (message == BM_SETCHECK) {
    reinterpret_cast<OptionMirror*>(mirror)->set(
        static_cast<OptionBox>(id), SendMessageA(checkBox, BM_GETCHECK, 0, 0) == BST_CHECKED);
  }
  return result;
}

TellCall tell(TellCall::Kind kind, int32_t which, int32_t value, const Text& text = {}) {
  TellCall call;
  call.kind = kind;
  call.which = which;
  call.value = value;
  call.text = text;
  return call;
}

}  // namespace

bool OptionMirror::checked(OptionBox box) const {
  return isOptionBox(box) && boxes_[indexOf(box)].load(std::memory_order_acquire);
}

void OptionMirror::set(OptionBox box, bool checked) {
  if (isOptionBox(box)) boxes_[indexOf(box)].store(checked, std::memory_order_release);
}

bool WorkerCallQueue::add(TellCall call, const StopMark& stop) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stop.stopped() || window_ == nullptr) return false;
  // One wake-up for everything queued until the window takes it (another if posting failed).
  if (!woken_) woken_ = PostMessageA(window_, kMsgWorkerCalls, 0, 0) != FALSE;
  size_t* at = nullptr;
  // Only Bar values 1 and 2 and the timer are collapsed: bar 1 at 10, an append, then bar 1 at 20
  // leave [bar 1 at 20, append].
  if (call.kind == TellCall::Kind::kBar && call.which >= 1 && call.which <= 2) {
    at = &barAt_[static_cast<size_t>(call.which) - 1];
  } else if (call.kind == TellCall::Kind::kTimer) {
    at = &timerAt_;
  }
  if (at != nullptr && *at != kNone) {
    calls_[*at].value = call.value;
  } else if (call.kind == TellCall::Kind::kAppend && !calls_.empty() &&
             calls_.back().kind == TellCall::Kind::kAppend) {
    // Appends join only when the last queued call is also an append, so their order against other
    // calls holds.
    calls_.back().text += call.text;
  } else {
    if (at != nullptr) *at = calls_.size();
    calls_.push_back(std::move(call));
  }
  return true;
}

std::vector<TellCall> WorkerCallQueue::takeLocked() {
  // The remembered positions index into calls_, which is emptied here, so they are cleared with
  // it; woken_ is cleared so the next add posts anew.
  barAt_ = {kNone, kNone};
  timerAt_ = kNone;
  woken_ = false;
  return std::exchange(calls_, {});
}

std::vector<TellCall> WorkerCallQueue::take() {
  std::lock_guard<std::mutex> lock(mutex_);
  return takeLocked();
}

std::vector<TellCall> WorkerCallQueue::takeStopping(const std::function<void()>& stopRun) {
  std::lock_guard<std::mutex> lock(mutex_);
  // add checks the stop under this same lock, so once stopRun returns no call of the stopped run
  // can enter the queue.
  stopRun();
  return takeLocked();
}

void WorkerCallQueue::close() {
  // Declared before the lock, so the dropped calls are destroyed after the mutex is released.
  std::vector<TellCall> dropped;
  std::lock_guard<std::mutex> lock(mutex_);
  window_ = nullptr;
  dropped = takeLocked();
}

bool WorkerCallQueue::waiting() {
  std::lock_guard<std::mutex> lock(mutex_);
  return !calls_.empty();
}

void GuiWindowOps::appendReport(const Text& text) {
  // Empty appends are not queued, so they never cause a wake-up.
  if (!text.empty()) calls_->add(tell(TellCall::Kind::kAppend, 0, 0, text), *stop_);
}

void GuiWindowOps::setButtonEnabled(Button button, bool enabled) {
  calls_->add(tell(TellCall::Kind::kEnable, static_cast<int32_t>(button), enabled ? 1 : 0), *stop_);
}

void GuiWindowOps::setBarPosition(Bar bar, int32_t position) {
  calls_->add(tell(TellCall::Kind::kBar, static_cast<int32_t>(bar), position), *stop_);
}

bool GuiWindowOps::isChecked(OptionBox box) {
  // Once the run is stopped its questions are refused, as its calls are.
  return !stop_->stopped() && boxes_->checked(box);
}

void GuiWindowOps::setCaption(const Text& caption) {
  calls_->add(tell(TellCall::Kind::kCaption, 0, 0, caption), *stop_);
}

void GuiWindowOps::setTimerPeriod(int32_t milliseconds) {
  calls_->add(tell(TellCall::Kind::kTimer, 0, milliseconds), *stop_);
}

// Runs on the window thread; each call goes to the matching WindowOps method, with which and value
// cast back.
void carryOut(std::vector<TellCall> calls, WindowOps& window) {
  for (const TellCall& call : calls) {
    switch (call.kind) {
      case TellCall::Kind::kAppend:
        window.appendReport(call.text);
        break;
      case TellCall::Kind::kEnable:
        window.setButtonEnabled(static_cast<Button>(call.which), call.value != 0);
        break;
      case TellCall::Kind::kBar:
        window.setBarPosition(static_cast<Bar>(call.which), call.value);
        break;
      case TellCall::Kind::kCaption:
        window.setCaption(call.text);
        break;
      case TellCall::Kind::kTimer:
        window.setTimerPeriod(call.value);
        break;
    }
  }
}

void mirrorCheckBox(HWND checkBox, OptionBox box, OptionMirror& mirror) {
  SetWindowSubclass(checkBox, &followCheckBox, static_cast<UINT_PTR>(box),
                    reinterpret_cast<DWORD_PTR>(&mirror));
  // Reads the box's current state once, since the subclass only sees later BM_SETCHECK messages.
  mirror.set(box, SendMessageA(checkBox, BM_GETCHECK, 0, 0) == BST_CHECKED);
}

}  // namespace sw

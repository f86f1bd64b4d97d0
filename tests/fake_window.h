// A window for the job that records every operation, holds the report text, and lets a test
// act (flip a box, stop the run) just before a chosen operation.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/hashing/stop_mark.h"
#include "engine/report/report_layout.h"
#include "engine/report/verify_job.h"
#include "engine/report/window_ops.h"

namespace sw::test {

class FakeWindow : public WindowOps {
 public:
  std::array<bool, 6> boxes{true, true, true, true, true, true};  // 选择框1..6
  // The boxes after them, of the digest lines that start off and of the signature lines: clear,
  // as in a window without them.
  std::array<bool, kOptionBoxCount - 6> laterBoxes{};
  Text report;
  Text caption = "Sumwarden";
  std::vector<std::string> ops;  // "append", "enable 1 0", "bar 2 100", "ask 3", "caption", ...
  // Called with the name of each operation before it is recorded or carried out.
  std::function<void(const std::string& op)> beforeOp;
  // When set, operations are refused once it is stopped, as the real window refuses them.
  const StopMark* stop = nullptr;

  void appendReport(const Text& text) override {
    if (step("append")) report += text;
  }
  void setButtonEnabled(Button b, bool on) override {
    step("enable " + std::to_string(static_cast<int>(b)) + (on ? " 1" : " 0"));
  }
  void setBarPosition(Bar bar, int32_t position) override {
    step("bar " + std::to_string(static_cast<int>(bar)) + " " + std::to_string(position));
  }
  bool isChecked(OptionBox box) override {
    step("ask " + std::to_string(static_cast<int>(box)));
    return *slot(box);
  }
  void setCaption(const Text& text) override {
    if (step("caption")) caption = text;
  }
  void setTimerPeriod(int32_t ms) override { step("timer " + std::to_string(ms)); }

  void set(OptionBox box, bool on) { *slot(box) = on; }

 private:
  bool* slot(OptionBox box) {
    const auto number = static_cast<size_t>(box);
    return number <= boxes.size() ? &boxes[number - 1] : &laterBoxes[number - boxes.size() - 1];
  }
  bool step(const std::string& op) {
    if (beforeOp) beforeOp(op);
    if (stop != nullptr && stop->stopped()) return false;
    ops.push_back(op);
    return true;
  }
};

// Runs job over paths with every box checked but the time, whose line would vary; returns the
// report.
inline Text reportWithoutTime(VerifyJob& job, std::vector<Text> paths) {
  FakeWindow window;
  window.set(OptionBox::kTime, false);
  job.fileList = std::move(paths);
  StopMark stop;
  runVerifyJob(job, window, stop);
  return window.report;
}

}  // namespace sw::test

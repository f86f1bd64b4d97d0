// The console as the job's window: the report goes to stdout, the progress figures to stderr.
//
// The option boxes are fixed by the command line. A write of the report that fails sets the
// run's stop mark, so that the run ends at its next step instead of reading files whose lines
// cannot be written; writeError() tells why. The progress timer is a thread of its own
// that, while the job has the timer running and stderr is a terminal, redraws the figures every
// 50 ms; finish() stops it and erases them.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <span>
#include <thread>

#include "engine/hashing/stop_mark.h"
#include "engine/report/verify_job.h"
#include "engine/report/window_ops.h"

namespace sw {

class ConsoleWindow : public WindowOps {
 public:
  // options[i] is the checked state of the box OptionBox(i + 1); the boxes after the last one
  // given are clear.
  ConsoleWindow(const VerifyJob& job, std::span<const bool> options, std::FILE* report,
                std::FILE* progress, StopMark& stop);
  ~ConsoleWindow() override;

  void appendReport(const Text& text) override;
  void setButtonEnabled(Button, bool) override {}
  void setBarPosition(Bar bar, int32_t position) override;
  bool isChecked(OptionBox box) override;
  void setCaption(const Text&) override {}
  void setTimerPeriod(int32_t milliseconds) override;

  // Flushes the report and erases the progress figures.
  void finish();

  // Where the warnings of entries whose size changed while they were read go (stderr unless
  // set): one line each, as the report comes to the entry's digest lines.
  void setWarnings(std::FILE* warnings) { warnings_ = warnings; }

  // 0 while every write of the report has succeeded; else the reason the first failed one did.
  SysError writeError() const { return writeError_; }

 private:
  void tick();
  void drawProgress(int32_t filePosition, int32_t overallPosition);
  void noteWrite(SysError error);
  void warnOfResizedEntries();

  const VerifyJob& job_;
  std::array<bool, kOptionBoxCount> options_{};
  std::FILE* report_;
  std::FILE* progress_;  // null when progress is not shown
  StopMark& stop_;
  SysError writeError_ = 0;
  std::FILE* warnings_ = stderr;
  size_t warned_ = 0;  // entries of job_.resizedEntries warned of

  std::mutex mutex_;
  std::condition_variable wake_;
  bool timerOn_ = false;
  bool quit_ = false;
  bool drawn_ = false;
  std::thread timer_;
};

}  // namespace sw

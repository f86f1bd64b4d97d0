// The console as the job's window: the report goes to stdout, the progress line to stderr
// (cli/console_progress.h).
//
// The option boxes are fixed by the command line. A write of the report that fails sets the
// run's stop mark, so that the run ends at its next step instead of reading files whose lines
// cannot be written; writeError() tells why. The progress line is drawn while the job has the
// timer running and stderr is a terminal: the figures, the current entry's name, the speed and
// the time left; finish() stops it and erases it.
#pragma once

#include <array>
#include <cstdio>
#include <span>

#include "cli/console_progress.h"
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
  ConsoleProgress::Snapshot snapshot() const;
  void noteWrite(SysError error);
  void warnOfResizedEntries();

  const VerifyJob& job_;
  std::array<bool, kOptionBoxCount> options_{};
  std::FILE* report_;
  StopMark& stop_;
  SysError writeError_ = 0;
  std::FILE* warnings_ = stderr;
  size_t warned_ = 0;  // entries of job_.resizedEntries warned of
  ConsoleProgress progress_;
};

}  // namespace sw

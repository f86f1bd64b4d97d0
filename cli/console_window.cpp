/*
 * Acts as the job's window on the console. Report text goes to stdout through the progress
 * object's writeOut, so the progress line is erased before any output. The first failed write is
 * kept, and the stop mark is set so the run ends. Before more report text, warnings for entries
 * whose size changed are written to the warnings stream. The progress thread calls snapshot(),
 * which turns the job's atomic counters into the line's figures.
 */
#include "cli/console_window.h"

#include <algorithm>
#include <chrono>

#include "cli/console.h"
#include "engine/hashing/progress.h"
#include "engine/report/report_text.h"
#include "platform/code_page.h"
#include "platform/output_file.h"

namespace sw {

ConsoleWindow::ConsoleWindow(const VerifyJob& job, std::span<const bool> options, std::FILE* report,
                             std::FILE* progress, StopMark& stop)
    : job_(job),
      report_(report),
      stop_(stop),
      progress_(progress, report, [this] { return snapshot(); }) {
  // Boxes beyond the span stay false; a span longer than options_ is cut to its size.
  std::copy_n(options.begin(), std::min(options.size(), options_.size()), options_.begin());
}

ConsoleWindow::~ConsoleWindow() {
  finish();
}

void ConsoleWindow::appendReport(const Text& text) {
  // warned_ trails resizedEntries, so only the entries added since the last call are warned of,
  // before this text.
  if (job_.resizedEntries.size() > warned_) warnOfResizedEntries();
  // Once a write has failed, the report is no longer written and writeError_ keeps the first
  // reason.
  if (writeError_ == 0) noteWrite(progress_.writeOut(text, false));
}

// The lines written so far go first, so that the warning follows the entry's own lines.
void ConsoleWindow::warnOfResizedEntries() {
  if (writeError_ == 0) noteWrite(flushStream(report_));
  for (; warned_ < job_.resizedEntries.size(); ++warned_) {
    std::fprintf(warnings_, "sumwarden-cli: %s: %s\n",
                 visibleText(job_.resizedEntries[warned_]).c_str(),
                 systemErrorText(kSizeChangedError).c_str());
  }
  std::fflush(warnings_);
}

void ConsoleWindow::setBarPosition(Bar, int32_t) {}

bool ConsoleWindow::isChecked(OptionBox box) {
  const auto number = static_cast<size_t>(box);
  // Box numbers start at 1; box 0, or one past options_, reads as clear.
  return number >= 1 && number <= options_.size() && options_[number - 1];
}

void ConsoleWindow::setTimerPeriod(int32_t milliseconds) {
  // A pass is about to read a large file: let the lines written so far show while it does.
  if (milliseconds > 0 && job_.fileSize >= kChunkSize && writeError_ == 0) {
    noteWrite(flushStream(report_));
  }
  // A period of 0 pauses the drawing and leaves the line as drawn.
  progress_.setRunning(milliseconds > 0);
}

void ConsoleWindow::finish() {
  if (writeError_ == 0) noteWrite(flushStream(report_));
  progress_.finish();
}

void ConsoleWindow::noteWrite(SysError error) {
  if (error == 0) return;
  writeError_ = error;
  stop_.stop();
}

// The figures as the window's bars show them, and the entry being read.
ConsoleProgress::Snapshot ConsoleWindow::snapshot() const {
  static const Text kFile = fromUtf8("进度："), kOverall = fromUtf8("完成：");
  // These relaxed loads may come from different moments, which the figures only show.
  const int32_t index = job_.currentIndex.load(std::memory_order_relaxed);
  const int32_t count = job_.fileCount.load(std::memory_order_relaxed);
  const BarPositions p =
      barPositions(index, count, job_.filePercent.load(std::memory_order_relaxed));
  const int32_t file = clampBarPosition(p.file), overall = clampBarPosition(p.overall);
  char figures[64];
  // With file 94, overall 50, index 2 and count 3, this gives " 94%  完成： 50%  [2/3]".
  std::snprintf(figures, sizeof figures, "%3d%%  %s%3d%%  [%d/%d]", static_cast<int>(file),
                kOverall.c_str(), static_cast<int>(overall), static_cast<int>(index),
                static_cast<int>(count));
  ConsoleProgress::Snapshot out;
  out.show = true;
  out.figures = kFile + figures;
  // index is 1-based; 0 or one past the list leaves the name empty.
  if (index >= 1 && static_cast<size_t>(index) <= job_.fileList.size()) {
    out.name = visibleText(fileNameOf(job_.fileList[static_cast<size_t>(index) - 1]));
  }
  out.filePercent = file;
  return out;
}

}  // namespace sw

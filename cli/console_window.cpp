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
    : job_(job), report_(report), progress_(progress), stop_(stop) {
  std::copy_n(options.begin(), std::min(options.size(), options_.size()), options_.begin());
  if (progress_ != nullptr) timer_ = std::thread([this] { tick(); });
}

ConsoleWindow::~ConsoleWindow() {
  finish();
}

void ConsoleWindow::appendReport(const Text& text) {
  if (job_.resizedEntries.size() > warned_) warnOfResizedEntries();
  if (writeError_ == 0) noteWrite(writeStream(report_, text));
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
  return number >= 1 && number <= options_.size() && options_[number - 1];
}

void ConsoleWindow::setTimerPeriod(int32_t milliseconds) {
  // A pass is about to read a large file: let the lines written so far show while it does.
  if (milliseconds > 0 && job_.fileSize >= kChunkSize && writeError_ == 0) {
    noteWrite(flushStream(report_));
  }
  if (progress_ == nullptr) return;
  std::lock_guard<std::mutex> lock(mutex_);
  timerOn_ = milliseconds > 0;
  wake_.notify_all();
}

void ConsoleWindow::finish() {
  if (writeError_ == 0) noteWrite(flushStream(report_));
  if (!timer_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    wake_.notify_all();
  }
  timer_.join();
  if (drawn_) {
    std::fputs("\r                                        \r", progress_);
    std::fflush(progress_);
  }
}

void ConsoleWindow::noteWrite(SysError error) {
  if (error == 0) return;
  writeError_ = error;
  stop_.stop();
}

// The figures on stderr are left unchecked: a failed one costs nothing but the figures.
void ConsoleWindow::tick() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || timerOn_; });
    if (quit_) return;
    wake_.wait_for(lock, std::chrono::milliseconds(kProgressTimerPeriod), [this] { return quit_; });
    if (quit_) return;
    if (!timerOn_) continue;
    const BarPositions p = barPositions(job_.currentIndex.load(std::memory_order_relaxed),
                                        job_.fileCount.load(std::memory_order_relaxed),
                                        job_.filePercent.load(std::memory_order_relaxed));
    drawProgress(clampBarPosition(p.file), clampBarPosition(p.overall));
  }
}

void ConsoleWindow::drawProgress(int32_t filePosition, int32_t overallPosition) {
  static const Text kFile = fromUtf8("进度："), kOverall = fromUtf8("完成：");
  std::fprintf(progress_, "\r%s%3d%%  %s%3d%%  [%d/%d]", kFile.c_str(),
               static_cast<int>(filePosition), kOverall.c_str(), static_cast<int>(overallPosition),
               static_cast<int>(job_.currentIndex.load(std::memory_order_relaxed)),
               static_cast<int>(job_.fileCount.load(std::memory_order_relaxed)));
  std::fflush(progress_);
  drawn_ = true;
}

}  // namespace sw

/*
 * Draws a one-line progress display on a terminal stream from a thread of its own, while the
 * caller writes result lines to stdout and messages to stderr. The constructor starts the thread
 * only when a line stream is given. The thread sleeps until setRunning(true), then once per period
 * takes a Snapshot from the source, adds the speed and time left, and redraws the line fitted to
 * the terminal's width. writeOut and writeMessage take the same mutex and erase the drawn line
 * before writing, so the output never mixes with it. finish stops the thread and erases the line.
 */
#include "cli/console_progress.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <string>
#include <utility>
#include <vector>

#include "base/utf.h"
#include "cli/console.h"
#include "engine/hashing/progress.h"
#include "platform/code_page.h"
#include "platform/input_file.h"

namespace sw {
namespace {

using Clock = std::chrono::steady_clock;

// The instance eraseActive reaches: set by the latest constructor, and cleared by a destructor
// only while it still points to that instance.
std::atomic<ConsoleProgress*> active{nullptr};

// The columns a code point takes on a terminal.
int columnsOf(char32_t c) {
  if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F)) return 0;
  // Code points in these inclusive ranges take two columns; any other code point takes one.
  static constexpr char32_t kWide[][2] = {
      {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF}, {0x3400, 0x4DBF},
      {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
      {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F},
      {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
  };
  for (const auto& range : kWide) {
    if (c >= range[0] && c <= range[1]) return 2;
  }
  return 1;
}

// The code points of UTF-16 text, each with the number of code units it takes.
template <typename Visit>
void forEachCodePoint(const std::u16string& text, Visit visit) {
  for (size_t i = 0; i < text.size();) {
    char32_t c = text[i];
    size_t units = 1;
    // A high surrogate followed by a low one joins into one code point, e.g. D83D DE00 gives
    // 0x10000 + 0xF400 + 0x200 = 0x1F600; an unpaired surrogate is visited alone as one unit.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      units = 2;
    }
    visit(i, units, c);
    i += units;
  }
}

// "1:05" or "2:03:07".
Text durationText(int64_t seconds) {
  char text[32];
  // Hours appear only from an hour up: 3725 gives "1:02:05", 65 gives "1:05".
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%" PRId64 ":%02d:%02d", seconds / 3600,
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(seconds / 60),
                  static_cast<int>(seconds % 60));
  }
  return text;
}

// A file read for less than this shows no time left: the guess would be worth nothing.
constexpr auto kTimeLeftAfter = std::chrono::seconds(3);
// The speed is taken over at least this long.
constexpr auto kSpeedSpan = std::chrono::milliseconds(1000);
// Fewest columns the name is given; with fewer to spare it is left out.
constexpr int kFewestNameColumns = 8;

}  // namespace

int displayWidth(std::string_view text) {
  int width = 0;
  forEachCodePoint(utf8ToUtf16(toUtf8(text)),
                   [&](size_t, size_t, char32_t c) { width += columnsOf(c); });
  return width;
}

Text fitToColumns(const Text& text, int columns) {
  // The end of the text is kept, behind "...", as much of it as fits.
  if (displayWidth(text) <= columns) return text;
  const std::u16string units = utf8ToUtf16(toUtf8(text));
  // The longest end that fits beside the "...".
  const int room = columns - 3;
  // With three columns or fewer there is no room beside the dots, so the result is that many dots,
  // or empty for a negative count.
  if (room <= 0) return Text(static_cast<size_t>(std::max(columns, 0)), '.');
  std::vector<std::pair<size_t, int>> starts;  // code unit, columns from there to the end
  forEachCodePoint(units, [&](size_t at, size_t, char32_t c) {
    starts.push_back({at, columnsOf(c)});
  });
  int width = 0;
  size_t from = units.size();
  // Walks back from the last code point while the widths fit: with 8 columns (room 5), "abc中文字"
  // becomes "...文字", 7 wide, because 中 would need 6.
  for (size_t k = starts.size(); k-- > 0;) {
    if (width + starts[k].second > room) break;
    width += starts[k].second;
    from = starts[k].first;
  }
  Text out = "...";
  out += fromUtf8(utf16ToUtf8(units.substr(from)));
  return out;
}

ConsoleProgress::ConsoleProgress(std::FILE* line, std::FILE* out, Source source)
    : line_(line), out_(out), source_(std::move(source)) {
  // Only when stdout is the same terminal must writes to it erase the line first.
  sharesTerminal_ = line_ != nullptr && stdoutAndStderrShareATerminal();
  // The speed starts from the bytes read so far, so reading done before this object counts for
  // nothing.
  speedBytes_ = bytesReadFromFiles();
  speedSince_ = Clock::now();
  active.store(this);
  if (line_ != nullptr) thread_ = std::thread([this] { tick(); });
}

ConsoleProgress::~ConsoleProgress() {
  finish();
  ConsoleProgress* self = this;
  active.compare_exchange_strong(self, nullptr);
}

void ConsoleProgress::setRunning(bool running) {
  std::lock_guard<std::mutex> lock(mutex_);
  running_ = running;
  wake_.notify_all();
}

// When stdout goes elsewhere, no lock or erase is needed and flushing is left to the caller; on
// the shared terminal each write is flushed so that the next drawing follows it.
SysError ConsoleProgress::writeOut(std::string_view bytes, bool flush) {
  if (!sharesTerminal_) {
    SysError error = writeStream(out_, bytes);
    if (error == 0 && flush) error = flushStream(out_);
    return error;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  erase();
  SysError error = writeStream(out_, bytes);
  if (error == 0) error = flushStream(out_);
  return error;
}

void ConsoleProgress::writeMessage(std::string_view text) {
  std::lock_guard<std::mutex> lock(mutex_);
  erase();
  std::FILE* stream = line_ != nullptr ? line_ : stderr;
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

// Safe to call twice, as the destructor does: after the join the thread is no longer joinable, and
// erase does nothing once drawnColumns_ is 0.
void ConsoleProgress::finish() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
      wake_.notify_all();
    }
    thread_.join();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  erase();
}

void ConsoleProgress::eraseActive() {
  ConsoleProgress* progress = active.load();
  if (progress == nullptr) return;
  std::lock_guard<std::mutex> lock(progress->mutex_);
  progress->erase();
}

// Overwrites the columns drawn with spaces between two carriage returns, leaving the cursor at the
// start of an empty line.
void ConsoleProgress::erase() {
  if (line_ == nullptr || drawnColumns_ == 0) return;
  std::string blank = "\r";
  blank.append(static_cast<size_t>(drawnColumns_), ' ');
  blank += '\r';
  std::fputs(blank.c_str(), line_);
  std::fflush(line_);
  drawnColumns_ = 0;
}

// The line on stderr is left unchecked: a failed one costs nothing but the figures.
void ConsoleProgress::tick() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || running_; });
    if (quit_) return;
    // Waits one period; only quit cuts it short, and running_ is checked again after it.
    wake_.wait_for(lock, std::chrono::milliseconds(kProgressTimerPeriod), [this] { return quit_; });
    if (quit_) return;
    if (!running_) continue;
    // The figures are taken without the lock, which writes to stdout may be waiting for.
    lock.unlock();
    const Snapshot snapshot = source_();
    lock.lock();
    if (quit_) return;
    if (!running_ || !snapshot.show) continue;
    // 80 columns when the terminal's width cannot be told.
    const int columns = stderrColumns();
    draw(snapshot, afterName(snapshot, Clock::now()), columns > 0 ? columns : 80);
  }
}

Text ConsoleProgress::afterName(const Snapshot& snapshot, Clock::time_point now) {
  const uint64_t bytes = bytesReadFromFiles();
  // The speed changes only once a full span has passed: 50,000,000 bytes over 1.25 s gives "40.0
  // MB/s".
  if (now - speedSince_ >= kSpeedSpan) {
    const double seconds = std::chrono::duration<double>(now - speedSince_).count();
    bytesPerSecond_ = static_cast<double>(bytes - speedBytes_) / seconds;
    speedBytes_ = bytes;
    speedSince_ = now;
  }
  // A new name restarts the clock that the time left is measured from.
  if (snapshot.name != fileName_) {
    fileName_ = snapshot.name;
    fileSince_ = now;
  }
  Text after;
  if (bytesPerSecond_ >= 0) {
    char speed[32];
    std::snprintf(speed, sizeof speed, "  %.1f MB/s", bytesPerSecond_ / 1e6);
    after += speed;
  }
  const int32_t percent = snapshot.filePercent;
  if (percent > 0 && percent < 100 && now - fileSince_ >= kTimeLeftAfter) {
    const double seconds = std::chrono::duration<double>(now - fileSince_).count();
    static const Text kLeft = fromUtf8("  剩余 ");
    // The time left is the elapsed time scaled by the share still unread: 30 s at 25% gives 30 ×
    // 75 / 25 = 90 s, shown as "1:30".
    after += kLeft + durationText(static_cast<int64_t>(seconds * (100 - percent) / percent));
  }
  return after;
}

void ConsoleProgress::draw(const Snapshot& snapshot, const Text& after, int columns) {
  // The name gets the columns the others leave, one kept free so that the line never wraps.
  const Text& figures = snapshot.figures;
  // With 80 columns, figures 12 wide and after 20 wide, the name gets 80 − 1 − 12 − 20 − 2 = 45
  // columns; the 2 covers the spaces before it.
  const int room = columns - 1 - displayWidth(figures) - displayWidth(after) - 2;
  Text text = figures;
  if (!snapshot.name.empty() && room >= kFewestNameColumns) {
    text += "  ";
    text += fitToColumns(snapshot.name, room);
  }
  text += after;
  // If figures and after still overflow, only the figures are shown, cut to fit.
  if (displayWidth(text) > columns - 1) text = fitToColumns(figures, columns - 1);
  const int width = displayWidth(text);
  std::string drawn = "\r";
  drawn += text;
  // Spaces cover whatever remains of a longer line drawn before.
  if (width < drawnColumns_) drawn.append(static_cast<size_t>(drawnColumns_ - width), ' ');
  std::fputs(drawn.c_str(), line_);
  std::fflush(line_);
  // drawnColumns_ never shrinks, so erase clears the widest line drawn; it is at least 1, so erase
  // still runs after an empty text.
  drawnColumns_ = std::max({width, drawnColumns_, 1});
}

}  // namespace sw

// The progress line that the console program draws on stderr while it reads files: the figures
// its mode gives, the current file's name cut to the terminal's width (by display width: a CJK
// character takes two columns), the speed of the reading in MB/s (10^6 bytes a second) and,
// once a file has been read for a few seconds, the time its reading still takes. Redrawn every
// kProgressTimerPeriod while running, on a thread of its own; erased when finished.
//
// Output and the line: when stdout is the same terminal as stderr, each write to stdout goes
// through writeOut(), which erases the line, then writes and flushes under the line's lock, so
// that no figure is ever left in front of the output; the next tick draws the line again.
//
// Threads: the snapshot function runs on the progress thread; the members on any thread. The
// progress constructed last and not yet destroyed is the active one, whose line the interrupt
// handler erases (eraseActive).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>

#include "base/sys_error.h"
#include "base/text.h"

namespace sw {

class ConsoleProgress {
 public:
  // What the line shows at one tick.
  struct Snapshot {
    bool show = false;         // false: nothing to show yet
    Text figures;              // "进度： 94%  [2/3]", in the code page
    Text name;                 // the current file's name, in the code page
    int32_t filePercent = -1;  // how much of the current file has been read; -1: not known
  };
  using Source = std::function<Snapshot()>;

  // line: the stream of the line (stderr), or null for none. out: the output (stdout).
  ConsoleProgress(std::FILE* line, std::FILE* out, Source source);
  ~ConsoleProgress();
  ConsoleProgress(const ConsoleProgress&) = delete;
  ConsoleProgress& operator=(const ConsoleProgress&) = delete;

  // Starts the drawing, or pauses it (the line stays as it is).
  void setRunning(bool running);
  // Writes bytes to the output, and flushes it when flush is set. When the output is the
  // line's terminal, the line is erased first and the output flushed. 0, or why it failed.
  SysError writeOut(std::string_view bytes, bool flush);
  // Writes a message to the line's stream (stderr, or stderr itself when there is no line),
  // the line erased first, and flushes it.
  void writeMessage(std::string_view text);
  // Ends the drawing and erases the line.
  void finish();

  // Erases the line of the active progress, if there is one.
  static void eraseActive();

 private:
  void tick();
  // What follows the name: the speed, and the time left.
  Text afterName(const Snapshot& snapshot, std::chrono::steady_clock::time_point now);
  // Draws the line cut to the terminal's width.
  void draw(const Snapshot& snapshot, const Text& after, int columns);
  void erase();  // mutex_ held

  std::FILE* line_;
  std::FILE* out_;
  Source source_;
  bool sharesTerminal_ = false;

  std::mutex mutex_;  // guards everything below and every write to line_
  std::condition_variable wake_;
  bool running_ = false;
  bool quit_ = false;
  int drawnColumns_ = 0;  // of the line on the terminal now; 0 when none is drawn
  // The speed: bytes read by the time of an earlier tick, and the time of that tick.
  uint64_t speedBytes_ = 0;
  std::chrono::steady_clock::time_point speedSince_{};
  double bytesPerSecond_ = -1;
  // The current file, and when its reading began.
  Text fileName_;
  std::chrono::steady_clock::time_point fileSince_{};
  std::thread thread_;
};

// The number of terminal columns the text (in the code page) takes: two for a wide (CJK)
// character, none for a combining mark, one for the others.
int displayWidth(std::string_view text);

// The text (in the code page) cut to at most columns: its end kept after "...", as the end of
// a file's name tells most. Whole characters only.
Text fitToColumns(const Text& text, int columns);

}  // namespace sw

// The state of a run and the job loop that walks the list of paths and appends one report
// block per entry.
//
// Threads: the job loop and everything it calls run on one worker thread. The window thread
// reads only currentIndex, fileCount and filePercent (for the progress bars), without a lock.
// A new run takes over the VerifyJob only after the previous run's worker has ended, so the
// other fields are used by one worker at a time.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "base/text.h"
#include "engine/hashing/digests.h"
#include "engine/hashing/file_hash.h"
#include "engine/hashing/stop_mark.h"
#include "engine/report/window_ops.h"
#include "platform/named_path.h"
#include "platform/signature.h"

namespace sw {

// An entry of a run that was read to its end, and the digests its pass computed.
struct ReadEntry {
  Text path;                                        // as the report shows it
  std::array<Bytes, kDigestAlgorithmCount> values;  // no bytes for a digest not computed
  // The digests whose lines the entry's block shows with their values, and the number of each
  // one's line counted from the first line the run appended to the report (from 0).
  DigestSet shown;
  std::array<size_t, kDigestAlgorithmCount> lineOfRun{};
  // The path in UTF-8 with every character kept, when the run had it (VerifyJob::fileListUtf8):
  // the file is opened again by it, and a checksum list names the file by it, where path may be
  // a text with "?" for what the code page cannot hold. Empty when not known.
  std::string utf8{};
};

struct VerifyJob {
  std::vector<Text> fileList;  // the paths of the run, in the order given
  // Beside fileList, when the front end has them (the window does): each entry's path in UTF-8
  // with every character kept, by which its file is opened (platform/named_path.h), while the
  // report shows the text in fileList. Used only with one for each entry; empty: each entry
  // opens by its text.
  std::vector<std::string> fileListUtf8;
  std::atomic<int32_t> currentIndex{0};  // 1-based entry in hand; n + 1 once the list is done
  std::atomic<int32_t> fileCount{0};     // entries of the run
  std::atomic<int32_t> filePercent{0};   // progress within the entry in hand
  int64_t fileSize = 0;                  // full size of the entry in hand (0 when not found)
  // The digest texts of the entry in hand, at the values of DigestAlgorithm.
  std::array<Text, kDigestAlgorithmCount> digestTexts;
  int32_t chunkSize = 0;          // bytes per chunk of filePercent (kChunkSize)
  int32_t verifiedTotal = 0;      // entries of all completed runs; never reset
  int32_t unreadableEntries = 0;  // entries of the current run not read to their end
  SignatureTrust signatureTrust;  // the roots that the signature lines' chains end in
  // Set by a front end that writes checksum lists of its runs: each run then keeps its entries
  // read to their end in readEntries, in the order of the run. Emptied as a run starts.
  bool keepReadEntries = false;
  std::vector<ReadEntry> readEntries;
  // The line breaks the run that kept readEntries appended to the report, up to the end of its
  // last block.
  size_t reportLinesOfRun = 0;
  // The entries of the current run read to their end whose size changed while they were read
  // (their digest lines stand, of the bytes read), in run order; a front end may warn of them.
  // Emptied as a run starts.
  std::vector<Text> resizedEntries;
};

// One run's access to its window: each operation tells whether the run may go on, which it may
// not once its stop mark is set.
class RunWindow {
 public:
  RunWindow(WindowOps& window, const StopMark& stop) : window_(window), stop_(stop) {}
  bool append(const Text& text);
  bool enable(Button button, bool enabled);
  bool setBar(Bar bar, int32_t position);
  bool setCaption(const Text& caption);
  bool setTimer(int32_t milliseconds);
  // Asks an option box; false when the run has been stopped meanwhile.
  bool ask(OptionBox box, bool* checked);
  // Sets one of the figures that the progress timer shows (currentIndex, fileCount,
  // filePercent); once the run has been stopped, leaves it as it is and gives false.
  bool setFigure(std::atomic<int32_t>& figure, int32_t value);
  bool stopped() const { return stop_.stopped(); }
  const StopMark& stopMark() const { return stop_; }
  // The line breaks appended so far.
  size_t linesAppended() const { return lines_; }

 private:
  WindowOps& window_;
  const StopMark& stop_;
  size_t lines_ = 0;
};

// Entry index (0-based) of job.fileList with its UTF-8 form from job.fileListUtf8, when given.
NamedPath entryPath(const VerifyJob& job, size_t index);

// Appends text at the end of the report box.
void appendToReport(WindowOps& window, const Text& text);

class HashAhead;

// Walks job.fileList and reports every entry. Returns early, doing nothing more, once stop is
// set. ahead, when given, hashes the entries of job.fileList ahead of the loop (a console's
// run); the report and every window operation stay what they are without it.
void runVerifyJob(VerifyJob& job, WindowOps& window, const StopMark& stop,
                  HashAhead* ahead = nullptr);

// As runVerifyJob, over paths with each folder among them turned into the files below it
// (engine/folders/folder_walk.h, expandFolders); a folder that cannot be listed gives the files it
// did list. The buttons are disabled first, as the run disables them, so that none of them starts
// anything while the folders are walked.
void runVerifyJobBelowFolders(VerifyJob& job, const std::vector<Text>& paths, WindowOps& window,
                              const StopMark& stop);
// The same over paths in both forms; the entries are opened by their UTF-8 forms.
void runVerifyJobBelowFolders(VerifyJob& job, const std::vector<NamedPath>& paths,
                              WindowOps& window, const StopMark& stop);

// The file name of a path: everything after the platform's last separator.
Text fileNameOf(const Text& path);

// "文件尺寸：" line parts: the size text and its figure ("\r\n", "(1.5M)\r\n", "(2.79G)\r\n").
Text sizeFigure(int64_t size);

}  // namespace sw

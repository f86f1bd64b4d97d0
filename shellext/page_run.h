// One hashing of the 校验和 page's files: the selection looked up (and its folders turned into
// the files below them when the user asked for that), then each file hashed in turn with the
// algorithms chosen, and a program's signatures judged in the same reading.
//
// Threads: run() belongs to one worker thread; the page's window thread reads what it has done
// (takeEntries, takeResults, the figures) at its timer and may stop it at any time. The run is
// shared by both (std::shared_ptr), so neither frees it under the other; a stopped run ends at
// its next block read and never touches the page.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/hashing/digests.h"
#include "engine/hashing/file_hash.h"
#include "engine/hashing/stop_mark.h"
#include "engine/signatures/signature_facts.h"
#include "platform/named_path.h"

namespace sw {

// An item of the page's list: a file to hash, or a folder shown as one when its files were not
// asked for.
struct PageEntry {
  NamedPath path;
  std::string shownName;  // UTF-8: the file's name, or its path below the selected folder's parent
  bool folder = false;
  bool missing = false;  // the path names nothing (any more)
  int64_t size = 0;
};

// A file hashed: its entry's number, what the pass found, and for a PE image read whole the
// facts of its signatures (none for any other file).
struct PageResult {
  size_t entry = 0;
  FileHash hash;
  std::vector<SignatureFacts> signatures;
};

class PageRun {
 public:
  PageRun(std::vector<NamedPath> selection, DigestSet algorithms, bool expandFolders);

  // The whole run, on the worker thread.
  void run();

  // Stops the run: it ends at its next block, and hands over nothing more.
  void stop() { stop_.stop(); }
  bool stopped() const { return stop_.stopped(); }
  const DigestSet& algorithms() const { return algorithms_; }

  // The entries, once they are known (the first call after that gives them; later calls none).
  std::optional<std::vector<PageEntry>> takeEntries();
  // The files hashed since the last call, in order.
  std::vector<PageResult> takeResults();
  // True once every file has been handed over (or the run was stopped).
  bool finished() const { return finished_.load(); }

  // The bytes of all the files, and those hashed so far (the current file's in whole chunks).
  int64_t totalBytes() const { return totalBytes_.load(); }
  int64_t doneBytes() const { return doneBytes_.load() + currentCounted_.load(); }

 private:
  std::vector<PageEntry> lookUp();

  const std::vector<NamedPath> selection_;
  const DigestSet algorithms_;
  const bool expandFolders_;
  StopMark stop_;

  std::mutex mutex_;
  std::optional<std::vector<PageEntry>> entries_;  // guarded by mutex_
  std::vector<PageResult> results_;                // guarded by mutex_
  std::atomic<bool> finished_{false};
  std::atomic<int64_t> totalBytes_{0}, doneBytes_{0}, currentCounted_{0};
  std::atomic<int32_t> filePercent_{0};
};

// The name an entry shows: the last component of path, or for a file found below a selected
// folder, its path from that folder's parent ("照片\\2024\\a.jpg"). UTF-8, "\\" or "/" separated.
std::string shownNameOf(const std::string& path, const std::string& selected);

}  // namespace sw

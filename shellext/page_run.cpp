/*
 * Does one page run on its worker thread. lookUp turns the selection into entries, and run then
 * hashes each entry that is not a folder, in order. The window thread drains the entries and
 * results through takeEntries and takeResults under mutex_. Progress is published through atomics:
 * totalBytes_ once the entries are known, doneBytes_ after each file, and currentCounted_ for the
 * file being read. A stop ends the loop at its next check, and hashFile then hands back nothing.
 */
#include "shellext/page_run.h"

#include <utility>

#include "engine/folders/folder_walk.h"
#include "platform/file_info.h"
#include "platform/signature.h"

namespace sw {
namespace {

// Small chunks, so that the bar and the speed move smoothly through a file of a few megabytes.
constexpr int32_t kPageChunkSize = 1 << 20;

size_t lastSeparator(const std::string& path) {
  const size_t at = path.find_last_of("\\/");
  // Returns the index just past the last separator, or 0 when there is none, so substr from it
  // gives the last component.
  return at == std::string::npos ? 0 : at + 1;
}

}  // namespace

std::string shownNameOf(const std::string& path, const std::string& selected) {
  // A selected item names itself by its last component; for example, C:\a\b.txt gives b.txt.
  if (path == selected || selected.empty()) return path.substr(lastSeparator(path));
  const size_t parent = lastSeparator(selected);
  // A file below a selected folder keeps its path from the folder's parent. For example, the
  // selection C:\photos gives parent = 3, so C:\photos\x\a.jpg shows as photos\x\a.jpg.
  if (path.size() > parent && path.compare(0, parent, selected, 0, parent) == 0) {
    return path.substr(parent);
  }
  return path.substr(lastSeparator(path));
}

PageRun::PageRun(std::vector<NamedPath> selection, DigestSet algorithms, bool expandFolders)
    : selection_(std::move(selection)), algorithms_(algorithms), expandFolders_(expandFolders) {}

std::vector<PageEntry> PageRun::lookUp() {
  std::vector<PageEntry> entries;
  for (const NamedPath& selected : selection_) {
    // A stop during the look-up ends it early; run then hashes at most what was found.
    if (stop_.stopped()) break;
    const std::optional<FileInfo> info = lookUpPath(selected);
    const std::string& name = selected.utf8;
    // A folder that lookUpPath cannot find is kept as a missing entry and is not expanded.
    if (info && info->isFolder && expandFolders_) {
      ExpandedPaths below;
      appendFilesBelow(selected, below);
      for (NamedPath& file : below.files) {
        PageEntry entry;
        entry.shownName = shownNameOf(file.utf8, name);
        entry.path = std::move(file);
        const std::optional<FileInfo> fileInfo = lookUpPath(entry.path);
        entry.missing = !fileInfo;
        entry.size = fileInfo ? fileInfo->size : 0;
        entries.push_back(std::move(entry));
      }
      // The folder itself gets no entry once its files have been listed.
      continue;
    }
    PageEntry entry;
    entry.path = selected;
    entry.shownName = shownNameOf(name, name);
    entry.folder = info && info->isFolder;
    entry.missing = !info;
    entry.size = info ? info->size : 0;
    entries.push_back(std::move(entry));
  }
  return entries;
}

void PageRun::run() {
  std::vector<PageEntry> entries = lookUp();
  int64_t total = 0;
  // Folders add nothing to the total, and missing entries already carry a size of 0.
  for (const PageEntry& entry : entries) total += entry.folder ? 0 : entry.size;
  totalBytes_.store(total);
  std::vector<std::pair<size_t, NamedPath>> files;
  for (size_t k = 0; k < entries.size(); ++k) {
    // The file list and the sizes are copied out here because entries is moved into entries_ just
    // below.
    if (!entries[k].folder) files.emplace_back(k, entries[k].path);
  }
  std::vector<int64_t> sizes;
  for (const auto& file : files) sizes.push_back(entries[file.first].size);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_ = std::move(entries);
  }
  HashResources resources;
  DigestSet withSignatures = algorithms_;
  // Signature data is gathered in the same reading; algorithms_ is left as chosen, so the page
  // still shows only the user's digests.
  withSignatures.addSignatures();
  for (size_t n = 0; n < files.size() && !stop_.stopped(); ++n) {
    // The counter is reset before each file, so doneBytes() adds only the current file's counted
    // chunks to the finished files.
    currentCounted_.store(0);
    const FileProgress progress{.figure = &filePercent_,
                                .size = sizes[n],
                                .chunkSize = kPageChunkSize,
                                .counted = &currentCounted_};
    std::optional<FileHash> hash =
        hashFile(files[n].second, withSignatures, stop_, progress, resources);
    // An empty result ends the loop. finished_ is still set below, so the page stops waiting.
    if (!hash) break;
    std::vector<SignatureFacts> signatures;
    // Signatures are judged only for a file read without error that carried Authenticode data.
    if (hash->readError == 0 && hash->authenticode) {
      signatures =
          judgeSignatures(*hash->authenticode, SignatureTrust{}, systemVerdict(files[n].second));
    }
    // The file's full size moves into doneBytes_ and the partial counter is cleared, so no byte is
    // counted twice.
    doneBytes_.fetch_add(sizes[n]);
    currentCounted_.store(0);
    std::lock_guard<std::mutex> lock(mutex_);
    results_.push_back(PageResult{files[n].first, std::move(*hash), std::move(signatures)});
  }
  // Set whether the loop ran to the end or was stopped.
  finished_.store(true);
}

std::optional<std::vector<PageEntry>> PageRun::takeEntries() {
  std::lock_guard<std::mutex> lock(mutex_);
  // exchange leaves nullopt behind, so only the first call after lookUp returns the entries.
  return std::exchange(entries_, std::nullopt);
}

std::vector<PageResult> PageRun::takeResults() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Each call hands over the results gathered since the previous call and leaves an empty vector.
  return std::exchange(results_, {});
}

}  // namespace sw

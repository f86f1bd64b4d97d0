// An audit of a list's folder: the files below the folder a checksum list's relative names start
// from that the list does not name (as `hashdeep -a` tells them). The names are matched as the
// list resolves them (platform/list_paths.h, pathKey): case and all on POSIX, without regard to
// case on Windows.
//
// Runs on the caller's thread. The paths the list names are held while its entries are checked,
// one key an entry: an audit costs memory in the list's length, which a check alone does not.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/text.h"
#include "engine/folders/folder_walk.h"
#include "engine/lists/list_check.h"

namespace sw {

// The files a list names, gathered as its entries are checked.
class ListedPaths {
 public:
  // namesPath: the path the list's relative names are taken from (its own, or a bare name for
  // the current folder), as checkList is given it.
  explicit ListedPaths(NamedPath namesPath) : namesPath_(std::move(namesPath)) {}
  explicit ListedPaths(Text namesPath) : namesPath_{std::move(namesPath), {}} {}

  const NamedPath& namesPath() const { return namesPath_; }
  // The entry's name (with its escapes undone; UTF-8 when utf8Name) names a file.
  void add(const Text& name, bool utf8Name);
  // True when an entry names the file whose pathKey this is.
  bool contains(const std::string& key) const { return keys_.contains(key); }

 private:
  NamedPath namesPath_;
  std::unordered_set<std::string> keys_;
};

// A sink that hands every result on to another one and keeps the path each entry names.
class ListingSink : public CheckSink {
 public:
  ListingSink(CheckSink& next, ListedPaths& listed) : next_(next), listed_(listed) {}
  void entryChecked(size_t index, const ChecksumEntry& entry, const WrittenName& name,
                    const EntryResult& result) override;
  void otherLine(size_t lineNumber) override { next_.otherLine(lineNumber); }

 private:
  CheckSink& next_;
  ListedPaths& listed_;
};

struct Unlisted {
  // Each file's path below the folder, in the code page with control characters as stand-ins,
  // in the order of a walk (engine/folders/folder_walk.h).
  std::vector<Text> names;
  std::vector<FolderProblem> problems;  // folders that could not be listed to their end
};

// The files below the folder of listed's names that the list does not name. listPath: the list
// file's own path, which is never reported (none for a list read from a stream: "").
Unlisted unlistedFiles(const ListedPaths& listed, const NamedPath& listPath);

// "NAME：未列出", the line of such a file, without a line end.
Text unlistedLine(const Text& shownName);
// "，未列出N个", what the summary gains when an audit was asked for.
Text unlistedSummary(size_t count);

}  // namespace sw

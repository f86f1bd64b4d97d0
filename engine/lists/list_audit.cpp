#include "engine/lists/list_audit.h"

#include <utility>

#include "engine/report/labels.h"
#include "engine/report/report_text.h"
#include "platform/code_page.h"
#include "platform/list_paths.h"

namespace sw {
namespace {

// "未列出" in the code page, converted on first use as the labels are.
const Text& unlistedWord() {
  static const Text word = fromUtf8("未列出");
  return word;
}

}  // namespace

void ListedPaths::add(const Text& name, bool utf8Name) {
  keys_.insert(listedPathKey(namesPath_, name, utf8Name));
}

void ListingSink::entryChecked(size_t index, const ChecksumEntry& entry, const WrittenName& name,
                               const EntryResult& result) {
  listed_.add(entry.name, name.utf8);
  next_.entryChecked(index, entry, name, result);
}

// The folder is the one a bare name "." is found in, so that it is the list's own (or the
// current one) exactly as its names find it. The files' paths below it start with its path and
// a separator, which the names shown leave out.
Unlisted unlistedFiles(const ListedPaths& listed, const NamedPath& listPath) {
  const NamedPath root = pathFromListName(listed.namesPath(), ".", true);
  ExpandedPaths below;
  appendFilesBelow(root, below);
  const std::string listKey = listPath.path.empty() ? std::string() : pathKey(listPath);
  Unlisted out;
  out.problems = std::move(below.problems);
  for (const NamedPath& file : below.files) {
    const std::string key = pathKey(file);
    if (listed.contains(key) || key == listKey) continue;
    const std::string shown = file.utf8.size() > root.utf8.size() + 1
                                  ? file.utf8.substr(root.utf8.size() + 1)
                                  : file.utf8;
    out.names.push_back(visibleText(fromUtf8(shown)));
  }
  return out;
}

Text unlistedLine(const Text& shownName) {
  const Labels& l = labels();
  return shownName + l.resultMark + unlistedWord();
}

Text unlistedSummary(size_t count) {
  const Labels& l = labels();
  return l.summaryComma + unlistedWord() + integerToText(static_cast<int64_t>(count)) + l.countUnit;
}

}  // namespace sw

// Verifying a checksum list: each entry's file is found (an absolute name as it is, a relative
// one in the folder that holds the list), hashed with the entry's algorithm, and compared. The
// results go, in list order, to a sink: the console writes them as lines, a window shows them.
//
// An entry with several candidate algorithms (a line without a tag whose length several have,
// in a list whose name does not decide) never comes out 不一致 because of a choice: until the
// list has settled which of those candidates its lines are, each such entry's file is read once
// and hashed with every candidate, and the first candidate whose value matches settles it for
// the list's later entries of the same candidates. An entry whose file matches none of them
// (or is missing) is reported as it is and settles nothing, so the next one tries them all again.
//
// Memory stays bounded whatever the list's length: the list is read piece by piece and its
// entries one by one as the hashing asks for them, and each result is handed on and forgotten.
// Only the reader's window of the list's bytes is held (ListReadLimits), and as many entries as
// the hasher has taken but not yet finished.
//
// Threads: checkList runs on its caller's thread (a worker, for a window), which the sink's calls
// and the hasher's run on too; the stop mark and the progress figure may be read and set from
// any thread.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/sys_error.h"
#include "base/text.h"
#include "engine/hashing/file_hash.h"
#include "engine/hashing/file_sequence.h"
#include "engine/hashing/stop_mark.h"
#include "engine/lists/checksum_list.h"
#include "platform/input_file.h"

namespace sw {

enum class CheckResult : uint8_t {
  kMatch,      // the file's digest is the one listed
  kMismatch,   // it is another
  kMissing,    // no file has the name
  kUnreadable  // the file exists but could not be opened or read to its end
};
inline constexpr size_t kCheckResultCount = 4;

// The result's word in the code page: "一致", "不一致", "文件不存在", "无法读取".
const Text& checkResultText(CheckResult result);

// The results of one or more lists, counted by kind.
struct CheckCounts {
  std::array<size_t, kCheckResultCount> byResult{};

  size_t& operator[](CheckResult r) { return byResult[static_cast<size_t>(r)]; }
  size_t operator[](CheckResult r) const { return byResult[static_cast<size_t>(r)]; }
  size_t total() const;
  bool allMatched() const { return total() == (*this)[CheckResult::kMatch]; }
};

// Why an entry could not be read, in the code page, from the error its reading gave: the
// program's words for a folder (是文件夹), a file its permissions refuse (拒绝访问), a device,
// pipe or socket (不是普通文件) and its own failures (校验值计算失败, 读取时文件大小改变); for
// any other error the system's own words. One line: control characters are shown as stand-ins.
Text failureReason(SysError error);

// The line that reports one entry, without a line end: the name as the list writes it, "：" and
// the result's word, in the code page. An unreadable entry's line ends with its reason in
// full-width brackets, "name：无法读取（是文件夹）", when the reason is given (not 0); so the
// result's word always comes right after the name's "：".
Text checkLine(const Text& shownName, CheckResult result, SysError reason = 0);

// "一致N个，不一致N个，文件不存在N个，无法读取N个" in the code page.
Text checkSummary(const CheckCounts& counts);

// An entry's name as its line writes it (escaped, when the line is), in the list's encoding,
// and the two forms it is shown in, each with its control characters as "\x0D" stand-ins
// (visibleText). Valid during the sink's call only.
struct WrittenName {
  std::string_view text;  // UTF-8, or the code page's bytes for a list in the code page
  bool utf8 = true;

  // In the code page, as the console prints it: a character the code page cannot hold becomes
  // "?".
  Text inCodePage() const;
  // Every character kept, for a window's Unicode text.
  std::u16string inUtf16() const;
};

// What the check of one entry found.
struct EntryResult {
  CheckResult result = CheckResult::kMatch;
  SysError reason = 0;  // for an unreadable entry the error that tells why (failureReason)
  // For a mismatch, the value the file has by the entry's algorithm (entry.algorithm), as the
  // entry's digest is written: to show beside the value listed.
  Bytes computed;
};

// Where the results go.
class CheckSink {
 public:
  virtual ~CheckSink() = default;
  // The result of the entry at index (0-based among the list's entries).
  virtual void entryChecked(size_t index, const ChecksumEntry& entry, const WrittenName& name,
                            const EntryResult& result) = 0;
  // Line lineNumber (from 1) of the list is no checksum line; called as the reading passes it.
  virtual void otherLine(size_t lineNumber) { (void)lineNumber; }
  // The entry whose result comes next is being read: its file's path and its name.
  virtual void entryStarted(const NamedPath& path, const WrittenName& name) {
    (void)path;
    (void)name;
  }
  // The progress of that file's reading, kept by the hasher (SequenceHasher::hashAll), or none.
  // The sink sets its size as an entry starts.
  virtual const FileProgress* fileProgress() { return nullptr; }
};

// A list file opened to be read piece by piece (ChecksumListReader); its size is known.
class ListFileSource final : public ListSource {
 public:
  // Opens the list at path: 0, or the reason it cannot be read (a folder does not open).
  SysError open(const NamedPath& path);
  SysError open(const Text& path) { return open(NamedPath{path, {}}); }
  Piece read(uint8_t* buffer, size_t n) override;
  std::optional<uint64_t> size() const override { return size_; }

 private:
  InputFile file_;
  uint64_t size_ = 0;
};

struct ListCheck {
  CheckCounts counts;
  size_t otherLines = 0;  // lines that are no checksum lines
  // Checksum lines of an algorithm not supported, and the name of the first one's algorithm
  // ("" when only its number of digits showed it).
  size_t unsupportedLines = 0;
  Text unsupportedAlgorithm;
  bool stopped = false;  // the stop mark ended it before the list's end
  // Not 0: a read of the list failed, which ended it; the entries before were checked.
  SysError readError = 0;
};

// Checks every entry of the list whose path is listPath and whose bytes the source gives, read
// as they are needed. progress, when given, is set to the percentage of the list's bytes read so
// far (for a source whose size is known). A list longer than ListReadLimits::window without a
// checksum line in its first window is refused unread (checksum_list.h): no entries.
ListCheck checkList(const NamedPath& listPath, ListSource& source, SequenceHasher& hasher,
                    CheckSink& sink, const StopMark& stop,
                    std::atomic<int32_t>* progress = nullptr);
inline ListCheck checkList(const Text& listPath, ListSource& source, SequenceHasher& hasher,
                           CheckSink& sink, const StopMark& stop,
                           std::atomic<int32_t>* progress = nullptr) {
  return checkList(NamedPath{listPath, {}}, source, hasher, sink, stop, progress);
}
// The same for a list held in memory.
ListCheck checkList(const Text& listPath, Bytes listBytes, SequenceHasher& hasher, CheckSink& sink,
                    const StopMark& stop, std::atomic<int32_t>* progress = nullptr);

}  // namespace sw

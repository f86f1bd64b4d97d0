#include "engine/lists/list_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "platform/list_paths.h"
#include "platform/output_file.h"
#include "platform/paths.h"
#include "tests/faulty_files.h"
#include "tests/test_support.h"

namespace sw {
namespace {

struct Seen {
  size_t index;
  Text shown;
  CheckResult result;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
  *os << s.index << " " << toUtf8(s.shown) << " " << static_cast<int>(s.result);
}

class RecordingSink : public CheckSink {
 public:
  void entryChecked(size_t index, const ChecksumEntry&, const WrittenName& name,
                    const EntryResult& result) override {
    seen.push_back({index, name.inCodePage(), result.result});
    lines.push_back(checkLine(name.inCodePage(), result.result, result.reason));
    computed.push_back(result.computed);
    if (onEntry) onEntry();
  }
  std::vector<Seen> seen;
  std::vector<Text> lines;  // as the console prints them
  std::vector<Bytes> computed;
  std::function<void()> onEntry;
};

Text u(std::string_view utf8) {
  return fromUtf8(utf8);
}

Bytes bytesOf(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

using R = CheckResult;

// A list in a folder of its own, naming files beside it, below it, by an absolute path, and
// files that differ, are missing or cannot be read; the test runs in another folder.
class ListCheckTest : public testing::Test {
 protected:
  void SetUp() override {
    listFolder = dir.folder("lists");
    test::makeFolder(listFolder + pathSeparator() + "sub");
    test::makeFolder(listFolder + pathSeparator() + "folder");
    put("a.txt", "abc");
    put(std::string("sub") + pathSeparator() + "b.txt", "123456789");
    put("changed.txt", "abd");
    put("refused.txt", "abc");
    absolute = dir.write("elsewhere.txt", "abc");
    listPath = listFolder + pathSeparator() + "SUMS";
  }
  void put(const std::string& name, std::string_view bytes) {
    ASSERT_TRUE(test::writeFile(listFolder + pathSeparator() + name, bytes));
  }
  std::string list() const {
    const std::string md5 = test::digestText(DigestAlgorithm::kMd5, "abc");
    return md5 + "  a.txt\n" +        // match
           "SHA256 (sub/b.txt) = " +  // match, "/" joins
           test::digestText(DigestAlgorithm::kSha256, "123456789") + "\n" +
           "not a checksum line\n" +       // counted, no entry
           "changed.txt 352441C2\n" +      // SFV, mismatch
           md5 + "  missing.txt\n" +       // missing
           md5 + "  no-folder/x.txt\n" +   // missing
           md5 + "  refused.txt\n" +       // unreadable
           md5 + "  folder\n" +            // unreadable
           md5 + "  " + absolute + "\n" +  // match, absolute
           "CRC32 (a.txt) = 352441c2\n";   // match
  }
  std::vector<Seen> want() const {
    return {
        {0, "a.txt", R::kMatch},
        {1, "sub/b.txt", R::kMatch},
        {2, "changed.txt", R::kMismatch},
        {3, "missing.txt", R::kMissing},
        {4, "no-folder/x.txt", R::kMissing},
        {5, "refused.txt", R::kUnreadable},
        {6, "folder", R::kUnreadable},
        {7, absolute, R::kMatch},
        {8, "a.txt", R::kMatch},
    };
  }

  test::TempDir dir;
  Text listFolder, listPath, absolute;
};

TEST_F(ListCheckTest, EveryEntryGetsItsResultInListOrder) {
  const std::string listed = list();
  test::FaultyFiles faults(pathFromListName(listPath, "refused.txt", true).path, "");
  SequenceHasher hasher(1);  // one file after the other
  RecordingSink sink;
  StopMark stop;
  std::atomic<int32_t> progress{0};
  const ListCheck check = checkList(listPath, bytesOf(listed), hasher, sink, stop, &progress);
  EXPECT_EQ(sink.seen, want());
  EXPECT_EQ(check.counts[R::kMatch], 4u);
  EXPECT_EQ(check.counts[R::kMismatch], 1u);
  EXPECT_EQ(check.counts[R::kMissing], 2u);
  EXPECT_EQ(check.counts[R::kUnreadable], 2u);
  EXPECT_EQ(check.otherLines, 1u);
  EXPECT_FALSE(check.stopped);
  EXPECT_EQ(progress.load(), 100);
  EXPECT_EQ(toUtf8(checkSummary(check.counts)), "一致4个，不一致1个，文件不存在2个，无法读取2个");
}

// The hasher that works on two files at once asks for the next files before it hands over the
// first: the results still come in list order, each for its own entry, also after a stop.
TEST_F(ListCheckTest, TwoFilesAtATimeGetTheSameResults) {
  test::FaultyFiles faults(pathFromListName(listPath, "refused.txt", true).path, "");
  SequenceHasher hasher;
  {
    RecordingSink sink;
    StopMark stop;
    const ListCheck check = checkList(listPath, bytesOf(list()), hasher, sink, stop);
    EXPECT_EQ(sink.seen, want());
    EXPECT_FALSE(check.stopped);
  }
  RecordingSink sink;
  StopMark stop;
  sink.onEntry = [&] {
    if (sink.seen.size() == 3) stop.stop();
  };
  const ListCheck check = checkList(listPath, bytesOf(list()), hasher, sink, stop);
  EXPECT_TRUE(check.stopped);
  const auto all = want();
  EXPECT_EQ(sink.seen, decltype(all)(all.begin(), all.begin() + 3));
}

TEST_F(ListCheckTest, AStopEndsTheCheckAtTheNextEntry) {
  SequenceHasher hasher(1);  // one file after the other
  RecordingSink sink;
  StopMark stop;
  sink.onEntry = [&] {
    if (sink.seen.size() == 2) stop.stop();
  };
  std::atomic<int32_t> progress{0};
  const ListCheck check = checkList(listPath, bytesOf(list()), hasher, sink, stop, &progress);
  EXPECT_TRUE(check.stopped);
  EXPECT_EQ(sink.seen.size(), 2u);
  EXPECT_LT(progress.load(), 100);
}

// A file whose size changes while it is checked neither matches nor differs: it cannot be read
// as one state of the file.
TEST_F(ListCheckTest, AFileResizedWhileCheckedIsUnreadable) {
  const std::string content = test::patternBytes(1 << 20, 7);
  put("growing.bin", content);
  const Text list = test::digestText(DigestAlgorithm::kMd5, content) + "  growing.bin\n";
  test::ResizedWhileRead resizing(pathFromListName(listPath, "growing.bin", true).path, 3 << 20);
  RecordingSink sink;
  SequenceHasher hasher(1);
  checkList(listPath, bytesOf(list), hasher, sink, StopMark());
  EXPECT_TRUE(resizing.resized);
  EXPECT_EQ(sink.seen, (std::vector<Seen>{{0, "growing.bin", R::kUnreadable}}));
  EXPECT_EQ(sink.lines, std::vector<Text>{u("growing.bin：无法读取（读取时文件大小改变）")});
}

// Open refusals and read errors as the system gives them, made by the fault seam.
#ifdef _WIN32
constexpr SysError kDeniedError = 5;   // ERROR_ACCESS_DENIED
constexpr SysError kDeviceError = 23;  // ERROR_CRC
const char* const kDevice = "NUL";
#else
constexpr SysError kDeniedError = 13;  // EACCES
constexpr SysError kDeviceError = 5;   // EIO
const char* const kDevice = "/dev/null";
#endif

// Every entry that cannot be read says why, after its result's word, in brackets; the other
// results say nothing more. A line's result still follows the name's "：" as it did.
TEST_F(ListCheckTest, EachUnreadableEntrySaysWhy) {
  put("big.bin", test::patternBytes(3 << 20, 3));
  const std::string md5 = test::digestText(DigestAlgorithm::kMd5, "abc");
  const std::string list = md5 + "  a.txt\n" + md5 + "  changed.txt\n" + md5 + "  missing.txt\n" +
                           md5 + "  folder\n" + md5 + "  refused.txt\n" + md5 + "  big.bin\n" +
                           md5 + "  " + kDevice + "\n";
  const test::FaultyFiles faults(pathFromListName(listPath, "refused.txt", true).path,
                                 pathFromListName(listPath, "big.bin", true).path, kDeniedError,
                                 kDeviceError, 1);
  RecordingSink sink;
  SequenceHasher hasher(1);
  checkList(listPath, bytesOf(list), hasher, sink, StopMark());
  const std::vector<Text> want = {
      u("a.txt：一致"),
      u("changed.txt：不一致"),
      u("missing.txt：文件不存在"),
      u("folder：无法读取（是文件夹）"),
      u("refused.txt：无法读取（拒绝访问）"),
      u("big.bin：无法读取（") + systemErrorText(kDeviceError) + u("）"),
      Text(kDevice) + u("：无法读取（不是普通文件）"),
  };
  EXPECT_EQ(sink.lines, want);
  EXPECT_FALSE(systemErrorText(kDeviceError).empty());
  // A mismatch carries the file's own value, to be shown beside the one listed; nothing else does.
  ASSERT_EQ(sink.computed.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(digestRow(DigestAlgorithm::kMd5).text(sink.computed[i]),
              i == 1 ? test::digestText(DigestAlgorithm::kMd5, "abd") : Text())
        << i;
  }

  // The program's own failures, and a system message that would break the line, kept on it.
  EXPECT_EQ(checkLine("x", R::kUnreadable, kDigestFailedError), u("x：无法读取（校验值计算失败）"));
  EXPECT_EQ(checkLine("x", R::kUnreadable, kSizeChangedError),
            u("x：无法读取（读取时文件大小改变）"));
  EXPECT_EQ(failureReason(kDeviceError).find_first_of("\r\n"), Text::npos);
}

TEST_F(ListCheckTest, AListThatCannotBeReadGivesTheReason) {
  ListFileSource missing;
  EXPECT_TRUE(isMissingFileError(missing.open(listFolder + pathSeparator() + "NOSUMS")));
  ListFileSource folder;
  const SysError folderError = folder.open(listFolder);
  EXPECT_NE(folderError, 0u);
  EXPECT_FALSE(isMissingFileError(folderError));

  std::atomic<int32_t> progress{0};
  const auto checkFile = [&](RecordingSink& sink) {
    ListFileSource file;
    EXPECT_EQ(file.open(listPath), 0u);
    SequenceHasher hasher(1);
    return checkList(listPath, file, hasher, sink, StopMark(), &progress);
  };
  // A list larger than the reader's window is read to its end, piece by piece.
  const std::string entry = test::digestText(DigestAlgorithm::kMd5, "abc") + "  a.txt\n";
  const std::string big = entry + test::patternBytes(3 << 20) + "\n" + entry;
  ASSERT_TRUE(test::writeFile(listPath, big));
  RecordingSink whole;
  const ListCheck bigCheck = checkFile(whole);
  EXPECT_EQ(bigCheck.readError, 0u);
  EXPECT_EQ(progress.load(), 100);
  ASSERT_GE(whole.seen.size(), 2u);
  EXPECT_EQ(whole.seen.front(), (Seen{0, "a.txt", R::kMatch}));
  EXPECT_EQ(whole.seen.back().shown, "a.txt");
  EXPECT_EQ(whole.seen.back().result, R::kMatch);
  // Without a checksum line in its first MiB a file is no list: nothing of it is read as lines.
  ASSERT_TRUE(test::writeFile(listPath, big.substr(33)));
  RecordingSink none;
  const ListCheck noneCheck = checkFile(none);
  EXPECT_TRUE(none.seen.empty());
  EXPECT_EQ(noneCheck.otherLines, 0u);
  EXPECT_EQ(noneCheck.counts.total(), 0u);
}

// A read of the list that fails partway ends the list with its reason: the entries before it
// are checked, the line it cut is not taken for one (its name would be cut short).
TEST_F(ListCheckTest, AListWhoseReadFailsKeepsTheEntriesBefore) {
  // Reads of the list come 64 bytes at a time, and fail from its 100th byte on.
  struct FailingList : FileFaultHook {
    explicit FailingList(Text failing) : path(std::move(failing)) { installFileFaultHook(this); }
    ~FailingList() override { installFileFaultHook(nullptr); }
    const Text path;
    SysError openFault(const Text&) override { return 0; }
    SysError readFault(const Text& p, uint64_t position) override {
      return p == path && position >= 100 ? 5 : 0;
    }
    size_t readPiece(const Text& p, uint64_t, size_t asked) override {
      return p == path ? std::min<size_t>(asked, 64) : asked;
    }
  };
  const std::string entry = test::digestText(DigestAlgorithm::kMd5, "abc") + "  a.txt\n";
  ASSERT_EQ(entry.size(), 40u);
  ASSERT_TRUE(test::writeFile(listPath, entry + entry + entry + entry + entry));
  const FailingList failing(listPath);
  ListFileSource file;
  ASSERT_EQ(file.open(listPath), 0u);
  RecordingSink sink;
  SequenceHasher hasher(1);
  const ListCheck check = checkList(listPath, file, hasher, sink, StopMark());
  // 128 bytes were read: three whole lines, and 8 bytes of the fourth.
  EXPECT_EQ(check.readError, 5u);
  EXPECT_EQ(sink.seen,
            (std::vector<Seen>{
                {0, "a.txt", R::kMatch}, {1, "a.txt", R::kMatch}, {2, "a.txt", R::kMatch}}));
  EXPECT_EQ(check.otherLines, 0u);
}

}  // namespace
}  // namespace sw

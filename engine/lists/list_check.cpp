#include "engine/lists/list_check.h"

#include <algorithm>
#include <deque>
#include <new>
#include <stdexcept>
#include <utility>

#include "base/utf.h"
#include "engine/report/labels.h"
#include "engine/report/report_text.h"
#include "platform/code_page.h"
#include "platform/input_file.h"
#include "platform/list_paths.h"

namespace sw {

const Text& checkResultText(CheckResult result) {
  const Labels& l = labels();
  static const std::array<const Text*, kCheckResultCount> texts = {&l.match, &l.mismatch,
                                                                   &l.missing, &l.unreadable};
  return *texts[static_cast<size_t>(result)];
}

Text checkLine(const Text& shownName, CheckResult result) {
  Text line = shownName;
  line += labels().resultMark;
  line += checkResultText(result);
  return line;
}

size_t CheckCounts::total() const {
  size_t n = 0;
  for (size_t c : byResult) n += c;
  return n;
}

Text checkSummary(const CheckCounts& counts) {
  const Labels& l = labels();
  Text out;
  for (size_t i = 0; i < kCheckResultCount; ++i) {
    if (i > 0) out += l.summaryComma;
    out += checkResultText(static_cast<CheckResult>(i)) +
           integerToText(static_cast<int64_t>(counts.byResult[i])) + l.countUnit;
  }
  return out;
}

namespace {

// True when the bytes hold a checksum line, read as the check reads them.
bool holdsChecksumLine(const Bytes& start, bool sfvName) {
  ChecksumListReader reader(start, sfvName, activeCharRule());
  ChecksumEntry entry;
  return reader.next(&entry);
}

// Makes the buffer n bytes long; false when memory cannot hold that.
bool growTo(Bytes& bytes, size_t n) {
  try {
    bytes.resize(n);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

}  // namespace

// Both forms show control characters as stand-ins (visibleText); they are ASCII, so the two
// forms agree.
Text WrittenName::inCodePage() const {
  return visibleText(utf8 ? fromUtf8(text) : Text(text));
}

std::u16string WrittenName::inUtf16() const {
  return utf8ToUtf16(visibleText(utf8 ? std::string(text) : toUtf8(text), CharRule::kSingleByte));
}

ListFile readListFile(const Text& path) {
  ListFile out;
  InputFile file;
  out.error = file.open(path);
  if (out.error != 0) return out;
  // The first piece is the probe; after it, one byte more than the size, so that the read that
  // finds the end needs no second buffer. A file that grows meanwhile makes the buffer grow.
  const size_t size = static_cast<size_t>(file.size());
  size_t have = 0;
  if (!growTo(out.bytes, std::min(size + 1, kListProbeBytes))) {
    return {.error = kListTooLargeError, .bytes = {}};
  }
  for (;;) {
    const InputFile::ReadResult r = file.read(out.bytes.data() + have, out.bytes.size() - have);
    have += r.count;
    out.error = r.error;
    if (r.error != 0 || have < out.bytes.size()) break;
    if (have == kListProbeBytes && !holdsChecksumLine(out.bytes, hasSfvExtension(path))) {
      out.bytes.clear();
      return out;
    }
    if (!growTo(out.bytes, std::max(size + 1, out.bytes.size() * 2))) {
      return {.error = kListTooLargeError, .bytes = {}};
    }
  }
  out.bytes.resize(have);
  return out;
}

namespace {

CheckResult resultOf(const ChecksumEntry& entry, const FileHash& hash) {
  if (hash.readError != 0) {
    return isMissingFileError(hash.readError) ? CheckResult::kMissing : CheckResult::kUnreadable;
  }
  // The bytes read may be no state the file ever had: neither a match nor a mismatch.
  if (hash.sizeChanged) return CheckResult::kUnreadable;
  const Bytes& value = hash.value(entry.algorithm);
  // No value: the system could not set the digest up, so the content was never compared.
  if (value.empty()) return CheckResult::kUnreadable;
  return value == entry.digest ? CheckResult::kMatch : CheckResult::kMismatch;
}

int32_t percentOfList(size_t position, size_t size) {
  return size == 0 ? 100 : static_cast<int32_t>(position * 100 / size);
}

}  // namespace

ListCheck checkList(const Text& listPath, Bytes listBytes, SequenceHasher& hasher, CheckSink& sink,
                    const StopMark& stop, std::atomic<int32_t>* progress) {
  ChecksumListReader reader(std::move(listBytes), hasSfvExtension(listPath), activeCharRule());
  reader.onOtherLine([&sink](size_t lineNumber) { sink.otherLine(lineNumber); });
  ListCheck out;
  // The entries the hasher has asked for and not yet finished, oldest first.
  struct Taken {
    size_t index;
    ChecksumEntry entry;
    bool utf8;  // the entry's names are UTF-8
  };
  std::deque<Taken> taken;
  size_t entries = 0;

  const auto next = [&]() -> std::optional<SequenceHasher::Request> {
    ChecksumEntry entry;
    if (stop.stopped() || !reader.next(&entry)) return std::nullopt;
    bool utf8 = reader.namesInUtf8();
    if (!utf8) {
      std::optional<std::string> name = foreignListNameToUtf8(entry.name);
      std::optional<std::string> written = foreignListNameToUtf8(entry.written);
      if (name && written) {
        entry.name = std::move(*name);
        entry.written = std::move(*written);
        utf8 = true;
      }
    }
    SequenceHasher::Request request{pathFromListName(listPath, entry.name, utf8),
                                    {entry.algorithm}};
    taken.push_back({entries++, std::move(entry), utf8});
    return request;
  };
  const auto done = [&](FileHash&& hash) {
    const Taken t = std::move(taken.front());
    taken.pop_front();
    const CheckResult result = resultOf(t.entry, hash);
    ++out.counts[result];
    sink.entryChecked(t.index, t.entry, {t.entry.written, t.utf8}, result);
    if (progress != nullptr) {
      setFigureUnlessStopped(stop, *progress, percentOfList(reader.position(), reader.size()));
    }
  };
  out.stopped = !hasher.hashAll(next, done, stop);
  out.otherLines = reader.otherLines();
  return out;
}

}  // namespace sw

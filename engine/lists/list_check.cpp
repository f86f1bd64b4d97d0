#include "engine/lists/list_check.h"

#include <deque>
#include <utility>

#include "base/utf.h"
#include "engine/report/labels.h"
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

Text WrittenName::inCodePage() const {
  return utf8 ? fromUtf8(text) : Text(text);
}

std::u16string WrittenName::inUtf16() const {
  return utf8ToUtf16(utf8 ? std::string(text) : toUtf8(text));
}

ListFile readListFile(const Text& path) {
  ListFile out;
  InputFile file;
  out.error = file.open(path);
  if (out.error != 0) return out;
  // One byte more than the size, so that the read that finds the end needs no second buffer; a
  // file that grows meanwhile makes the buffer grow.
  size_t have = 0;
  out.bytes.resize(static_cast<size_t>(file.size()) + 1);
  for (;;) {
    const InputFile::ReadResult r = file.read(out.bytes.data() + have, out.bytes.size() - have);
    have += r.count;
    out.error = r.error;
    if (r.error != 0 || have < out.bytes.size()) break;
    out.bytes.resize(out.bytes.size() * 2);
  }
  out.bytes.resize(have);
  return out;
}

namespace {

CheckResult resultOf(const ChecksumEntry& entry, const FileHash& hash) {
  if (hash.readError != 0) {
    return isMissingFileError(hash.readError) ? CheckResult::kMissing : CheckResult::kUnreadable;
  }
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
  ListCheck out;
  // The entries the hasher has asked for and not yet finished, oldest first.
  struct Taken {
    size_t index;
    ChecksumEntry entry;
  };
  std::deque<Taken> taken;
  size_t entries = 0;

  const auto next = [&]() -> std::optional<SequenceHasher::Request> {
    ChecksumEntry entry;
    if (stop.stopped() || !reader.next(&entry)) return std::nullopt;
    SequenceHasher::Request request{pathFromListName(listPath, entry.name, reader.namesInUtf8()),
                                    {entry.algorithm}};
    taken.push_back({entries++, std::move(entry)});
    return request;
  };
  const auto done = [&](FileHash&& hash) {
    const Taken t = std::move(taken.front());
    taken.pop_front();
    const CheckResult result = resultOf(t.entry, hash);
    ++out.counts[result];
    sink.entryChecked(t.index, t.entry, {t.entry.written, reader.namesInUtf8()}, result);
    if (progress != nullptr) {
      setFigureUnlessStopped(stop, *progress, percentOfList(reader.position(), reader.size()));
    }
  };
  out.stopped = !hasher.hashAll(next, done, stop);
  out.otherLines = reader.otherLines();
  return out;
}

}  // namespace sw

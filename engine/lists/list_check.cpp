#include "engine/lists/list_check.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "base/utf.h"
#include "engine/report/labels.h"
#include "engine/report/report_text.h"
#include "platform/code_page.h"
#include "platform/input_file.h"
#include "platform/list_paths.h"
#include "platform/output_file.h"

namespace sw {

const Text& checkResultText(CheckResult result) {
  const Labels& l = labels();
  static const std::array<const Text*, kCheckResultCount> texts = {&l.match, &l.mismatch,
                                                                   &l.missing, &l.unreadable};
  return *texts[static_cast<size_t>(result)];
}

Text failureReason(SysError error) {
  const Labels& l = labels();
  // The kinds of failure said in the program's words; every other error in the system's.
  const struct {
    FileErrorKind kind;
    const Text* words;
  } kReasons[] = {{FileErrorKind::kFolder, &l.isFolder},
                  {FileErrorKind::kDenied, &l.accessDenied},
                  {FileErrorKind::kNotRegular, &l.notRegularFile}};
  const FileErrorKind kind = fileErrorKind(error);
  for (const auto& reason : kReasons) {
    if (reason.kind == kind) return *reason.words;
  }
  return visibleText(systemErrorText(error));
}

Text checkLine(const Text& shownName, CheckResult result, SysError reason) {
  const Labels& l = labels();
  Text line = shownName;
  line += l.resultMark;
  line += checkResultText(result);
  if (result == CheckResult::kUnreadable && reason != 0) {
    line += l.reasonOpen;
    line += failureReason(reason);
    line += l.reasonClose;
  }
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

// Both forms show control characters as stand-ins (visibleText); they are ASCII, so the two
// forms agree.
Text WrittenName::inCodePage() const {
  return visibleText(utf8 ? fromUtf8(text) : Text(text));
}

std::u16string WrittenName::inUtf16() const {
  return utf8ToUtf16(visibleText(utf8 ? std::string(text) : toUtf8(text), CharRule::kSingleByte));
}

SysError ListFileSource::open(const NamedPath& path) {
  const SysError error = file_.open(path);
  size_ = file_.size();
  return error;
}

ListSource::Piece ListFileSource::read(uint8_t* buffer, size_t n) {
  const InputFile::ReadResult r = file_.read(buffer, n);
  return {r.count, r.error};
}

namespace {

// The algorithm that the list's entries of each set of several candidates settled on.
class SettledAlgorithms {
 public:
  std::optional<DigestAlgorithm> of(const DigestSet& candidates) const {
    for (const auto& [set, algorithm] : settled_) {
      if (set == candidates) return algorithm;
    }
    return std::nullopt;
  }
  void settle(const DigestSet& candidates, DigestAlgorithm algorithm) {
    if (!of(candidates)) settled_.emplace_back(candidates, algorithm);
  }
  // What an entry's file is hashed with: its one algorithm, the settled one, or every
  // candidate.
  DigestSet toHash(const ChecksumEntry& entry) const {
    if (entry.candidates.size() <= 1) return entry.candidates;
    const std::optional<DigestAlgorithm> algorithm = of(entry.candidates);
    if (!algorithm) return entry.candidates;
    DigestSet one{*algorithm};
    one.setOtherLength(entry.candidates.otherLength());
    return one;
  }

 private:
  std::vector<std::pair<DigestSet, DigestAlgorithm>> settled_;
};

EntryResult judgement(CheckResult result, SysError reason = 0, Bytes computed = {}) {
  EntryResult out;
  out.result = result;
  out.reason = reason;
  out.computed = std::move(computed);
  return out;
}

// Judges the entry by the hash, and for an entry of several candidates names the algorithm
// that matched (entry->algorithm) and settles it.
EntryResult resultOf(ChecksumEntry* entry, const FileHash& hash, SettledAlgorithms& settled) {
  if (hash.readError != 0) {
    if (isMissingFileError(hash.readError)) return judgement(CheckResult::kMissing);
    return judgement(CheckResult::kUnreadable, hash.readError);
  }
  // The bytes read may be no state the file ever had: neither a match nor a mismatch.
  if (hash.sizeChanged) return judgement(CheckResult::kUnreadable, kSizeChangedError);
  // No value: the system could not set the digest up, so the content was never compared.
  const EntryResult noDigest = judgement(CheckResult::kUnreadable, kDigestFailedError);
  const EntryResult matched = judgement(CheckResult::kMatch);
  // Of several candidates none matched: the value of the one the entry shows.
  const auto differs = [&] {
    return judgement(CheckResult::kMismatch, 0, hash.value(entry->algorithm));
  };
  if (entry->candidates.size() > 1) {
    if (const std::optional<DigestAlgorithm> algorithm = settled.of(entry->candidates)) {
      entry->algorithm = *algorithm;
    } else {
      bool anyValue = false;
      for (const DigestRow& row : digestRows()) {
        if (!entry->candidates.contains(row.algorithm)) continue;
        const Bytes& value = hash.value(row.algorithm);
        anyValue = anyValue || !value.empty();
        if (!value.empty() && value == entry->digest) {
          entry->algorithm = row.algorithm;
          settled.settle(entry->candidates, row.algorithm);
          return matched;
        }
      }
      return anyValue ? differs() : noDigest;
    }
  }
  const Bytes& value = hash.value(entry->algorithm);
  if (value.empty()) return noDigest;
  return value == entry->digest ? matched : differs();
}

// The share read of a list whose size is known; a file that grew meanwhile stays at 100.
int32_t percentOfList(uint64_t position, std::optional<uint64_t> size) {
  if (!size) return 0;
  if (*size == 0 || position >= *size) return 100;
  return static_cast<int32_t>(position * 100 / *size);
}

}  // namespace

ListCheck checkList(const Text& listPath, Bytes listBytes, SequenceHasher& hasher, CheckSink& sink,
                    const StopMark& stop, std::atomic<int32_t>* progress) {
  BytesListSource source(std::move(listBytes));
  return checkList(listPath, source, hasher, sink, stop, progress);
}

ListCheck checkList(const NamedPath& listPath, ListSource& source, SequenceHasher& hasher,
                    CheckSink& sink, const StopMark& stop, std::atomic<int32_t>* progress) {
  // The name's hints from the form that keeps every character (a short form has no ".sha256").
  ChecksumListReader reader(source,
                            listNameHints(listPath.utf8.empty() ? listPath.path : listPath.utf8),
                            activeCharRule());
  reader.onOtherLine([&sink](size_t lineNumber) { sink.otherLine(lineNumber); });
  ListCheck out;
  SettledAlgorithms settled;
  // The entries the hasher has asked for and not yet finished, oldest first.
  struct Taken {
    size_t index;
    ChecksumEntry entry;
    bool utf8;  // the entry's names are UTF-8
    NamedPath path;
  };
  std::deque<Taken> taken;
  size_t entries = 0;
  // The oldest entry taken is the one whose result comes next.
  const auto started = [&] {
    if (taken.empty()) return;
    sink.entryStarted(taken.front().path, {taken.front().entry.written, taken.front().utf8});
  };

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
                                    settled.toHash(entry)};
    taken.push_back({entries++, std::move(entry), utf8, request.path});
    if (taken.size() == 1) started();
    return request;
  };
  const auto done = [&](FileHash&& hash) {
    Taken t = std::move(taken.front());
    taken.pop_front();
    const EntryResult judged = resultOf(&t.entry, hash, settled);
    ++out.counts[judged.result];
    sink.entryChecked(t.index, t.entry, {t.entry.written, t.utf8}, judged);
    started();
    if (progress != nullptr) {
      setFigureUnlessStopped(stop, *progress, percentOfList(reader.position(), reader.size()));
    }
  };
  out.stopped = !hasher.hashAll(next, done, stop, sink.fileProgress());
  out.otherLines = reader.otherLines();
  out.unsupportedLines = reader.unsupportedLines();
  out.unsupportedAlgorithm = reader.unsupportedAlgorithm();
  out.readError = reader.readError();
  return out;
}

}  // namespace sw

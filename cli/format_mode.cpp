#include "cli/format_mode.h"

#include "cli/console.h"
#include "platform/list_style.h"
#include "platform/output_file.h"

namespace sw {
namespace {

// Writes each file's line as its digest comes, in list order.
class ListWriter {
 public:
  ListWriter(ListFormat format, const std::vector<NamedPath>& files, std::FILE* out, StopMark& stop)
      : writer_(format, listStyle()), files_(files), out_(out), stop_(stop) {}

  bool write(std::string_view text) {
    outcome.writeError = writeStream(out_, text);
    if (outcome.writeError == 0) return true;
    stop_.stop();  // the files being hashed need not be finished
    return false;
  }

  void writeAll(int threads) {
    if (!write(writer_.header())) return;
    size_t given = 0, taken = 0;
    const auto next = [&]() -> std::optional<SequenceHasher::Request> {
      if (given == files_.size()) return std::nullopt;
      return SequenceHasher::Request{files_[given++].path, {writer_.algorithm()}};
    };
    const auto done = [&](FileHash&& hash) { take(files_[taken++], hash); };
    // One file alone is hashed on this thread, which starts no pool for it.
    SequenceHasher(files_.size() <= 1 ? 1 : threads).hashAll(next, done, stop_);
  }

  ListOutcome outcome;

 private:
  void take(const NamedPath& file, const FileHash& hash) {
    if (hash.readError != 0) {
      return skip("cannot read " + file.path + ": " + systemErrorText(hash.readError));
    }
    ChecksumListWriter::LeftOut why = ChecksumListWriter::LeftOut::kNone;
    const std::string line = writer_.line(file.utf8, hash.value(writer_.algorithm()), &why);
    if (why == ChecksumListWriter::LeftOut::kNoValue) {
      return skip("cannot compute the " + std::string(digestRow(writer_.algorithm()).name) +
                  " digest of " + file.path);
    }
    if (why == ChecksumListWriter::LeftOut::kName) {
      return skip(file.path + ": this list format cannot hold the name");
    }
    write(line);
  }

  // An entry without a line: why, on stderr.
  void skip(const Text& message) {
    std::fputs(("sumwarden-cli: " + message + "\n").c_str(), stderr);
    ++outcome.unwritten;
  }

  ChecksumListWriter writer_;
  const std::vector<NamedPath>& files_;
  std::FILE* out_;
  StopMark& stop_;
};

}  // namespace

ListOutcome writeChecksumList(ListFormat format, const std::vector<NamedPath>& files,
                              std::FILE* out, int threads) {
  StopMark stop;
  ListWriter writer(format, files, out, stop);
  writer.writeAll(threads);
  if (writer.outcome.writeError == 0) writer.outcome.writeError = flushStream(out);
  return writer.outcome;
}

}  // namespace sw

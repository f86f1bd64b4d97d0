#include "cli/format_mode.h"

#include "cli/console.h"
#include "platform/list_style.h"
#include "platform/output_file.h"

namespace sw {
namespace {

// Receives the files' digests in list order and writes their lines.
class ListWriter : public FileBatch {
 public:
  ListWriter(ListFormat format, const std::vector<NamedPath>& files, std::FILE* out, StopMark& stop)
      : format_(format), files_(files), out_(out), stop_(stop) {}

  size_t count() const override { return files_.size(); }
  const Text& path(size_t i) const override { return files_[i].path; }
  DigestSet algorithms(size_t) const override { return {algorithm_}; }

  bool take(size_t i, const FileHash& hash) override {
    const Text& path = files_[i].path;
    if (hash.readError != 0) {
      return skip("cannot read " + path + ": " + systemErrorText(hash.readError));
    }
    const Bytes& value = hash.value(algorithm_);
    if (value.empty()) {
      return skip("cannot compute the " + std::string(digestRow(algorithm_).name) + " digest of " +
                  path);
    }
    const std::optional<std::string> line = listLine(format_, files_[i].utf8, value, style_);
    if (!line) return skip(path + ": this list format cannot hold the name");
    return write(*line);
  }

  bool write(std::string_view text) {
    outcome.writeError = writeStream(out_, text);
    if (outcome.writeError == 0) return true;
    stop_.stop();  // the files being hashed need not be finished
    return false;
  }

  ListOutcome outcome;

 private:
  // An entry without a line: why, on stderr.
  bool skip(const Text& message) {
    std::fputs(("sumwarden-cli: " + message + "\n").c_str(), stderr);
    ++outcome.unwritten;
    return true;
  }

  const ListFormat format_;
  const DigestAlgorithm algorithm_ = listAlgorithm(format_);
  const ListStyle style_ = listStyle();
  const std::vector<NamedPath>& files_;
  std::FILE* out_;
  StopMark& stop_;
};

}  // namespace

ListOutcome writeChecksumList(ListFormat format, const std::vector<NamedPath>& files,
                              std::FILE* out, int threads) {
  StopMark stop;
  ListWriter writer(format, files, out, stop);
  if (writer.write(listHeader(format, listStyle()))) hashBatch(writer, stop, threads);
  if (writer.outcome.writeError == 0) writer.outcome.writeError = flushStream(out);
  return writer.outcome;
}

}  // namespace sw

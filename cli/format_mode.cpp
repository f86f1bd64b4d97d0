#include "cli/format_mode.h"

#include <atomic>

#include "cli/console.h"
#include "cli/console_progress.h"
#include "engine/report/report_text.h"
#include "engine/report/verify_job.h"
#include "platform/code_page.h"
#include "platform/file_info.h"
#include "platform/list_style.h"
#include "platform/output_file.h"

namespace sw {
namespace {

// Writes each file's line as its digest comes, in list order.
class ListWriter {
 public:
  ListWriter(ListFormat format, const std::vector<NamedPath>& files, std::FILE* out, StopMark& stop,
             std::FILE* progress)
      : writer_(format, listStyle()),
        files_(files),
        stop_(stop),
        lineByLine_(stdoutIsTerminal()),
        showing_(progress != nullptr),
        progress_(progress, out, [this] { return snapshot(); }) {}

  bool write(std::string_view text) {
    outcome.writeError = progress_.writeOut(text, lineByLine_);
    if (outcome.writeError == 0) return true;
    stop_.stop();  // the files being hashed need not be finished
    return false;
  }

  void writeAll(int threads) {
    if (!write(writer_.header())) return;
    progress_.setRunning(true);
    size_t given = 0;
    const auto next = [&]() -> std::optional<SequenceHasher::Request> {
      if (given == files_.size()) return std::nullopt;
      if (given == taken_) started();
      return SequenceHasher::Request{files_[given++], {writer_.algorithm()}};
    };
    const auto done = [&](FileHash&& hash) {
      take(files_[taken_], hash);
      taken_.fetch_add(1, std::memory_order_relaxed);
      if (taken_ < given) started();
    };
    // One file alone is hashed on this thread, which starts no pool for it.
    SequenceHasher(files_.size() <= 1 ? 1 : threads)
        .hashAll(next, done, stop_, showing_ ? &fileProgress_ : nullptr);
    progress_.finish();
  }

  ListOutcome outcome;

 private:
  // The file whose line comes next is being read.
  void started() {
    if (!showing_) return;
    const std::optional<FileInfo> info = lookUpPath(files_[taken_]);
    fileProgress_.size = info ? info->size : 0;
    filePercent_.store(0, std::memory_order_relaxed);
  }

  // The progress line's figures: the file being read, which of how many, and how far.
  ConsoleProgress::Snapshot snapshot() const {
    static const Text kFile = fromUtf8("进度：");
    const size_t index = taken_.load(std::memory_order_relaxed);
    ConsoleProgress::Snapshot out;
    if (index >= files_.size()) return out;
    const int32_t percent = filePercent_.load(std::memory_order_relaxed);
    char figures[64];
    std::snprintf(figures, sizeof figures, "%3d%%  [%zu/%zu]", static_cast<int>(percent), index + 1,
                  files_.size());
    out.show = true;
    out.figures = kFile + figures;
    out.name = visibleText(fileNameOf(files_[index].path));
    out.filePercent = percent;
    return out;
  }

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
    // Built by appending: "x" + text makes GCC 12 at -O3 warn of an overlapping copy.
    Text text = "sumwarden-cli: ";
    text += message;
    text += '\n';
    progress_.writeMessage(text);
    ++outcome.unwritten;
  }

  ChecksumListWriter writer_;
  const std::vector<NamedPath>& files_;
  StopMark& stop_;
  const bool lineByLine_;
  const bool showing_;
  // The file whose line comes next, which the progress thread reads.
  std::atomic<size_t> taken_{0};
  std::atomic<int32_t> filePercent_{0};
  FileProgress fileProgress_{.figure = &filePercent_};
  ConsoleProgress progress_;
};

}  // namespace

ListOutcome writeChecksumList(ListFormat format, const std::vector<NamedPath>& files,
                              std::FILE* out, int threads, std::FILE* progress) {
  StopMark stop;
  ListWriter writer(format, files, out, stop, progress);
  writer.writeAll(threads);
  if (writer.outcome.writeError == 0) writer.outcome.writeError = flushStream(out);
  return writer.outcome;
}

}  // namespace sw

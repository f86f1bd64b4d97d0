#include "cli/check_mode.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/console.h"
#include "cli/console_progress.h"
#include "engine/lists/list_audit.h"
#include "engine/lists/list_check.h"
#include "engine/report/report_text.h"
#include "engine/report/verify_job.h"
#include "platform/code_page.h"
#include "platform/file_info.h"
#include "platform/list_paths.h"
#include "platform/output_file.h"
#include "platform/paths.h"

namespace sw {
namespace {

struct CheckArguments {
  bool quiet = false;
  bool status = false;         // no result lines and no summary: the exit status tells
  bool warn = false;           // a warning for each line that is no checksum line
  bool strict = false;         // such lines make the status 1
  bool ignoreMissing = false;  // entries whose file is missing are passed over
  bool here = false;           // relative names from the current folder for every list
  bool unlisted = false;       // the files below a list's folder that it does not name, too
  std::vector<NamedPath> lists;
};

bool isCheckFlag(std::string_view arg) {
  return arg == "-c" || arg == "--check";
}

// Fills args; on a usage error returns its message (and the argument it names, if any).
const char* parseArguments(const std::vector<NamedPath>& given, CheckArguments* args,
                           const char** named) {
  const struct {
    const char* name;
    bool CheckArguments::*flag;
  } flags[] = {
      {"--quiet", &CheckArguments::quiet},   {"--status", &CheckArguments::status},
      {"--warn", &CheckArguments::warn},     {"-w", &CheckArguments::warn},
      {"--strict", &CheckArguments::strict}, {"--ignore-missing", &CheckArguments::ignoreMissing},
      {"--here", &CheckArguments::here},     {"--unlisted", &CheckArguments::unlisted}};
  bool optionsEnded = false;
  for (const NamedPath& a : given) {
    const std::string_view arg = a.utf8;
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      args->lists.push_back(a);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (isCheckFlag(arg)) continue;
    bool known = false;
    for (const auto& f : flags) {
      if (arg == f.name) {
        args->*f.flag = true;
        known = true;
      }
    }
    if (!known) {
      *named = a.path.c_str();
      return "unknown option with --check: ";
    }
  }
  return args->lists.empty() ? "no list given" : nullptr;
}

// "sumwarden-cli: LIST: MESSAGE" and a line end. Built by appending: "x" + text makes GCC 12
// at -O3 warn of an overlapping copy that cannot happen.
Text listMessageText(const Text& shownList, const Text& message) {
  Text text = "sumwarden-cli: ";
  text += shownList;
  text += ": ";
  text += message;
  text += '\n';
  return text;
}

// Writes one line per result to the console; a write that fails stops the run. On a terminal
// each line is written as its result is decided; to a file or a pipe the lines are buffered.
// Keeps the figures of the progress line: the entry being read and how far.
class ConsoleSink : public CheckSink {
 public:
  ConsoleSink(std::FILE* out, const CheckArguments& args, StopMark& stop, bool lineByLine)
      : out_(out), args_(args), stop_(stop), lineByLine_(lineByLine) {}

  // Where the lines go through; set before the first list.
  void setProgress(ConsoleProgress* progress) { progress_ = progress; }

  void entryChecked(size_t, const ChecksumEntry&, const WrittenName& name,
                    const EntryResult& checked) override {
    ++checked_;
    const CheckResult result = checked.result;
    if (args_.ignoreMissing && result == CheckResult::kMissing) return;
    if (args_.status || (args_.quiet && result == CheckResult::kMatch)) return;
    line_ = checkLine(name.inCodePage(), result, checked.reason);
    line_ += textLineEnd();
    write(line_);
  }

  // --warn: each line that is no checksum line, on stderr after the results before it.
  void otherLine(size_t lineNumber) override {
    if (!args_.warn || args_.status) return;
    say(listMessageText(list_,
                        integerToText(static_cast<int64_t>(lineNumber)) + ": not a checksum line"));
  }

  void entryStarted(const NamedPath& path, const WrittenName& name) override {
    if (progress_ == nullptr) return;
    const std::optional<FileInfo> info = lookUpPath(path);
    fileProgress_.size = info ? info->size : 0;
    filePercent_.store(0, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(mutex_);
    current_ = visibleText(fileNameOf(name.inCodePage()));
    started_ = checked_ + 1;
  }

  const FileProgress* fileProgress() override {
    return progress_ != nullptr ? &fileProgress_ : nullptr;
  }

  // The progress line's figures: the file being read, which entry it is, and how far.
  ConsoleProgress::Snapshot snapshot() {
    static const Text kFile = fromUtf8("进度：");
    ConsoleProgress::Snapshot out;
    std::lock_guard<std::mutex> lock(mutex_);
    if (started_ == 0) return out;
    const int32_t percent = filePercent_.load(std::memory_order_relaxed);
    char figures[64];
    std::snprintf(figures, sizeof figures, "%3d%%  [%zu]", static_cast<int>(percent), started_);
    out.show = true;
    out.figures = kFile + figures;
    out.name = current_;
    out.filePercent = percent;
    return out;
  }

  // The list whose results come now, as messages name it.
  void startList(const Text& list) { list_ = visibleText(list); }

  // A line of its own on stdout, such as the head of a list's results.
  void write(const Text& text) { note(progress_->writeOut(text, lineByLine_)); }

  // Flushes what the stream holds, so that a message on stderr follows the lines before it.
  void flush() { note(flushStream(out_)); }

  // A message on stderr, after the lines before it and never glued to the progress line.
  void say(const Text& message) {
    flush();
    progress_->writeMessage(message);
  }

  SysError writeError() const { return writeError_; }

 private:
  void note(SysError error) {
    if (error == 0 || writeError_ != 0) return;
    writeError_ = error;
    stop_.stop();
  }

  std::FILE* out_;
  const CheckArguments& args_;
  StopMark& stop_;
  const bool lineByLine_;
  ConsoleProgress* progress_ = nullptr;
  Text line_;
  Text list_;
  SysError writeError_ = 0;
  size_t checked_ = 0;  // entries whose result has come
  std::atomic<int32_t> filePercent_{0};
  FileProgress fileProgress_{.figure = &filePercent_};
  std::mutex mutex_;  // guards the two below, which the progress thread reads
  Text current_;
  size_t started_ = 0;  // the number, from 1, of the entry being read; 0 before the first
};

void listMessage(ConsoleSink& sink, const Text& list, const Text& message) {
  sink.say(listMessageText(visibleText(list), message));
}

Text notChecksumLines(size_t n) {
  return integerToText(static_cast<int64_t>(n)) +
         (n == 1 ? " line is not a checksum line" : " lines are not checksum lines");
}

// "3 lines have checksums of SM3, an algorithm this program does not support".
Text unsupportedLines(const ListCheck& check) {
  const size_t n = check.unsupportedLines;
  Text text = integerToText(static_cast<int64_t>(n)) +
              (n == 1 ? " line has a checksum of " : " lines have checksums of ");
  if (check.unsupportedAlgorithm.empty()) return text + "a length no algorithm here has";
  return text + check.unsupportedAlgorithm + ", an algorithm this program does not support";
}

constexpr std::string_view kStdinName = "-";

// A list that is a stream (standard input, a pipe), which the reading of files refuses: read as
// a file is, piece by piece, its size unknown.
class StreamListSource final : public ListSource {
 public:
  explicit StreamListSource(std::FILE* stream) : stream_(stream) {}
  Piece read(uint8_t* buffer, size_t n) override {
    errno = 0;
    const size_t count = std::fread(buffer, 1, n, stream_);
    // The C runtime keeps the system's reason in errno; EIO when it kept none.
    if (count == 0 && std::ferror(stream_)) {
      return {0, static_cast<SysError>(errno != 0 ? errno : EIO)};
    }
    return {count, 0};
  }

 private:
  std::FILE* stream_;
};

// A list opened for reading, whatever it is: a file, a pipe, standard input.
class OpenList {
 public:
  OpenList() = default;
  OpenList(const OpenList&) = delete;
  OpenList& operator=(const OpenList&) = delete;
  ~OpenList() {
    if (pipe_ != nullptr) std::fclose(pipe_);
  }

  SysError open(const NamedPath& list) {
    if (list.path == kStdinName) {
      setBinaryStdin();
      stream_.emplace(stdin);
      return 0;
    }
    if (!namesAPipe(list.path)) return file_.open(list);
    pipe_ = std::fopen(list.path.c_str(), "rb");
    if (pipe_ == nullptr) return static_cast<SysError>(errno != 0 ? errno : EIO);
    stream_.emplace(pipe_);
    return 0;
  }

  ListSource& source() {
    if (stream_) return *stream_;
    return file_;
  }

 private:
  ListFileSource file_;
  std::FILE* pipe_ = nullptr;
  std::optional<StreamListSource> stream_;
};

// The path the list's relative names are taken from: the list's own, or, for a list on
// standard input or a pipe, or with --here, a bare name, which leaves them in the current
// folder. The list's file name stays, as it tells an SFV list.
NamedPath pathForNames(const NamedPath& list, const CheckArguments& args) {
  if (list.path == kStdinName) return {list.path, {}};
  if (!args.here && !namesAPipe(list.path)) return list;
  // 1-based positions, -1 for none; "/" separates on Windows as well.
  const int32_t at = std::max(findLast(list.path, pathSeparator()), findLast(list.path, "/"));
  return {at < 0 ? list.path : list.path.substr(static_cast<size_t>(at)), {}};
}

// How the lists went, beyond their entries' results.
struct ListsOutcome {
  // a list could not be read, held no checksum line or lines of an algorithm not here
  bool listFailed = false;
  bool otherLines = false;    // some line of a list was no checksum line
  bool noneVerified = false;  // --ignore-missing: a list none of whose files was there
  size_t unlisted = 0;        // --unlisted: files below a list's folder that it does not name
  bool auditFailed = false;   // --unlisted: a folder below a list's could not be listed
};

// --unlisted: the files below the list's folder that it does not name, after its results.
void auditFolder(const NamedPath& list, const ListedPaths& listed, const CheckArguments& args,
                 ConsoleSink& sink, ListsOutcome* outcome) {
  const bool stream = list.path == kStdinName || namesAPipe(list.path);
  const Unlisted found = unlistedFiles(listed, stream ? NamedPath() : list);
  for (const Text& name : found.names) {
    if (!args.status) sink.write(unlistedLine(name) + textLineEnd());
  }
  outcome->unlisted += found.names.size();
  sink.flush();
  for (const FolderProblem& problem : found.problems) {
    listMessage(sink, problem.folder.path, systemErrorText(problem.error));
    outcome->auditFailed = true;
  }
}

// Checks one list, adding its results to counts. Messages about the list follow its lines on
// the console.
void checkOneList(const NamedPath& list, const CheckArguments& args, SequenceHasher& hasher,
                  ConsoleSink& sink, StopMark& stop, CheckCounts* counts, ListsOutcome* outcome) {
  sink.startList(list.path);
  OpenList open;
  if (const SysError error = open.open(list); error != 0) {
    listMessage(sink, list.path, systemErrorText(error));
    outcome->listFailed = true;
    return;
  }
  ListedPaths listed(pathForNames(list, args));
  ListingSink listing(sink, listed);
  CheckSink& results = args.unlisted ? static_cast<CheckSink&>(listing) : sink;
  const ListCheck check = checkList(listed.namesPath(), open.source(), hasher, results, stop);
  sink.flush();
  if (sink.writeError() != 0) return;
  if (args.unlisted && !check.stopped) {
    auditFolder(list, listed, args, sink, outcome);
    if (sink.writeError() != 0) return;
  }
  for (size_t i = 0; i < kCheckResultCount; ++i) counts->byResult[i] += check.counts.byResult[i];
  // A list that could not be read to its end: its entries before count, and the reason is said.
  if (check.readError != 0) {
    listMessage(sink, list.path, systemErrorText(check.readError));
    outcome->listFailed = true;
    return;
  }
  if (check.unsupportedLines > 0) {
    listMessage(sink, list.path, unsupportedLines(check));
    outcome->listFailed = true;
    return;
  }
  if (check.counts.total() == 0) {
    listMessage(sink, list.path, "no checksum lines");
    outcome->listFailed = true;
    return;
  }
  if (check.otherLines > 0) {
    outcome->otherLines = true;
    if (!args.status) listMessage(sink, list.path, notChecksumLines(check.otherLines));
  }
  if (args.ignoreMissing && check.counts[CheckResult::kMissing] == check.counts.total()) {
    outcome->noneVerified = true;
    listMessage(sink, list.path, "no file was verified");
  }
}

}  // namespace

bool asksForCheckMode(const std::vector<NamedPath>& args) {
  for (const NamedPath& a : args) {
    const std::string_view arg = a.utf8;
    if (arg == "--") return false;
    if (isCheckFlag(arg)) return true;
  }
  return false;
}

int runCheckMode(const std::vector<NamedPath>& given, const char* usage) {
  CheckArguments args;
  const char* named = "";
  if (const char* error = parseArguments(given, &args, &named)) {
    if (*named != '\0') {
      std::fprintf(stderr, "sumwarden-cli: %s%s\n%s", error, named, kUsageHint);
    } else {
      std::fprintf(stderr, "sumwarden-cli: %s\n%s", error, usage);
    }
    return 2;
  }

  static char outBuffer[1 << 16];
  std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
  StopMark stop;
  ConsoleSink sink(stdout, args, stop, stdoutIsTerminal());
  ConsoleProgress progress(stderrIsTerminal() && !args.status ? stderr : nullptr, stdout,
                           [&sink] { return sink.snapshot(); });
  sink.setProgress(&progress);
  progress.setRunning(true);
  SequenceHasher hasher;
  CheckCounts counts;
  ListsOutcome outcome;
  const bool headed = args.lists.size() > 1 && !args.status;
  for (const NamedPath& list : args.lists) {
    // Several lists: the results of each under a head, as head(1) heads each file.
    if (headed) sink.write("==> " + visibleText(list.path) + " <==" + textLineEnd());
    checkOneList(list, args, hasher, sink, stop, &counts, &outcome);
    if (sink.writeError() != 0) break;
  }

  progress.finish();
  if (sink.writeError() != 0) {
    if (!isBrokenPipe(sink.writeError())) {
      std::fprintf(stderr, "sumwarden-cli: cannot write the results: %s\n",
                   systemErrorText(sink.writeError()).c_str());
    }
    return 3;
  }
  if (counts.total() > 0 && !args.status) {
    Text summary = checkSummary(counts);
    if (args.unlisted) summary += unlistedSummary(outcome.unlisted);
    std::fprintf(stderr, "%s\n", summary.c_str());
  }
  if (outcome.listFailed) return 2;
  const size_t missing = args.ignoreMissing ? counts[CheckResult::kMissing] : 0;
  const bool allMatched = counts[CheckResult::kMatch] + missing == counts.total();
  const bool strictFailure = outcome.otherLines || outcome.unlisted > 0 || outcome.auditFailed;
  const bool failed = !allMatched || outcome.noneVerified || (args.strict && strictFailure);
  return failed ? 1 : 0;
}

}  // namespace sw

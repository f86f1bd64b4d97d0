#include "cli/check_mode.h"

#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/console.h"
#include "engine/lists/list_check.h"
#include "platform/output_file.h"

namespace sw {
namespace {

struct CheckArguments {
  bool quiet = false;
  std::vector<Text> lists;
};

bool isCheckFlag(std::string_view arg) {
  return arg == "-c" || arg == "--check";
}

// Fills args; on a usage error returns its message (and the argument it names, if any).
const char* parseArguments(const std::vector<NamedPath>& given, CheckArguments* args,
                           const char** named) {
  bool optionsEnded = false;
  for (const NamedPath& a : given) {
    const std::string_view arg = a.utf8;
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      args->lists.push_back(a.path);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--quiet") {
      args->quiet = true;
    } else if (!isCheckFlag(arg)) {
      *named = a.path.c_str();
      return "unknown option with --check: ";
    }
  }
  return args->lists.empty() ? "no list given" : nullptr;
}

// Writes one line per result to the console; a write that fails stops the run.
class ConsoleSink : public CheckSink {
 public:
  ConsoleSink(std::FILE* out, bool quiet, StopMark& stop) : out_(out), quiet_(quiet), stop_(stop) {}

  void entryChecked(size_t, const ChecksumEntry&, const WrittenName& name,
                    CheckResult result) override {
    if (quiet_ && result == CheckResult::kMatch) return;
    line_ = checkLine(name.inCodePage(), result);
    line_ += textLineEnd();
    note(writeStream(out_, line_));
  }

  // Flushes what the stream holds, so that a message on stderr follows the lines before it.
  void flush() { note(flushStream(out_)); }

  SysError writeError() const { return writeError_; }

 private:
  void note(SysError error) {
    if (error == 0 || writeError_ != 0) return;
    writeError_ = error;
    stop_.stop();
  }

  std::FILE* out_;
  bool quiet_;
  StopMark& stop_;
  Text line_;
  SysError writeError_ = 0;
};

void listMessage(const Text& list, const Text& message) {
  std::fprintf(stderr, "sumwarden-cli: %s: %s\n", list.c_str(), message.c_str());
}

Text notChecksumLines(size_t n) {
  return integerToText(static_cast<int64_t>(n)) +
         (n == 1 ? " line is not a checksum line" : " lines are not checksum lines");
}

// Checks one list, adding its results to counts; false when the list cannot be read or holds
// no checksum line. Messages about the list follow its lines on the console.
bool checkOneList(const Text& list, SequenceHasher& hasher, ConsoleSink& sink, StopMark& stop,
                  CheckCounts* counts) {
  ListFile file = readListFile(list);
  if (file.error != 0) {
    sink.flush();
    listMessage(list, systemErrorText(file.error));
    return false;
  }
  const ListCheck check = checkList(list, std::move(file.bytes), hasher, sink, stop);
  sink.flush();
  if (sink.writeError() != 0) return true;
  for (size_t i = 0; i < kCheckResultCount; ++i) counts->byResult[i] += check.counts.byResult[i];
  if (check.counts.total() == 0) {
    listMessage(list, "no checksum lines");
    return false;
  }
  if (check.otherLines > 0) listMessage(list, notChecksumLines(check.otherLines));
  return true;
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
    std::fprintf(stderr, "sumwarden-cli: %s%s\n%s", error, named, usage);
    return 2;
  }

  static char outBuffer[1 << 16];
  std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
  StopMark stop;
  ConsoleSink sink(stdout, args.quiet, stop);
  SequenceHasher hasher;
  CheckCounts counts;
  bool listFailed = false;
  for (const Text& list : args.lists) {
    if (!checkOneList(list, hasher, sink, stop, &counts)) listFailed = true;
    if (sink.writeError() != 0) break;
  }

  if (sink.writeError() != 0) {
    if (!isBrokenPipe(sink.writeError())) {
      std::fprintf(stderr, "sumwarden-cli: cannot write the results: %s\n",
                   systemErrorText(sink.writeError()).c_str());
    }
    return 3;
  }
  if (counts.total() > 0) std::fprintf(stderr, "%s\n", checkSummary(counts).c_str());
  if (listFailed) return 2;
  return counts.allMatched() ? 0 : 1;
}

}  // namespace sw

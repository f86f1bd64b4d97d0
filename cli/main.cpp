// sumwarden-cli: one run of the job over the paths on the command line, its report on stdout.
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "cli/console.h"
#include "cli/console_window.h"
#include "engine/labels.h"
#include "engine/verify_job.h"
#include "platform/code_page.h"
#include "platform/output_file.h"

namespace {

constexpr const char* kUsage =
    "usage: sumwarden-cli [--no-version] [--no-time] [--no-md5] [--no-sha1] [--no-crc32]\n"
    "                     [--sha256] [--sha512] [--lowercase] [--] PATH...\n"
    "Reports each file's name, path, size, modification time, version fields and its MD5,\n"
    "SHA-1 and CRC-32 (and SHA-256, SHA-512 when asked). Exit status: 0 when every file was\n"
    "read, 1 when some could not be read, 2 for a usage error, 3 when the report could not be\n"
    "written.\n";

// The option boxes: the six described ones start checked, an option clears one; the boxes of
// SHA-256 and SHA-512 start clear, an option checks one.
struct Flag {
  const char* name;
  sw::OptionBox box;
  bool checks;
};
constexpr Flag kFlags[] = {
    {"--no-version", sw::OptionBox::kVersion, false},
    {"--no-time", sw::OptionBox::kTime, false},
    {"--no-md5", sw::OptionBox::kMd5, false},
    {"--no-sha1", sw::OptionBox::kSha1, false},
    {"--no-crc32", sw::OptionBox::kCrc32, false},
    {"--lowercase", sw::OptionBox::kUpperCase, false},
    {"--sha256", sw::OptionBox::kSha256, true},
    {"--sha512", sw::OptionBox::kSha512, true},
};

int usageError(const char* message, const char* arg) {
  std::fprintf(stderr, "sumwarden-cli: %s%s\n%s", message, arg, kUsage);
  return 2;
}

// Stdout refused a write: the reason goes to stderr, except when the reader of a pipe has gone,
// which ends a console program without a word.
int writeFailed(const char* what, sw::SysError error) {
  if (!sw::isBrokenPipe(error)) {
    std::fprintf(stderr, "sumwarden-cli: cannot write %s: %s\n", what,
                 sw::systemErrorText(error).c_str());
  }
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  sw::initCodePage();
  sw::labels();
  sw::setBinaryStdout();

  std::array<bool, sw::kOptionBoxCount> options{true, true, true, true, true, true};
  sw::VerifyJob job;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      job.fileList.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      sw::SysError error = sw::writeStream(stdout, kUsage);
      if (error == 0) error = sw::flushStream(stdout);
      return error == 0 ? 0 : writeFailed("the usage text", error);
    }
    bool known = false;
    for (const Flag& f : kFlags) {
      if (arg == f.name) {
        options[static_cast<size_t>(f.box) - 1] = f.checks;
        known = true;
      }
    }
    if (!known) return usageError("unknown option ", argv[i]);
  }
  if (job.fileList.empty()) return usageError("no path given", "");

  static char reportBuffer[1 << 16];
  std::setvbuf(stdout, reportBuffer, _IOFBF, sizeof reportBuffer);
  sw::StopMark stop;
  sw::ConsoleWindow window(job, options, stdout, sw::stderrIsTerminal() ? stderr : nullptr, stop);
  sw::runVerifyJob(job, window, stop);
  window.finish();
  if (window.writeError() != 0) return writeFailed("the report", window.writeError());
  return job.unreadableEntries == 0 ? 0 : 1;
}

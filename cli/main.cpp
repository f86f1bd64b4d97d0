// sumwarden-cli: one run of the job over the paths on the command line, its report on stdout.
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "cli/check_mode.h"
#include "cli/console.h"
#include "cli/console_window.h"
#include "engine/labels.h"
#include "engine/verify_job.h"
#include "platform/code_page.h"
#include "platform/output_file.h"

namespace {

constexpr const char* kUsage =
    "usage: sumwarden-cli [--no-version] [--no-time] [--no-md5] [--no-sha1] [--no-crc32]\n"
    "                     [--lowercase] [--] PATH...\n"
    "Reports each file's name, path, size, modification time, version fields and its MD5,\n"
    "SHA-1 and CRC-32. Exit status: 0 when every file was read, 1 when some could not be\n"
    "read, 2 for a usage error, 3 when the report could not be written.\n"
    "\n"
    "usage: sumwarden-cli -c|--check [--quiet] [--] LIST...\n"
    "Verifies checksum lists (md5sum style, BSD tags, SFV): one line per entry, its name and\n"
    "whether the file matches, differs, is missing or cannot be read; --quiet leaves out the\n"
    "matches. Relative names are found in the list's folder. Exit status: 0 when every entry\n"
    "matched, 1 when some did not, 2 for a usage error or a list that cannot be read or holds\n"
    "no checksum line, 3 when the results could not be written.\n";

struct Flag {
  const char* name;
  sw::OptionBox box;
};
constexpr Flag kFlags[] = {
    {"--no-version", sw::OptionBox::kVersion}, {"--no-time", sw::OptionBox::kTime},
    {"--no-md5", sw::OptionBox::kMd5},         {"--no-sha1", sw::OptionBox::kSha1},
    {"--no-crc32", sw::OptionBox::kCrc32},     {"--lowercase", sw::OptionBox::kUpperCase},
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
  if (sw::asksForCheckMode(argc, argv)) return sw::runCheckMode(argc, argv, kUsage);

  std::array<bool, 6> options;
  options.fill(true);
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
        options[static_cast<size_t>(f.box) - 1] = false;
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

// sumwarden-cli: one run of the job over the paths on the command line, its report on stdout;
// or, with --format, a checksum list of those files.
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/arguments.h"
#include "cli/check_mode.h"
#include "cli/console.h"
#include "cli/console_progress.h"
#include "cli/console_window.h"
#include "cli/format_mode.h"
#include "engine/hashing/hash_ahead.h"
#include "engine/report/hashing_pass.h"
#include "engine/report/labels.h"
#include "engine/report/report_layout.h"
#include "engine/report/verify_job.h"
#include "platform/code_page.h"
#include "platform/input_file.h"
#include "platform/output_file.h"

namespace {

// Words after a first line's start, the lines broken before 92 columns and the later ones
// indented by indent.
std::string wrapped(std::string line, const std::vector<std::string>& words,
                    const std::string& indent) {
  std::string out;
  for (const std::string& word : words) {
    if (line.size() + word.size() > 92) {
      out += line + "\n";
      line = indent;
    }
    line += word;
  }
  return out + line;
}

// The usage text: the report's digest options and the list formats as the algorithm table
// (engine/hashing/digests.h) gives them, and the options of the signature lines.
std::string usageText() {
  std::vector<std::string> report = {" [--no-version]", " [--no-time]"}, startingOff, formats;
  for (const sw::DigestRow& row : sw::digestRows()) {
    if (!sw::hasReportLine(row)) continue;
    (sw::lineStartsOff(row.algorithm) ? startingOff : report)
        .push_back(std::string(" [") + row.consoleOption + "]");
  }
  report.insert(report.end(), startingOff.begin(), startingOff.end());
  report.push_back(std::string(" [") + sw::kSignatureLines.consoleOption + "]");
  report.push_back(" [--signature-roots=PEMFILE]");
  report.insert(report.end(), {" [--lowercase]", " [-r]", " [--]", " PATH..."});
  for (const sw::ListFormat format : sw::listFormats()) {
    // Appended, not "|" + name: GCC 12 at -O3 warns of an overlapping copy in that form.
    std::string item(formats.empty() ? "" : "|");
    item.append(sw::digestRow(format.algorithm).formatName);
    formats.push_back(std::move(item));
  }
  formats.insert(formats.end(), {" [-r]", " [--]", " PATH..."});
  const std::string indent(20, ' ');
  return wrapped("usage: sumwarden-cli", report, indent) + "\n" +
         wrapped("       sumwarden-cli --format=", formats, indent + "         ") + "\n" +
         "Reports each file's name, path, size, modification time, version fields and its MD5,\n"
         "SHA-1 and CRC-32 (and the other digests and a program's signatures when asked); or,\n"
         "with --format, writes a checksum list of the files in UTF-8, one line a file that could\n"
         "be read. A PATH of \"-\" is standard input, read as a file named \"-\".\n"
         "  --signature-roots=PEMFILE  the roots a signature's chain must end in (POSIX)\n"
         "  -r, --recursive  a folder stands for the files below it, in name order\n"
         "  --version        the program's version\n"
         "Exit status: 0 when every file was read, 1 when some could not be read, 2 for a usage\n"
         "error, 3 when the output could not be written.\n"
         "\n"
         "usage: sumwarden-cli -c|--check [--quiet] [--status] [-w|--warn] [--strict]\n"
         "                     [--ignore-missing] [--here] [--unlisted] [--] LIST...\n"
         "Verifies checksum lists (md5sum style, BSD tags, SFV; \"-\" is standard input): one\n"
         "line per entry, its name and whether the file matches, differs, is missing or cannot\n"
         "be read (and why).\n"
         "  --quiet           leaves out the matches\n"
         "  --status          no lines at all: the exit status tells\n"
         "  -w, --warn        a warning for each line that is no checksum line\n"
         "  --strict          such lines make the status 1\n"
         "  --ignore-missing  entries whose file is missing are passed over\n"
         "  --here            relative names from the current folder for every list\n"
         "  --unlisted        also the files below the list's folder that it does not name\n"
         "                    (NAME：未列出); with --strict they make the status 1\n"
         "Relative names are found in the list's folder (in the current folder for a list read\n"
         "from standard input or a pipe). Exit status: 0 when every entry matched, 1 when some\n"
         "did not, 2 for a usage error or a list that cannot be read or holds no checksum line,\n"
         "3 when the results could not be written.\n";
}

const std::string& usage() {
  static const std::string text = usageText();
  return text;
}

// The option boxes: the six described ones start checked, an option clears one; the boxes of the
// digest lines that start off start clear, an option checks one.
struct Flag {
  std::string name;
  sw::OptionBox box;
  bool checks;
};
std::vector<Flag> flags() {
  std::vector<Flag> all = {
      {"--no-version", sw::OptionBox::kVersion, false},
      {"--no-time", sw::OptionBox::kTime, false},
      {"--lowercase", sw::OptionBox::kUpperCase, false},
  };
  for (const sw::DigestRow& row : sw::digestRows()) {
    if (!sw::hasReportLine(row)) continue;
    all.push_back(
        {row.consoleOption, sw::digestBox(row.algorithm), sw::lineStartsOff(row.algorithm)});
  }
  all.push_back({sw::kSignatureLines.consoleOption, sw::kSignatureLines.box, true});
  return all;
}

constexpr std::string_view kFormatOption = "--format=";
constexpr std::string_view kRootsOption = "--signature-roots=";

struct CommandLine {
  std::array<bool, sw::kOptionBoxCount> options{true, true, true, true, true, true};
  bool reportOption = false;  // one of flags() was given
  std::optional<sw::ListFormat> format;
  bool recursive = false;
  bool help = false;
  sw::Text signatureRoots;
  std::vector<sw::NamedPath> paths;
};

int usageError(const char* message, const std::string& arg) {
  std::fprintf(stderr, "sumwarden-cli: %s%s\n%s", message, arg.c_str(), usage().c_str());
  return 2;
}

// An option not known: one line and where to read more, not the whole usage.
int unknownOption(const std::string& arg) {
  std::fprintf(stderr, "sumwarden-cli: unknown option %s\n%s", arg.c_str(), sw::kUsageHint);
  return 2;
}

#ifndef SW_VERSION
#define SW_VERSION "0.0.0"
#endif

// True when the arguments before a "--" hold --version, which answers whatever else is given.
bool asksForVersion(const std::vector<sw::NamedPath>& args) {
  for (const sw::NamedPath& a : args) {
    if (a.utf8 == "--") return false;
    if (a.utf8 == "--version") return true;
  }
  return false;
}

// Reads the arguments into cl; 0, or the exit status of a usage error.
int parse(const std::vector<sw::NamedPath>& args, CommandLine& cl) {
  bool optionsEnded = false;
  for (const sw::NamedPath& a : args) {
    const std::string_view arg = a.utf8;
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      cl.paths.push_back(a);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      cl.help = true;
      return 0;
    } else if (arg == "-r" || arg == "--recursive") {
      cl.recursive = true;
    } else if (arg.starts_with(kRootsOption)) {
      cl.signatureRoots = a.path.substr(kRootsOption.size());
      cl.options[static_cast<size_t>(sw::kSignatureLines.box) - 1] = true;
      cl.reportOption = true;
    } else if (arg.starts_with(kFormatOption)) {
      cl.format = sw::listFormatNamed(arg.substr(kFormatOption.size()));
      if (!cl.format) return usageError("unknown list format ", a.path);
    } else {
      static const std::vector<Flag> all = flags();
      const auto flag =
          std::find_if(all.begin(), all.end(), [&](const Flag& f) { return arg == f.name; });
      if (flag == all.end()) return unknownOption(a.path);
      cl.options[static_cast<size_t>(flag->box) - 1] = flag->checks;
      cl.reportOption = true;
    }
  }
  if (cl.paths.empty()) return usageError("no path given", "");
  if (cl.format && cl.reportOption)
    return usageError("the report's options do not go with --format", "");
  return 0;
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

int writeReport(const CommandLine& cl, std::vector<sw::NamedPath> files, int problems) {
  sw::VerifyJob job;
  // Each file opens by its UTF-8 form where it has one, as in the window: on Windows a name the
  // code page cannot hold then opens also where the volume makes no short names.
  const bool utf8 = std::all_of(files.begin(), files.end(),
                                [](const sw::NamedPath& f) { return !f.utf8.empty(); });
  for (const sw::NamedPath& f : files) {
    job.fileList.push_back(f.path);
    if (utf8) job.fileListUtf8.push_back(f.utf8);
  }
  job.signatureTrust.rootsFile = cl.signatureRoots;
  sw::StopMark stop;
  sw::ConsoleWindow window(job, cl.options, stdout, sw::stderrIsTerminal() ? stderr : nullptr,
                           stop);
  // The boxes stay as the options set them: the entries can be hashed before their blocks.
  sw::HashAhead ahead(std::move(files), sw::checkedDigests(window), stop);
  sw::runVerifyJob(job, window, stop, &ahead);
  window.finish();
  if (window.writeError() != 0) return writeFailed("the report", window.writeError());
  return job.unreadableEntries == 0 && problems == 0 ? 0 : 1;
}

int writeList(sw::ListFormat format, const std::vector<sw::NamedPath>& files, int problems) {
  const sw::ListOutcome outcome = sw::writeChecksumList(format, files, stdout, sw::kBatchThreads,
                                                        sw::stderrIsTerminal() ? stderr : nullptr);
  if (outcome.writeError != 0) return writeFailed("the list", outcome.writeError);
  return outcome.unwritten == 0 && problems == 0 ? 0 : 1;
}

// Ctrl-C: the lines decided so far are written, the progress line erased (the process then
// ends with status 130).
void writeWhatIsDecided() {
  sw::ConsoleProgress::eraseActive();
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread starts: the threads must leave the signal to the one that takes it.
  sw::onInterrupt(writeWhatIsDecided);
  sw::initCodePage();
  sw::labels();
  sw::setBinaryStdout();
  const std::vector<sw::NamedPath> args = sw::commandArguments(argc, argv);
  if (asksForVersion(args)) {
    sw::SysError error = sw::writeStream(stdout, "sumwarden-cli (Sumwarden) " SW_VERSION "\n");
    if (error == 0) error = sw::flushStream(stdout);
    return error == 0 ? 0 : writeFailed("the version", error);
  }
  if (sw::asksForCheckMode(args)) return sw::runCheckMode(args, usage().c_str());

  CommandLine cl;
  if (const int status = parse(args, cl); status != 0) return status;
  if (cl.help) {
    sw::SysError error = sw::writeStream(stdout, usage());
    if (error == 0) error = sw::flushStream(stdout);
    return error == 0 ? 0 : writeFailed("the usage text", error);
  }

  static char outputBuffer[1 << 16];
  std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  // As coreutils' tools read it: "-" is standard input, hashed as a file of that name.
  sw::nameStandardInput("-");
  int problems = 0;
  std::vector<sw::NamedPath> files = sw::filesToRead(cl.paths, cl.recursive, &problems);
  if (cl.format) return writeList(*cl.format, files, problems);
  return writeReport(cl, std::move(files), problems);
}

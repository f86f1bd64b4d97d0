/*
 * Runs a program for tests through the POSIX shell: each environment entry and argument is
 * single-quoted and passed through env, standard output is captured in a temporary file and read
 * back, and standard error goes to the given file or is discarded.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "tests/run_command.h"
#include "tests/test_support.h"

namespace sw::test {
namespace {

// Appends s to cmd, quoted for the shell. (Appending, not "x" + quote(s): GCC 12 at -O3 warns
// of an overlapping copy in that form that cannot happen.)
void appendQuoted(std::string& cmd, const std::string& s) {
  cmd += '\'';
  for (char c : s) {
    // A quote cannot appear inside single quotes, so it closes the quote, adds an escaped one and
    // reopens: it's becomes 'it'\''s'.
    if (c == '\'') {
      cmd += "'\\''";
    } else {
      cmd += c;
    }
  }
  cmd += '\'';
}

void appendWord(std::string& cmd, const std::string& s) {
  cmd += ' ';
  appendQuoted(cmd, s);
}

}  // namespace

std::string siblingProgram(const std::string& baseName) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
  // When readlink fails, rfind gives npos and npos + 1 wraps to 0, leaving just the base name.
  dir = dir.substr(0, dir.rfind('/') + 1);
  return dir + baseName;
}

CommandResult runCommand(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env,
                         const std::string& errFile) {
  TempDir dir;
  const std::string outFile = dir.text("out");
  std::string cmd = "env";
  for (const auto& [k, v] : env) appendWord(cmd, k + "=" + v);
  appendWord(cmd, program);
  for (const std::string& a : args) appendWord(cmd, a);
  cmd += " >";
  appendQuoted(cmd, outFile);
  cmd += " 2>";
  appendQuoted(cmd, errFile.empty() ? "/dev/null" : errFile);
  CommandResult r;
  const int status = std::system(cmd.c_str());
  // A child ended by a signal reports -1.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = readFile(outFile);
  return r;
}

}  // namespace sw::test

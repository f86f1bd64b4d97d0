#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "tests/run_command.h"
#include "tests/test_support.h"

namespace sw::test {
namespace {

// Appends s to cmd in double quotes. (Appending, not "x" + quote(s): GCC 12 at -O3 warns of an
// overlapping copy in that form that cannot happen.)
void appendQuoted(std::string& cmd, const std::string& s) {
  cmd += '"';
  cmd += s;
  cmd += '"';
}

}  // namespace

std::string siblingProgram(const std::string& baseName) {
  char self[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
  std::string dir(self, n);
  dir = dir.substr(0, dir.rfind('\\') + 1);
  return dir + baseName + ".exe";
}

CommandResult runCommand(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env,
                         const std::string& errFile) {
  TempDir dir;
  const std::string outFile = dir.text("out");
  for (const auto& [k, v] : env) _putenv((k + "=" + v).c_str());
  // cmd.exe strips one pair of quotes around the whole line.
  std::string cmd = "\"";
  appendQuoted(cmd, program);
  for (const std::string& a : args) {
    cmd += ' ';
    appendQuoted(cmd, a);
  }
  cmd += " >";
  appendQuoted(cmd, outFile);
  cmd += " 2>";
  appendQuoted(cmd, errFile.empty() ? "NUL" : errFile);
  cmd += '"';
  CommandResult r;
  r.exitCode = std::system(cmd.c_str());
  for (const auto& [k, v] : env) _putenv((k + "=").c_str());
  r.out = readFile(outFile);
  return r;
}

}  // namespace sw::test

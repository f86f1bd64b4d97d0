// sumwarden-cli.exe and names the ANSI code page cannot hold: the command line is read as wide
// text, so such a name still opens and reaches a list whole, in UTF-8 with "\" separators and
// CR LF line ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/file_handle.h"
#include "platform/win32_paths.h"
#include "tests/run_command.h"
#include "tests/test_support.h"

namespace sw {
namespace {

bool writeWide(const std::wstring& path, std::string_view bytes) {
  const FileHandle file(reinterpret_cast<intptr_t>(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)));
  DWORD n = 0;
  return file &&
         WriteFile(reinterpret_cast<HANDLE>(file.get()), bytes.data(),
                   static_cast<DWORD>(bytes.size()), &n, nullptr) &&
         n == bytes.size();
}

struct WideRun {
  DWORD exitCode = 0;
  std::string out;
};

// Runs the program in the folder with a wide command line; its stdout and stderr go to a file
// there that is read back.
WideRun runWide(const test::TempDir& dir, const std::wstring& arguments) {
  const std::wstring folder = dir.path().wstring();
  const std::wstring outPath = folder + L"\\stdout";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  WideRun run;
  {
    const FileHandle out(reinterpret_cast<intptr_t>(CreateFileW(
        outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr)));
    if (!out) return run;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = reinterpret_cast<HANDLE>(out.get());
    startup.hStdError = reinterpret_cast<HANDLE>(out.get());
    std::wstring commandLine =
        L"\"" + wideFromAnsi(test::siblingProgram("sumwarden-cli")) + L"\" " + arguments;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
      return run;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  run.out = test::readFile(dir.text("stdout"));
  return run;
}

TEST(CliWideNamesTest, ANameTheCodePageLacksIsListedWhole) {
  test::TempDir dir;
  const std::wstring folder = dir.path().wstring();
  // 名 is in GBK; ñ and the emoji are not.
  const std::wstring name = L"\u540D\u00F1\U0001F600 x.txt";
  ASSERT_TRUE(CreateDirectoryW((folder + L"\\sub").c_str(), nullptr));
  ASSERT_TRUE(writeWide(folder + L"\\sub\\" + name, "123456789"));
  const std::string utf8Name = "名ñ😀 x.txt";

  const WideRun given = runWide(dir, L"--format=sha256sum \"sub/" + name + L"\"");
  EXPECT_EQ(given.exitCode, 0u) << given.out;
  EXPECT_EQ(given.out, "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225  sub\\" +
                           utf8Name + "\r\n");

  const WideRun below = runWide(dir, L"--format=sfv -r sub");
  EXPECT_EQ(below.exitCode, 0u) << below.out;
  EXPECT_EQ(below.out.substr(below.out.find("\r\n") + 2), "sub\\" + utf8Name + " CBF43926\r\n");
}

// Ctrl-Break (as Ctrl-C and closing the console) reaches the program's console control handler:
// a run waiting for standard input, a pipe that never ends, stops at once with status 130, and
// the line of a file decided before it is written, though stdout is a file that buffers it.
TEST(CliConsoleTest, CtrlBreakEndsTheRunWithStatus130) {
  // The event goes to the processes of a console: the test's own, or one made for it.
  if (GetConsoleWindow() == nullptr) AllocConsole();
  test::TempDir dir;
  const std::wstring folder = dir.path().wstring();
  ASSERT_TRUE(writeWide(folder + L"\\a.txt", "abc"));
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
  const FileHandle input(reinterpret_cast<intptr_t>(readEnd));
  FileHandle feed(reinterpret_cast<intptr_t>(writeEnd));
  SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
  const FileHandle out(reinterpret_cast<intptr_t>(
      CreateFileW((folder + L"\\stdout").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                  CREATE_ALWAYS, 0, nullptr)));
  ASSERT_TRUE(out);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = readEnd;
  startup.hStdOutput = reinterpret_cast<HANDLE>(out.get());
  startup.hStdError = reinterpret_cast<HANDLE>(out.get());
  std::wstring commandLine =
      L"\"" + wideFromAnsi(test::siblingProgram("sumwarden-cli")) + L"\" --format=md5sum a.txt -";
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                             CREATE_NEW_PROCESS_GROUP, nullptr, folder.c_str(), &startup,
                             &process));
  const FileHandle thread(reinterpret_cast<intptr_t>(process.hThread));
  const FileHandle child(reinterpret_cast<intptr_t>(process.hProcess));
  // The program reads standard input once a.txt has been given out: a byte taken from the pipe
  // says it is there. Until then it is still starting.
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(writeEnd, "x", 1, &written, nullptr));
  for (int i = 0; i < 600; ++i) {
    DWORD waiting = 1;
    if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0) break;
    Sleep(50);
  }
  if (!GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, process.dwProcessId)) {
    // Wine 8 refuses the event here; the program then ends with its standard input.
    const DWORD error = GetLastError();
    feed.reset();
    WaitForSingleObject(process.hProcess, 60000);
    GTEST_SKIP() << "the system sends no console events here (error " << error << ")";
  }
  ASSERT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  EXPECT_EQ(status, 130u);
  EXPECT_EQ(test::readFile(dir.text("stdout")), "900150983cd24fb0d6963f7d28e17f72  a.txt\r\n");
}

}  // namespace
}  // namespace sw

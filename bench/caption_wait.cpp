// Times sumwarden.exe over files given on its command line, as a user starts it: runs PROGRAM
// in FOLDER with the names of every file there (in name order) as its arguments, and waits until
// its main window's caption says that they have all been verified ("Sumwarden - 已校验N个文件").
// Prints the seconds from the start of the process to then, and to the moment its window was
// first seen; then closes the window and waits for the program to end.
//
// Usage: caption_wait FOLDER PROGRAM
// Output, one per line: "seconds <s>", "seconds_to_window <s>", "files <n>",
// "command_line_chars <n>".
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/report/labels.h"
#include "platform/code_page.h"
#include "platform/win32_command_line.h"
#include "platform/win32_handles.h"

namespace {

constexpr char kWindowClass[] = "SumwardenMainWindow";
constexpr size_t kCommandLineLimit = 32767;  // characters, the ending NUL included
constexpr auto kLongestRun = std::chrono::minutes(30);

// A process or thread that CreateProcess gave.
using KernelObject = sw::UniqueHandle<sw::NullMeansNoneTraits<HANDLE, &CloseHandle>>;

std::vector<std::wstring> fileNamesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  const sw::FindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
  if (!search) return names;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.push_back(found.cFileName);
  } while (FindNextFileW(search.get(), &found));
  std::sort(names.begin(), names.end());
  return names;
}

std::wstring quotedIfNeeded(const std::wstring& argument) {
  return argument.find(L' ') == std::wstring::npos ? argument : L"\"" + argument + L"\"";
}

struct Search {
  DWORD process;
  HWND found = nullptr;
};

// The main window of the process, once it has one.
HWND mainWindowOf(DWORD process) {
  Search search{process};
  EnumWindows(
      [](HWND window, LPARAM lParam) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(lParam);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        char name[64] = {};
        GetClassNameA(window, name, sizeof name);
        if (owner != s.process || std::string(name) != kWindowClass) return TRUE;
        s.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

sw::Text captionOf(HWND window) {
  char text[256];
  return sw::Text(text, static_cast<size_t>(GetWindowTextA(window, text, sizeof text)));
}

}  // namespace

int main() {
  const std::optional<std::vector<std::wstring>> arguments =
      sw::splitCommandLine(GetCommandLineW());
  if (!arguments || arguments->size() != 2) {
    std::fprintf(stderr, "usage: caption_wait FOLDER PROGRAM\n");
    return 2;
  }
  const std::wstring folder = (*arguments)[0], program = (*arguments)[1];
  sw::initCodePage();
  sw::labels();

  const std::vector<std::wstring> names = fileNamesIn(folder);
  std::wstring commandLine = quotedIfNeeded(program);
  for (const std::wstring& name : names) commandLine += L" " + quotedIfNeeded(name);
  if (commandLine.size() + 1 > kCommandLineLimit) {
    std::fprintf(stderr,
                 "caption_wait: the command line would take %zu characters, more than %zu\n",
                 commandLine.size() + 1, kCommandLineLimit);
    return 2;
  }
  const sw::Text done = sw::captionAfterRuns(static_cast<int32_t>(names.size()));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  const auto start = std::chrono::steady_clock::now();
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &started)) {
    std::fprintf(stderr, "caption_wait: the program could not be started (error %lu)\n",
                 GetLastError());
    return 1;
  }
  const KernelObject process(started.hProcess), thread(started.hThread);
  HWND window = nullptr;
  std::chrono::duration<double> toWindow{};
  bool verified = false;
  while (std::chrono::steady_clock::now() - start < kLongestRun) {
    if (window == nullptr) {
      window = mainWindowOf(started.dwProcessId);
      toWindow = std::chrono::steady_clock::now() - start;
    }
    if (window != nullptr && captionOf(window) == done) {
      verified = true;
      break;
    }
    if (WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

  if (window != nullptr) PostMessageA(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.get(), 10000) != WAIT_OBJECT_0)
    TerminateProcess(process.get(), 1);
  if (!verified) {
    std::fprintf(stderr, "caption_wait: the caption never said that %zu files were verified\n",
                 names.size());
    return 1;
  }
  std::printf("seconds %.6f\nseconds_to_window %.6f\nfiles %zu\ncommand_line_chars %zu\n",
              took.count(), toWindow.count(), names.size(), commandLine.size() + 1);
  std::fflush(stdout);
  return 0;
}

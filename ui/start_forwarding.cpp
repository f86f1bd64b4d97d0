#include "ui/start_forwarding.h"

#include <sddl.h>

#include <optional>

#include "intake/command_line_win32.h"
#include "intake/forwarded_start.h"
#include "platform/win32_paths.h"
#include "ui/window_messages.h"

namespace sw {
namespace {

constexpr wchar_t kMainWindowClass[] = L"SumwardenMainWindow";
// The part of kAnswerWait that a window's answer may take to come back: a window that gets the
// message later than this refuses it.
constexpr UINT kAnswerTravel = 300;

// The user a process runs as, as a copy of its token's user record.
std::optional<std::vector<uint8_t>> userOf(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return std::nullopt;
  const KernelObject owned(token);
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<uint8_t> user(size);
  if (size == 0 || !GetTokenInformation(token, TokenUser, user.data(), size, &size)) {
    return std::nullopt;
  }
  return user;
}

PSID sidOf(std::vector<uint8_t>& user) {
  return reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
}

// True when the window belongs to a process of this user in this session.
bool ofThisUserAndSession(HWND window, std::vector<uint8_t>& me) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  DWORD session = 0, mySession = 0;
  if (!ProcessIdToSessionId(process, &session) ||
      !ProcessIdToSessionId(GetCurrentProcessId(), &mySession) || session != mySession) {
    return false;
  }
  const KernelObject other(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
  if (!other) return false;
  std::optional<std::vector<uint8_t>> user = userOf(other.get());
  return user && EqualSid(sidOf(*user), sidOf(me));
}

// The main windows of the program that this process may hand paths to, frontmost first.
std::vector<HWND> openMainWindows() {
  struct Search {
    std::vector<uint8_t> me;
    std::vector<HWND> found;
  } search;
  std::optional<std::vector<uint8_t>> me = userOf(GetCurrentProcess());
  if (!me) return {};
  search.me = std::move(*me);
  EnumWindows(
      [](HWND window, LPARAM lParam) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(lParam);
        wchar_t name[64];
        if (GetClassNameW(window, name, 64) > 0 && std::wstring(name) == kMainWindowClass &&
            ofThisUserAndSession(window, s.me)) {
          s.found.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The mutex's name: one per user in the session.
std::wstring lockName() {
  std::wstring name = L"Local\\Sumwarden.Start";
  std::optional<std::vector<uint8_t>> me = userOf(GetCurrentProcess());
  wchar_t* sid = nullptr;
  if (me && ConvertSidToStringSidW(sidOf(*me), &sid)) {
    const LocalMemory owned(sid);
    name += L".";
    name += sid;
  }
  return name;
}

bool offer(HWND window, const std::vector<uint8_t>& message) {
  COPYDATASTRUCT data{};
  data.dwData = kCopyDataForwardedStart;
  data.cbData = static_cast<DWORD>(message.size());
  data.lpData = const_cast<uint8_t*>(message.data());
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  AllowSetForegroundWindow(process);  // so that the window that takes them may come in front
  DWORD_PTR answer = 0;
  const LRESULT sent = SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                           SMTO_BLOCK | SMTO_ABORTIFHUNG, kAnswerWait, &answer);
  return sent != 0 && answer == 1;
}

}  // namespace

StartLock takeStartLock() {
  StartLock lock;
  lock.mutex.reset(CreateMutexW(nullptr, FALSE, lockName().c_str()));
  if (!lock.mutex) return lock;
  const DWORD waited = WaitForSingleObject(lock.mutex.get(), kLockWait);
  // An abandoned lock (its holder ended without releasing it) is ours as well.
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) lock.held.reset(lock.mutex.get());
  return lock;
}

bool forwardToOpenWindow(const std::vector<std::wstring>& arguments) {
  if (arguments.empty()) return false;
  ForwardedStart start;
  start.kind = arguments.size() == 1 && looksLikeListPath(arguments[0])
                   ? ForwardedStart::Kind::kList
                   : ForwardedStart::Kind::kRun;
  for (const std::wstring& argument : arguments) {
    const std::wstring full = fullPathOf(argument);
    start.paths.emplace_back(full.begin(), full.end());
  }
  for (HWND window : openMainWindows()) {
    start.deadline = GetTickCount64() + kAnswerWait - kAnswerTravel;
    if (offer(window, encodeForwardedStart(start))) return true;
  }
  return false;
}

}  // namespace sw

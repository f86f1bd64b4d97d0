// The main window's system-menu items besides verifying lists: comparing a checksum with the
// report, writing a checksum list of the last run, and the checkable items that add the digest
// lines that start off (one for each such row of the algorithm table) and a program's signature
// lines, and turn dropped folders into the files below them.
#include <algorithm>
#include <chrono>

#include "base/utf.h"
#include "engine/lists/checksum_compare.h"
#include "engine/lists/list_of_run.h"
#include "engine/report/report_layout.h"
#include "platform/code_page.h"
#include "platform/output_file.h"
#include "platform/win32_paths.h"
#include "ui/clipboard.h"
#include "ui/main_window.h"
#include "ui/window_messages.h"

namespace sw {
namespace {

// Commands of the system menu: below 0xF000, the low four bits clear.
constexpr UINT kCompareCommand = 0x0A20;
constexpr UINT kWriteListCommand = 0x0A30;
constexpr UINT kExpandFoldersCommand = 0x0A60;
// The items of the digest lines that start off: 0x0B00, 0x0B10, ... in the order of the rows.
constexpr UINT kFirstDigestCommand = 0x0B00;
constexpr UINT kCommandStep = 0x10;
// The last algorithm whose item stands in the system menu itself; those after it are in the
// submenu 更多校验算法.
constexpr DigestAlgorithm kLastItemOfItsOwn = DigestAlgorithm::kSha512;

UINT digestCommand(DigestAlgorithm algorithm) {
  return kFirstDigestCommand +
         (static_cast<UINT>(digestBox(algorithm)) - static_cast<UINT>(OptionBox::kUpperCase) - 1) *
             kCommandStep;
}
// The item of the signature lines (kSignatureLines), apart from the digests' range.
constexpr UINT kSignatureCommand = 0x0A70;

std::wstring trimmed(const std::wstring& text) {
  constexpr const wchar_t* kBlanks = L" \t\r\n";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The counts of kMsgListWritten's lParam.
LPARAM listCounts(const ListOfRunOutcome& outcome) {
  const auto word = [](size_t n) { return static_cast<WORD>(std::min<size_t>(n, 0xFFFF)); };
  return MAKELPARAM(word(outcome.listed), word(outcome.leftOut));
}

// "8、32、40、64 或 128": the numbers of digits a checksum may have, in UTF-8.
std::string digitCountsText() {
  const std::span<const size_t> counts = checksumDigitCounts();
  std::string text;
  for (size_t k = 0; k < counts.size(); ++k) {
    if (k > 0) text += k + 1 == counts.size() ? " 或 " : "、";
    text += std::to_string(counts[k]);
  }
  return text;
}

}  // namespace

bool MainWindow::menuOptionChecked(OptionBox box) const {
  return static_cast<int>(box) > static_cast<int>(OptionBox::kUpperCase) && boxes_->checked(box);
}

void MainWindow::addMenuItems() {
  const HMENU menu = GetSystemMenu(hwnd_, FALSE);
  AppendMenuA(menu, MF_STRING, kCompareCommand, fromUtf8("比对校验值(&C)...").c_str());
  AppendMenuA(menu, MF_STRING, kWriteListCommand, fromUtf8("生成校验和文件(&G)...").c_str());
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  // SHA256 and SHA512 keep their places; the newer algorithms' items go into a submenu, whose
  // items CheckMenuItem finds by their commands as it finds the others.
  const HMENU more = CreatePopupMenu();
  for (const DigestRow& row : digestRows()) {
    if (!lineStartsOff(row.algorithm)) continue;
    const bool newer = static_cast<int>(row.algorithm) > static_cast<int>(kLastItemOfItsOwn);
    AppendMenuA(newer ? more : menu, MF_STRING | MF_UNCHECKED, digestCommand(row.algorithm),
                row.name);
  }
  AppendMenuA(menu, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(more),
              fromUtf8("更多校验算法(&A)").c_str());
  AppendMenuA(menu, MF_STRING | MF_UNCHECKED, kSignatureCommand,
              fromUtf8(kSignatureLines.name).c_str());
  AppendMenuA(menu, MF_STRING | MF_UNCHECKED, kExpandFoldersCommand,
              fromUtf8("展开文件夹").c_str());
}

bool MainWindow::onMenuCommand(WPARAM command) {
  switch (command & 0xFFF0) {
    case kCompareCommand:
      compareChecksum();
      return true;
    case kWriteListCommand:
      writeChecksumList();
      return true;
    case kSignatureCommand:
      toggleMenuBox(kSignatureLines.box, kSignatureCommand);
      return true;
    case kExpandFoldersCommand:
      toggleMenuOption(expandFolders_, kExpandFoldersCommand);
      return true;
    default:
      break;
  }
  for (const DigestRow& row : digestRows()) {
    if (lineStartsOff(row.algorithm) && (command & 0xFFF0) == digestCommand(row.algorithm)) {
      toggleMenuBox(digestBox(row.algorithm), digestCommand(row.algorithm));
      return true;
    }
  }
  return false;
}

// A list is written as a run of its own: not while a run goes on, as Save is not. A checksum is
// compared with the values of the last run, which are the worker's until it has ended.
void MainWindow::onMenuShown(HMENU menu) {
  if (menu != GetSystemMenu(hwnd_, FALSE)) return;
  const UINT state = MF_BYCOMMAND | (worker_->running() ? MF_GRAYED : MF_ENABLED);
  EnableMenuItem(menu, kWriteListCommand, state);
  EnableMenuItem(menu, kCompareCommand, state);
}

void MainWindow::toggleMenuOption(std::atomic<bool>& option, UINT command) {
  const bool checked = !option.load();
  option.store(checked);
  CheckMenuItem(GetSystemMenu(hwnd_, FALSE), command,
                MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// A run asks the items of the digest lines and of the signature lines when it needs them, as it
// asks the option boxes: their states are kept with the boxes' in the mirror that the worker
// reads.
void MainWindow::toggleMenuBox(OptionBox box, UINT command) {
  const bool checked = !boxes_->checked(box);
  boxes_->set(box, checked);
  CheckMenuItem(GetSystemMenu(hwnd_, FALSE), command,
                MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// The box starts with the clipboard's text when that is one checksum, so that a checksum copied
// from a download page needs only OK.
void MainWindow::compareChecksum() {
  const std::wstring pasted = trimmed(unicodeTextOnClipboard(hwnd_));
  const std::wstring initial = pastedChecksum(utf8Of(pasted)) ? pasted : std::wstring();
  if (const std::optional<std::wstring> typed = seams_.askChecksum(hwnd_, initial)) {
    const Text title = fromUtf8("比对校验值");
    const std::optional<std::string> digits = pastedChecksum(utf8Of(*typed));
    if (!digits) {
      seams_.messageBox(hwnd_,
                        fromUtf8("这不是校验值：请输入 " + digitCountsText() + " 位十六进制数字。"),
                        title, MB_OK | MB_ICONWARNING);
    } else if (const std::optional<ReportMatch> match = findInLastRun(*digits)) {
      selectReportLine(match->line);
      seams_.messageBox(hwnd_,
                        fromUtf8("一致：") + match->fileName + fromUtf8(" 的 ") +
                            digestRow(match->algorithm).name,
                        title, MB_OK | MB_ICONINFORMATION);
    } else {
      seams_.messageBox(hwnd_, fromUtf8("不一致：报告中没有这个校验值"), title,
                        MB_OK | MB_ICONWARNING);
    }
  }
  focusReport();
}

// The last run's values: a worker that has been stopped and has not yet ended may still be
// adding to them, and then none is found.
std::optional<ReportMatch> MainWindow::findInLastRun(std::string_view digits) const {
  if (!worker_->waitForEnd(std::chrono::milliseconds(0))) return std::nullopt;
  const Text report = report_->text();
  if (std::optional<ReportMatch> match =
          findChecksumInRun(report, job_->readEntries, job_->reportLinesOfRun, digits)) {
    return match;
  }
  // The earlier runs, the newest first. The report only grows between 清除es, so a run's lines
  // lie before every line break appended since it was kept.
  const size_t lines = lineBreaksIn(report);
  for (auto run = earlierRuns_.rbegin(); run != earlierRuns_.rend(); ++run) {
    if (run->reportLines > lines) continue;
    const size_t linesSinceRunStart = lines - run->reportLines + run->linesOfRun;
    if (std::optional<ReportMatch> match =
            findChecksumInRun(report, run->entries, linesSinceRunStart, digits)) {
      return match;
    }
  }
  return std::nullopt;
}

void MainWindow::keepLastRunForCompare() {
  if (!worker_->waitForEnd(std::chrono::milliseconds(0)) || job_->readEntries.empty()) return;
  earlierRuns_.push_back(
      {job_->readEntries, lineBreaksIn(report_->text()), job_->reportLinesOfRun});
}

// Selects the line (counted from 0) in the report box, in the box's own positions, and scrolls
// it into view from its start: the caret goes to the start of the selection.
void MainWindow::selectReportLine(size_t line) {
  const HWND box = report_->edit();
  const LRESULT start = SendMessageA(box, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
  if (start < 0) return;
  const LRESULT length = SendMessageA(box, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
  SendMessageA(box, EM_SETSEL, static_cast<WPARAM>(start + length), start);
  SendMessageA(box, EM_SCROLLCARET, 0, 0);
}

// The entries of the last run are the worker's until it has ended: a run that has ended with
// none is told at once; otherwise the list's own run finds out, and says so when it ends.
void MainWindow::writeChecksumList() {
  if (worker_->running()) {
    focusReport();
    return;
  }
  if (worker_->waitForEnd(std::chrono::milliseconds(0)) && job_->readEntries.empty()) {
    onListWritten(0, 0);
    return;
  }
  Text fileName = listFileName_;
  ListFormat format = listFormat_;
  if (seams_.chooseListFile(hwnd_, fileName, format)) {
    listFileName_ = fileName;
    listFormat_ = format;
    // A name with a list's extension (or such as SHA256SUMS) says which list it is.
    const ListOfRunRequest request{listFormatOfFileName(fileName).value_or(format), fileName};
    const HWND window = hwnd_;
    worker_->startRun([request, window](VerifyJob& job, WindowOps& ops, const StopMark& stop) {
      const ListOfRunOutcome outcome = writeListOfRun(job, ops, stop, request);
      if (!outcome.stopped) {
        PostMessageA(window, kMsgListWritten, outcome.writeError, listCounts(outcome));
      }
    });
  }
  focusReport();
}

// Says what went wrong; a list written with every entry says nothing, as Save does.
void MainWindow::onListWritten(WPARAM error, LPARAM counts) {
  const size_t listed = LOWORD(counts), leftOut = HIWORD(counts);
  Text text;
  UINT icon = MB_ICONWARNING;
  if (error != 0) {
    text = fromUtf8("校验和文件没有写入。无法写入文件：\r\n") + listFileName_ + "\r\n\r\n" +
           systemErrorText(static_cast<SysError>(error));
    icon = MB_ICONERROR;
  } else if (listed == 0 && leftOut == 0) {
    text = fromUtf8("没有可写入的文件：上一次校验中没有完整读取的文件。");
    icon = MB_ICONINFORMATION;
  } else if (listed == 0) {
    text = fromUtf8("校验和文件没有写入：") + integerToText(static_cast<int64_t>(leftOut)) +
           fromUtf8("个文件现在无法读取，或这种格式不能写下它们的名称。");
  } else if (leftOut > 0) {
    text = fromUtf8("校验和文件已写入，但其中缺少") + integerToText(static_cast<int64_t>(leftOut)) +
           fromUtf8("个文件：它们现在无法读取，或这种格式不能写下它们的名称。");
  }
  if (!text.empty()) seams_.messageBox(hwnd_, text, fromUtf8("生成校验和文件"), MB_OK | icon);
  focusReport();
}

}  // namespace sw

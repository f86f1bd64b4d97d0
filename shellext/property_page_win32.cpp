/*
 * Builds the checksum page that the DLL adds to a file's Properties sheet. createChecksumPage
 * packs the selection and an activation context into a PageData, which pageCallback frees at
 * PSPCB_RELEASE. pageProcedure makes a ChecksumPage at WM_INITDIALOG and deletes it at WM_DESTROY
 * or when an exception escapes. The page runs a PageRun on a module thread, and a 100 ms timer
 * drains its entries and results into list rows, moves the bar and re-checks the compare box.
 * Choosing algorithms, expanding folders or saving a list that needs a new digest stops the run
 * and starts a new one.
 */
#include "shellext/property_page_win32.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "base/hex.h"
#include "base/utf.h"
#include "engine/lists/checksum_compare.h"
#include "engine/lists/list_write.h"
#include "engine/report/signature_lines.h"
#include "platform/code_page.h"
#include "platform/list_style.h"
#include "platform/output_file.h"
#include "platform/paths.h"
#include "platform/win32_handles.h"
#include "platform/win32_paths.h"
#include "shellext/module_win32.h"
#include "shellext/page_ids.h"
#include "shellext/page_run.h"
#include "ui/clipboard.h"
#include "ui/save_dialog.h"

namespace sw {
namespace {

// The only timer the page sets; WM_TIMER checks this id before it ticks.
constexpr UINT_PTR kTimer = 1;
constexpr UINT kTimerPeriod = 100;  // ms
// The background of the row that holds the compared checksum.
constexpr COLORREF kMatchColour = RGB(0x90, 0xEE, 0x90);

// The comctl32 v6 context made from the DLL's own manifest, so that the page looks as the
// system's dialogs do whatever the host's manifest says.
struct ActivationContextTraits {
  using Handle = HANDLE;
  // CreateActCtxW reports failure with INVALID_HANDLE_VALUE rather than null, so that value means
  // there is no context.
  static Handle invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void close(Handle context) noexcept { ReleaseActCtx(context); }
};
using ActivationContext = UniqueHandle<ActivationContextTraits>;

ActivationContext dllActivationContext() {
  wchar_t path[MAX_PATH * 2] = {};
  const DWORD length = GetModuleFileNameW(shellModule(), path, static_cast<DWORD>(std::size(path)));
  // A length of 0 is a failure, and a length that fills the whole buffer means the name was cut
  // short. Either way the page goes without the context.
  if (length == 0 || length >= std::size(path)) return {};
  ACTCTXW context = {};
  context.cbSize = sizeof(context);
  context.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
  context.lpSource = path;
  context.hModule = shellModule();
  context.lpResourceName = MAKEINTRESOURCEW(2);  // ISOLATIONAWARE_MANIFEST_RESOURCE_ID
  return ActivationContext(CreateActCtxW(&context));
}

// What the sheet's page owns: made by createChecksumPage, freed at PSPCB_RELEASE.
struct PageData {
  // The count keeps the host from unloading the DLL while the sheet still holds this data.
  PageData() { countObjectIn(); }
  ~PageData() { countObjectOut(); }
  PageData(const PageData&) = delete;
  PageData& operator=(const PageData&) = delete;

  std::vector<NamedPath> selection;
  ActivationContext context;
};

std::wstring windowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // One more character leaves room for the terminator that GetWindowTextW writes. The string is
  // then cut to the count copied, so a failed read gives an empty text.
  std::wstring text(static_cast<size_t>(std::max(length, 0)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// A value as the page and the copied lines show it: the report's upper-case digits.
std::string shownValue(DigestAlgorithm algorithm, const Bytes& value) {
  std::string text = digestRow(algorithm).text(value);
  for (char& c : text) c = upperAsciiChar(c);
  return text;
}

std::wstring speedText(int64_t bytes, ULONGLONG milliseconds) {
  wchar_t text[64] = {};
  // The time is taken as at least 1 ms, so a run that ends at once never divides by zero. For
  // example, 10485760 bytes in 2000 ms shows 5.0 MB/s.
  const double seconds = std::max<ULONGLONG>(milliseconds, 1) / 1000.0;
  swprintf(text, std::size(text), L"%.1f MB/s", static_cast<double>(bytes) / 1048576.0 / seconds);
  return text;
}

// One row of the list: a digest of an entry, an entry without digests (a folder, a path that
// names nothing), or a line of a program's signature facts.
struct Row {
  // Index into entries_, and through it into hashes_ and signatures_.
  size_t entry = 0;
  // Set only on a digest row. A folder, a missing path and a signature line leave it empty, and
  // compare and takeResult skip such rows.
  std::optional<DigestAlgorithm> algorithm;
};

// A list waiting for the digest its type needs.
struct PendingSave {
  NamedPath path;
  ListFormat format;
};

// The page's window and what it shows. Made at WM_INITDIALOG, freed at WM_DESTROY.
class ChecksumPage {
 public:
  // The algorithms are read from the user's registry value once per page and written back only by
  // chooseAlgorithms.
  ChecksumPage(HWND dialog, const PageData& data)
      : dialog_(dialog), selection_(data.selection), algorithms_(chosenPageAlgorithms()) {}

  void initialise();
  void destroy();
  void tick();
  void command(int id, int code);
  LRESULT customDraw(NMLVCUSTOMDRAW* draw);

 private:
  HWND item(int id) const { return GetDlgItem(dialog_, id); }
  // The line below the buttons: what the last action did, or what the compare box finds.
  void setStatus(const std::wstring& text, bool ofCompare = false) {
    SetDlgItemTextW(dialog_, SW_PAGE_STATUS, text.c_str());
    // Lets compare clear only the text it wrote itself.
    statusOfCompare_ = ofCompare;
  }
  void restart();
  void takeEntries(std::vector<PageEntry> entries);
  void takeResult(PageResult&& result);
  void showSignatures(size_t entry);
  void showProgress(bool ended);
  void compare();
  void copyValues();
  void saveList();
  void writeList(const PendingSave& save);
  void chooseAlgorithms();
  void setRowText(int row, int column, const std::wstring& text);

  HWND dialog_;
  std::vector<NamedPath> selection_;
  DigestSet algorithms_;
  // Becomes true only through the folders button, and nothing sets it back.
  bool expandFolders_ = false;
  // Shared with the worker's lambda, so either side can drop its pointer first.
  std::shared_ptr<PageRun> run_;
  ULONGLONG started_ = 0;
  bool shownDone_ = false;
  std::vector<PageEntry> entries_;
  // Sized in takeEntries, one slot per entry. A present hash means the run has handed that file
  // over.
  std::vector<std::optional<FileHash>> hashes_;
  std::vector<std::vector<SignatureFacts>> signatures_;  // by entry; empty: not a PE image
  // Stays parallel to the list control: item i of the list is rows_[i], because rows are inserted
  // at the same index in both.
  std::vector<Row> rows_;
  // -1 when no row matches; customDraw colours the row with this index.
  int matchedRow_ = -1;
  // A save waiting for its digest, written once showProgress sees the run done.
  std::optional<PendingSave> pendingSave_;
  bool statusOfCompare_ = false;  // the status line holds what the compare box found
};

void ChecksumPage::setRowText(int row, int column, const std::wstring& text) {
  LVITEMW cell = {};
  cell.iSubItem = column;
  // LVM_SETITEMTEXTW only reads the text, so the cast never leads to a write.
  cell.pszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(item(SW_PAGE_LIST), LVM_SETITEMTEXTW, static_cast<WPARAM>(row),
               reinterpret_cast<LPARAM>(&cell));
}

void ChecksumPage::initialise() {
  const HWND list = item(SW_PAGE_LIST);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
  // Widths in dialog units, so that they follow the dialog's font and DPI.
  RECT widths = {70, 38, 100, 0};
  // The RECT only carries three widths, left, top and right, which MapDialogRect converts from
  // dialog units to pixels.
  MapDialogRect(dialog_, &widths);
  const struct {
    const wchar_t* title;
    LONG width;
  } columns[] = {{L"名称", widths.left}, {L"算法", widths.top}, {L"校验值", widths.right}};
  for (int k = 0; k < 3; ++k) {
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<wchar_t*>(columns[k].title);
    column.cx = columns[k].width;
    column.iSubItem = k;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(k),
                 reinterpret_cast<LPARAM>(&column));
  }
  // The bar counts in thousandths, so its position moves in steps of 0.1 %.
  SendMessageW(item(SW_PAGE_PROGRESS), PBM_SETRANGE32, 0, 1000);
  // The folders button stays hidden until takeEntries finds a folder.
  ShowWindow(item(SW_PAGE_FOLDERS), SW_HIDE);
  SetTimer(dialog_, kTimer, kTimerPeriod, nullptr);
  restart();
  // A checksum on the clipboard is what the user came to compare: take it at once (it is looked
  // for as the values come).
  const std::optional<std::string> pasted = pastedChecksum(utf8Of(unicodeTextOnClipboard(dialog_)));
  // pastedChecksum gives nullopt for clipboard text that is not a checksum. Setting the edit's
  // text sends EN_CHANGE, which runs compare.
  if (pasted) SetDlgItemTextW(dialog_, SW_PAGE_COMPARE, wideOf(*pasted).c_str());
}

void ChecksumPage::destroy() {
  KillTimer(dialog_, kTimer);
  // The run is stopped, not waited for: the worker's own shared_ptr keeps it alive until its
  // thread ends.
  if (run_) run_->stop();
  run_.reset();
}

void ChecksumPage::restart() {
  // Dropping run_ here means no later tick can take the old run's results into the new rows.
  if (run_) run_->stop();
  run_.reset();
  SendMessageW(item(SW_PAGE_LIST), LVM_DELETEALLITEMS, 0, 0);
  entries_.clear();
  hashes_.clear();
  signatures_.clear();
  rows_.clear();
  matchedRow_ = -1;
  shownDone_ = false;
  SendMessageW(item(SW_PAGE_PROGRESS), PBM_SETPOS, 0, 0);
  auto run = std::make_shared<PageRun>(selection_, algorithms_, expandFolders_);
  // The lambda holds its own copy of the shared_ptr, so the worker's PageRun outlives any reset of
  // run_.
  if (!startModuleThread([run] { run->run(); })) {
    SetDlgItemTextW(dialog_, SW_PAGE_PROGRESS_TEXT, L"无法开始计算：系统未能启动线程");
    return;
  }
  run_ = std::move(run);
  started_ = GetTickCount64();
  SetDlgItemTextW(dialog_, SW_PAGE_PROGRESS_TEXT, L"正在计算…");
}

void ChecksumPage::takeEntries(std::vector<PageEntry> entries) {
  entries_ = std::move(entries);
  // Sized to the entries, so an entry's index addresses its hash and signatures.
  hashes_.assign(entries_.size(), std::nullopt);
  signatures_.assign(entries_.size(), {});
  bool folders = false;
  const HWND list = item(SW_PAGE_LIST);
  for (size_t k = 0; k < entries_.size(); ++k) {
    const PageEntry& entry = entries_[k];
    folders = folders || entry.folder;
    std::vector<std::optional<DigestAlgorithm>> lines;
    // A folder or a missing path gets a single row without a digest.
    if (entry.folder || entry.missing) {
      lines.push_back(std::nullopt);
    } else {
      // Digest rows follow the order of digestRows, filtered by the page's algorithms.
      for (const DigestRow& row : digestRows()) {
        if (algorithms_.contains(row.algorithm)) lines.push_back(row.algorithm);
      }
    }
    for (const std::optional<DigestAlgorithm>& algorithm : lines) {
      const std::wstring name = wideOf(entry.shownName);
      LVITEMW line = {};
      line.mask = LVIF_TEXT;
      // Appended at the end, so the list index and the rows_ index agree.
      line.iItem = static_cast<int>(rows_.size());
      line.pszText = const_cast<wchar_t*>(name.c_str());
      const int row =
          static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&line)));
      rows_.push_back(Row{k, algorithm});
      if (algorithm) {
        setRowText(row, 1, wideOf(digestRow(*algorithm).name));
        setRowText(row, 2, L"…");
      } else {
        setRowText(row, 2, entry.folder ? L"文件夹" : L"文件不存在");
      }
    }
  }
  // Offered only while some entry is a folder and the folders have not yet been expanded.
  ShowWindow(item(SW_PAGE_FOLDERS), folders && !expandFolders_ ? SW_SHOW : SW_HIDE);
}

void ChecksumPage::takeResult(PageResult&& result) {
  // A result whose entry index lies beyond hashes_ is ignored.
  if (result.entry >= hashes_.size()) return;
  hashes_[result.entry] = std::move(result.hash);
  // Read back from hashes_ because result.hash has just been moved from.
  const FileHash& hash = *hashes_[result.entry];
  for (size_t row = 0; row < rows_.size(); ++row) {
    if (rows_[row].entry != result.entry || !rows_[row].algorithm) continue;
    const DigestAlgorithm algorithm = *rows_[row].algorithm;
    // A failure is never shown as a digest: only a file read to its end has values.
    const bool whole = hash.readError == 0 && !hash.value(algorithm).empty();
    setRowText(static_cast<int>(row), 2,
               whole ? wideOf(shownValue(algorithm, hash.value(algorithm))) : L"无法读取");
  }
  // Signatures come only with a PE image; any other file leaves its slot empty.
  if (!result.signatures.empty()) {
    signatures_[result.entry] = std::move(result.signatures);
    showSignatures(result.entry);
  }
}

// The report's signature lines of the entry, one row each ("数字签名", "签名时间"), after its
// digest rows.
void ChecksumPage::showSignatures(size_t entry) {
  // at ends one past the entry's last row, so the signature rows follow its digest rows and the
  // rows of later entries move down.
  size_t at = 0;
  for (size_t row = 0; row < rows_.size(); ++row) {
    if (rows_[row].entry == entry) at = row + 1;
  }
  const std::wstring name = wideOf(entries_[entry].shownName);
  const std::string lines = signatureLinesUtf8(signatures_[entry]);
  constexpr std::string_view kColon = "：", kEnd = "\r\n";
  // Each CRLF line is split at its first full-width colon into a label and its facts. A line
  // without a colon becomes a label with empty facts. The last line needs no CRLF, because end is
  // clamped to the size.
  for (size_t from = 0; from < lines.size();) {
    const size_t end = std::min(lines.find(kEnd, from), lines.size());
    const std::string_view line = std::string_view(lines).substr(from, end - from);
    from = end + kEnd.size();
    const size_t colon = line.find(kColon);
    const std::string_view label = line.substr(0, colon);
    const std::string_view facts =
        colon == std::string_view::npos ? std::string_view() : line.substr(colon + kColon.size());
    LVITEMW inserted = {};
    inserted.mask = LVIF_TEXT;
    inserted.iItem = static_cast<int>(at);
    inserted.pszText = const_cast<wchar_t*>(name.c_str());
    const int row = static_cast<int>(
        SendMessageW(item(SW_PAGE_LIST), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&inserted)));
    // Inserted at the same index as the list item, which keeps rows_ parallel to the list.
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), Row{entry, std::nullopt});
    setRowText(row, 1, wideOf(label));
    setRowText(row, 2, wideOf(facts));
    ++at;
  }
}

// ended: the run had ended before its last results were taken.
void ChecksumPage::showProgress(bool ended) {
  if (!run_) return;
  const int64_t total = run_->totalBytes(), done = run_->doneBytes();
  // The position is in thousandths of the total, clamped at 1000. For example, 3 MB done of 12 MB
  // gives 250. With nothing to read, the bar is full only once the run has ended.
  const int position = total > 0 ? static_cast<int>(std::min<int64_t>(done * 1000 / total, 1000))
                                 : (ended ? 1000 : 0);
  SendMessageW(item(SW_PAGE_PROGRESS), PBM_SETPOS, static_cast<WPARAM>(position), 0);
  const ULONGLONG elapsed = GetTickCount64() - started_;
  if (!ended) {
    size_t hashed = 0, files = 0;
    for (size_t k = 0; k < entries_.size(); ++k) {
      if (!entries_[k].folder) ++files;
      // Before the entries arrive, both vectors are empty and the count reads 0/0.
      if (hashes_[k]) ++hashed;
    }
    const std::wstring text = L"正在计算：" + std::to_wstring(hashed) + L"/" +
                              std::to_wstring(files) + L"  " + speedText(done, elapsed);
    SetDlgItemTextW(dialog_, SW_PAGE_PROGRESS_TEXT, text.c_str());
  } else if (!shownDone_) {
    shownDone_ = true;
    size_t failed = 0, hashed = 0;
    for (const std::optional<FileHash>& hash : hashes_) {
      if (!hash) continue;
      ++hashed;
      if (hash->readError != 0) ++failed;
    }
    std::wstring text = L"已完成：" + std::to_wstring(hashed) + L"个文件";
    if (failed != 0) text += L"，" + std::to_wstring(failed) + L"个无法读取";
    text += L"  " + speedText(done, elapsed);
    SetDlgItemTextW(dialog_, SW_PAGE_PROGRESS_TEXT, text.c_str());
    if (pendingSave_) {
      // Copied out before the reset, which would otherwise destroy the object that a reference
      // passes to writeList.
      const PendingSave save = *pendingSave_;
      pendingSave_.reset();
      writeList(save);
    }
  }
}

void ChecksumPage::tick() {
  if (!run_) return;
  // Looked at first: once the run has ended, every result it handed over is taken below.
  const bool ended = run_->finished();
  bool changed = false;
  if (std::optional<std::vector<PageEntry>> entries = run_->takeEntries()) {
    takeEntries(std::move(*entries));
    changed = true;
  }
  for (PageResult& result : run_->takeResults()) {
    takeResult(std::move(result));
    changed = true;
  }
  // Lets compare run once more when the run has just been shown done, turning a still-computing
  // status into a final answer.
  const bool wasDone = shownDone_;
  showProgress(ended);
  // Nothing changed means no new rows or values, so the compare result would be the same.
  if (changed || wasDone != shownDone_) compare();
}

void ChecksumPage::compare() {
  const std::wstring typed = windowText(item(SW_PAGE_COMPARE));
  const int before = matchedRow_;
  matchedRow_ = -1;
  // A box holding only spaces, tabs or line breaks counts as empty.
  if (typed.find_first_not_of(L" \t\r\n") == std::wstring::npos) {
    // An empty box takes back only what it said itself, not a save's or a copy's outcome.
    if (statusOfCompare_) setStatus(L"", true);
  } else {
    const std::optional<std::string> digits = pastedChecksum(utf8Of(typed));
    // The first row that matches, in list order, wins. A text that pastedChecksum rejects matches
    // no row.
    for (size_t row = 0; digits && row < rows_.size(); ++row) {
      const std::optional<FileHash>& hash = hashes_[rows_[row].entry];
      // Rows without a digest, entries not yet hashed and files that failed to read are never
      // matched.
      if (!rows_[row].algorithm || !hash || hash->readError != 0) continue;
      const DigestAlgorithm algorithm = *rows_[row].algorithm;
      if (valueHasDigits(hash->value(algorithm), algorithm, *digits)) {
        matchedRow_ = static_cast<int>(row);
        break;
      }
    }
    if (matchedRow_ >= 0) {
      const Row& row = rows_[static_cast<size_t>(matchedRow_)];
      setStatus(L"一致：" + wideOf(entries_[row.entry].shownName) + L" 的 " +
                    wideOf(digestRow(*row.algorithm).name),
                true);
      SendMessageW(item(SW_PAGE_LIST), LVM_ENSUREVISIBLE, static_cast<WPARAM>(matchedRow_), FALSE);
    } else if (digits && run_ && !shownDone_) {
      setStatus(L"尚未找到这个校验值，仍在计算…", true);
    } else {
      setStatus(L"不一致：没有这个校验值", true);
    }
  }
  // Repaints only when the matched row changes, and customDraw then colours the new row.
  if (before != matchedRow_) InvalidateRect(item(SW_PAGE_LIST), nullptr, TRUE);
}

LRESULT ChecksumPage::customDraw(NMLVCUSTOMDRAW* draw) {
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      // Asks for a notification for each item, which is where the matched row gets its colours.
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      if (static_cast<int>(draw->nmcd.dwItemSpec) == matchedRow_) {
        draw->clrTextBk = kMatchColour;
        draw->clrText = RGB(0, 0, 0);
        // CDRF_NEWFONT is what makes the list use the colours set here.
        return CDRF_NEWFONT;
      }
      return CDRF_DODEFAULT;
    default:
      return CDRF_DODEFAULT;
  }
}

void ChecksumPage::copyValues() {
  // The report's lines of each file: its name, then a line for each digest.
  std::string lines;
  for (size_t k = 0; k < entries_.size(); ++k) {
    // Entries not yet handed over are left out. Each file after the first is set apart by a blank
    // line.
    if (!hashes_[k]) continue;
    const FileHash& hash = *hashes_[k];
    if (!lines.empty()) lines.append("\r\n");
    lines.append("文件名：");
    lines.append(entries_[k].shownName);
    lines.append("\r\n");
    for (const DigestRow& row : digestRows()) {
      if (!algorithms_.contains(row.algorithm)) continue;
      lines.append(row.name);
      lines.append("：");
      const bool whole = hash.readError == 0 && !hash.value(row.algorithm).empty();
      lines.append(whole ? shownValue(row.algorithm, hash.value(row.algorithm)) : "无法读取");
      lines.append("\r\n");
    }
    // The signature lines are the same text that showSignatures splits into rows.
    lines.append(signatureLinesUtf8(signatures_[k]));
  }
  if (lines.empty()) {
    setStatus(L"还没有可复制的校验值");
  } else if (putTextAndUnicodeOnClipboard(fromUtf8(lines), wideOf(lines), dialog_)) {
    setStatus(L"已复制校验值");
  } else {
    setStatus(L"无法复制：剪贴板被其他程序占用");
  }
}

void ChecksumPage::saveList() {
  ListFormat format;
  // A default ListFormat gives the suggested name. An algorithm with a sums name uses it as it is,
  // and any other gets checksums plus its list extension.
  const DigestRow& chosen = digestRow(listAlgorithm(format));
  std::string name = *chosen.sumsName != '\0' ? chosen.sumsName : "checksums";
  if (*chosen.sumsName == '\0') {
    name.append(".");
    name.append(chosen.listExtension);
  }
  std::string folder;
  if (!selection_.empty()) {
    const std::string& first = selection_.front().utf8;
    // The folder of the first selected item; without a backslash, find_last_of gives npos, and
    // npos + 1 wraps to 0, so the folder is empty.
    folder = first.substr(0, first.find_last_of('\\') + 1);
  }
  folder.append(name);
  std::wstring picked = wideOf(folder);
  if (!chooseListFile(dialog_, picked, format)) return;
  const NamedPath path = namedPathOf(picked);
  // A name with a list's extension (or such as SHA256SUMS) says which list it is, as in the
  // program's own dialog: a list named x.sha256 never holds MD5 values.
  format = listFormatOfFileName(path.utf8).value_or(format);
  const DigestAlgorithm algorithm = listAlgorithm(format);
  // The list is written at once only when the current run has this algorithm and has finished.
  // Otherwise the save waits for showProgress.
  if (!run_ || !run_->algorithms().contains(algorithm) || !shownDone_) {
    // The list is written once its digest is known: computed now if the page had not chosen it.
    if (!algorithms_.contains(algorithm)) {
      // Added for this page only: unlike chooseAlgorithms, this does not write the registry value.
      algorithms_.add(algorithm);
      restart();
    }
    // A later save replaces a waiting one, so only the last request is written.
    pendingSave_ = PendingSave{path, format};
    setStatus(L"计算完成后保存列表");
    return;
  }
  writeList(PendingSave{path, format});
}

void ChecksumPage::writeList(const PendingSave& save) {
  ChecksumListWriter writer(save.format, listStyle());
  std::string text = writer.header();
  const std::string& listPath = save.path.utf8;
  for (size_t k = 0; k < entries_.size(); ++k) {
    // Folders and missing paths are never listed.
    if (entries_[k].folder || entries_[k].missing) continue;
    Bytes none;
    const Bytes& value =
        hashes_[k] && hashes_[k]->readError == 0 ? hashes_[k]->value(writer.algorithm()) : none;
    text.append(writer.line(nameInList(listPath, entries_[k].path.utf8, pathRules()), value));
  }
  const SysError error = writeWholeFile(save.path, Bytes(text.begin(), text.end()));
  if (error != 0) {
    setStatus(L"无法保存列表：" + wideOf(toUtf8(systemErrorText(error))));
    return;
  }
  std::wstring status = L"已保存列表：" + std::to_wstring(writer.listed()) + L"个文件";
  // The status adds the count that writer.leftOut() reports, when it is not zero.
  if (writer.leftOut() != 0) status += L"，" + std::to_wstring(writer.leftOut()) + L"个未列入";
  setStatus(status);
}

void ChecksumPage::chooseAlgorithms() {
  const HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  for (const DigestRow& row : digestRows()) {
    // Only algorithms with a report line are offered, the same rule chosenPageAlgorithms applies
    // when it reads the setting.
    if (!hasReportLine(row)) continue;
    const UINT flags = MF_STRING | (algorithms_.contains(row.algorithm) ? MF_CHECKED : 0);
    // The item's id is the base plus the algorithm's value, and is turned back into the algorithm
    // below.
    AppendMenuW(menu, flags, SW_PAGE_ALGORITHM_ITEM + static_cast<UINT>(row.algorithm),
                wideOf(row.name).c_str());
  }
  RECT button = {};
  GetWindowRect(item(SW_PAGE_ALGORITHMS), &button);
  // With TPM_RETURNCMD, the call returns the chosen id, or 0 when the menu is dismissed. The range
  // check below rejects 0.
  const int chosen =
      static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN,
                                      button.left, button.bottom, 0, dialog_, nullptr));
  DestroyMenu(menu);
  if (chosen < SW_PAGE_ALGORITHM_ITEM ||
      chosen >= SW_PAGE_ALGORITHM_ITEM + static_cast<int>(kDigestAlgorithmCount)) {
    return;
  }
  const auto algorithm = static_cast<DigestAlgorithm>(chosen - SW_PAGE_ALGORITHM_ITEM);
  DigestSet next = algorithms_;
  if (next.contains(algorithm)) {
    next.remove(algorithm);
  } else {
    next.add(algorithm);
  }
  // Removing the last algorithm is refused silently, so the page always hashes with at least one.
  if (next.empty()) return;  // one algorithm at least
  algorithms_ = next;
  // Remembered before the restart, so the next page opened starts with the same choice.
  rememberPageAlgorithms(algorithms_);
  restart();
}

void ChecksumPage::command(int id, int code) {
  switch (id) {
    case SW_PAGE_COMPARE:
      if (code == EN_CHANGE) compare();
      break;
    case SW_PAGE_COPY:
      if (code == BN_CLICKED) copyValues();
      break;
    case SW_PAGE_SAVE:
      if (code == BN_CLICKED) saveList();
      break;
    case SW_PAGE_ALGORITHMS:
      if (code == BN_CLICKED) chooseAlgorithms();
      break;
    case SW_PAGE_FOLDERS:
      if (code == BN_CLICKED) {
        // One way only: the new run's takeEntries hides the button again.
        expandFolders_ = true;
        restart();
      }
      break;
    default:
      break;
  }
}

// What the page shows when it could not be set up: every control hidden, and why.
void showFailure(HWND dialog, const wchar_t* why) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    ShowWindow(child, SW_HIDE);
  }
  // The failure text's control is hidden by the loop above like every other control, then shown
  // again here alone.
  SetDlgItemTextW(dialog, SW_PAGE_FAILURE, why);
  ShowWindow(GetDlgItem(dialog, SW_PAGE_FAILURE), SW_SHOW);
}

ChecksumPage* pageOf(HWND dialog) {
  // DWLP_USER holds the page from WM_INITDIALOG until WM_DESTROY, and is 0 before, after, and when
  // the page could not be made.
  return reinterpret_cast<ChecksumPage*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

INT_PTR handlePageMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* sheetPage = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
      // lParam points to the sheet's copy of the PROPSHEETPAGEW, whose own lParam is the PageData
      // that createChecksumPage stored.
      const auto* data = reinterpret_cast<const PageData*>(sheetPage->lParam);
      // Allocated without throwing, so a lack of memory shows as a page that says why rather than
      // as an exception.
      ChecksumPage* page = new (std::nothrow) ChecksumPage(dialog, *data);
      if (page == nullptr) {
        showFailure(dialog, L"无法显示校验和：内存不足");
        return TRUE;
      }
      SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(page));
      page->initialise();
      return TRUE;
    }
    case WM_TIMER:
      // pageOf is null when the page could not be made, and every handler then does nothing.
      if (wParam == kTimer && pageOf(dialog) != nullptr) pageOf(dialog)->tick();
      return TRUE;
    case WM_COMMAND:
      if (pageOf(dialog) != nullptr) pageOf(dialog)->command(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == SW_PAGE_LIST && header->code == NM_CUSTOMDRAW &&
          pageOf(dialog) != nullptr) {
        // A dialog procedure returns a notification's result through DWLP_MSGRESULT; returning
        // TRUE makes the dialog manager use it.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT,
                          pageOf(dialog)->customDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam)));
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      if (ChecksumPage* page = pageOf(dialog)) {
        // Cleared before destroy, so any message sent while the page is torn down finds no page.
        SetWindowLongPtrW(dialog, DWLP_USER, 0);
        page->destroy();
        delete page;
      }
      // FALSE leaves WM_DESTROY to the dialog manager's own handling.
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK pageProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Nothing may leave the DLL as an exception into the host's window code: a failure shows as
  // a page that says why.
  try {
    return handlePageMessage(dialog, message, wParam, lParam);
  } catch (...) {
    // Torn down as at WM_DESTROY, so the run stops and the page is freed once.
    if (ChecksumPage* page = pageOf(dialog)) {
      SetWindowLongPtrW(dialog, DWLP_USER, 0);
      page->destroy();
      delete page;
    }
    showFailure(dialog, L"无法显示校验和：内存不足");
    return FALSE;
  }
}

UINT CALLBACK pageCallback(HWND, UINT message, PROPSHEETPAGEW* page) {
  if (message == PSPCB_RELEASE && page != nullptr) {
    // Deleting the PageData counts it out of the live objects and releases its activation context.
    delete reinterpret_cast<PageData*>(page->lParam);
  }
  // A nonzero answer lets the sheet create the page when it asks with PSPCB_CREATE.
  return 1;
}

DigestSet defaultAlgorithms() {
  // Used when the registry holds no value, or when no name in it matches an algorithm with a
  // report line.
  return DigestSet{DigestAlgorithm::kMd5, DigestAlgorithm::kSha1, DigestAlgorithm::kCrc32,
                   DigestAlgorithm::kSha256};
}

}  // namespace

DigestSet chosenPageAlgorithms() {
  wchar_t data[512] = {};
  // One wchar_t is held back from the size, so the array's last element stays zero.
  DWORD size = sizeof(data) - sizeof(wchar_t);
  if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, kPageAlgorithmsValue, RRF_RT_REG_SZ, nullptr,
                   data, &size) != ERROR_SUCCESS) {
    return defaultAlgorithms();
  }
  // Padding with spaces lets each name match only as a whole word: a name that begins another
  // name, such as A within AB, is not found in " AB ".
  const std::string names = " " + utf8Of(data) + " ";
  DigestSet chosen;
  for (const DigestRow& row : digestRows()) {
    std::string name = " ";
    name.append(row.name);
    name.append(" ");
    if (hasReportLine(row) && names.find(name) != std::string::npos) chosen.add(row.algorithm);
  }
  return chosen.empty() ? defaultAlgorithms() : chosen;
}

void rememberPageAlgorithms(const DigestSet& algorithms) {
  std::string names;
  for (const DigestRow& row : digestRows()) {
    if (!algorithms.contains(row.algorithm)) continue;
    // Names are separated by single spaces, the form that chosenPageAlgorithms splits them by.
    if (!names.empty()) names.append(" ");
    names.append(row.name);
  }
  const std::wstring data = wideOf(names);
  RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, kPageAlgorithmsValue, REG_SZ, data.c_str(),
                  static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
}

HPROPSHEETPAGE createChecksumPage(std::vector<NamedPath> selection) {
  PageData* data = new (std::nothrow) PageData;
  if (data == nullptr) return nullptr;
  try {
    data->selection = std::move(selection);
  } catch (...) {
    delete data;
    return nullptr;
  }
  // On failure the context is empty and the page is made without PSP_USEFUSIONCONTEXT, taking
  // whatever context the host has.
  data->context = dllActivationContext();
  PROPSHEETPAGEW page = {};
  page.dwSize = sizeof(page);
  page.dwFlags = PSP_USETITLE | PSP_USECALLBACK;
  if (data->context) {
    page.dwFlags |= PSP_USEFUSIONCONTEXT;
    // The sheet only borrows the handle; PageData keeps it open until PSPCB_RELEASE.
    page.hActCtx = data->context.get();
  }
  page.hInstance = shellModule();
  page.pszTemplate = MAKEINTRESOURCEW(SW_PAGE_DIALOG);
  page.pfnDlgProc = pageProcedure;
  page.pszTitle = L"校验和";
  page.pfnCallback = pageCallback;
  page.lParam = reinterpret_cast<LPARAM>(data);
  const HPROPSHEETPAGE made = CreatePropertySheetPageW(&page);
  // A page that was never made brings no release callback, so the data is freed here instead.
  if (made == nullptr) delete data;
  return made;
}

}  // namespace sw

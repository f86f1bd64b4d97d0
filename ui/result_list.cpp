/*
 * A virtual report-style list view whose rows live in rows_, while shown_ maps each list position
 * to the index of the row shown there: either every row or only the rows that are not a match. The
 * list view keeps no items of its own and asks for each cell's text through LVN_GETDISPINFOW and
 * for each row's colours through NM_CUSTOMDRAW. notified passes these to giveText and draw, and
 * both find their row through shownRow. add and clear keep counts_ and bytesRead_ in step with
 * rows_, and each change to shown_ ends in showCount so that the view's item count matches it.
 * lines and unicodeLines walk rows_, not shown_, so they include the hidden rows.
 */
#include "ui/result_list.h"

#include <algorithm>
#include <iterator>

#include "platform/win32_paths.h"
#include "ui/dpi.h"

namespace sw {
namespace {

// At 96 DPI.
constexpr int kColumnWidths[] = {0, 70, 80, 120, 160, 160};  // the name's is what is left
// The name column never gets narrower than this, at 96 DPI, even when the other columns leave less
// room than that.
constexpr int kLeastNameWidth = 120;

// Dark text on a light ground, one hue each: green, red, amber and violet.
constexpr RowColours kColours[kCheckResultCount] = {
    {RGB(0, 97, 0), RGB(222, 242, 222)},     // match
    {RGB(156, 0, 6), RGB(255, 214, 214)},    // mismatch
    {RGB(122, 74, 0), RGB(255, 236, 179)},   // missing
    {RGB(84, 48, 128), RGB(233, 224, 246)},  // unreadable
};

// An empty value, for example a computed value the row does not have, gives an empty cell instead
// of being formatted by the algorithm's row.
std::wstring valueText(DigestAlgorithm algorithm, const Bytes& value) {
  if (value.empty()) return {};
  return wideOf(digestRow(algorithm).text(value));
}

}  // namespace

// kColours is indexed by the result's numeric value, so its entries follow the order of
// CheckResult.
RowColours rowColours(CheckResult result) {
  return kColours[static_cast<size_t>(result)];
}

// LVS_OWNERDATA: the item count comes only from showCount and the texts only from giveText. The
// control starts with no size; the window's layout places it and fitColumns sets the widths.
ResultList::ResultList(HINSTANCE module, HWND parent, int id) {
  list_ = CreateWindowExW(
      WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS, 0, 0, 0,
      0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), module, nullptr);
  // Full-row selection lets a click or double-click anywhere on a row pick it, not only its name
  // cell.
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  // The titles follow the order of ResultColumn, and each column is inserted at its own index with
  // that index as its subitem.
  const wchar_t* const titles[] = {L"文件", L"算法", L"结果", L"原因", L"列表中的值", L"计算值"};
  for (int column = 0; column < static_cast<int>(std::size(titles)); ++column) {
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_SUBITEM;
    c.pszText = const_cast<wchar_t*>(titles[column]);
    c.iSubItem = column;
    SendMessageW(list_, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&c));
  }
}

// Whether the last row shown is on screen is measured before anything is added. For example, top
// 40 with 20 rows a page and 55 shown gives 60 ≥ 55, so the list follows the end; top 0 gives 20 <
// 55, so the view stays where it is.
void ResultList::add(const std::vector<CheckedEntry>& entries) {
  if (entries.empty()) return;
  const auto inView = static_cast<size_t>(SendMessageW(list_, LVM_GETTOPINDEX, 0, 0) +
                                          SendMessageW(list_, LVM_GETCOUNTPERPAGE, 0, 0));
  const bool lastInView = inView >= shown_.size();
  for (const CheckedEntry& e : entries) {
    rows_.push_back({e.name, std::wstring(e.unicodeName.begin(), e.unicodeName.end()), e.algorithm,
                     e.result, e.reason, e.listed, e.computed, e.path});
    // Every entry is counted, whether it is shown or not.
    ++counts_[e.result];
    // Only matches and mismatches add to bytesRead; missing and unreadable entries add nothing.
    if (e.result == CheckResult::kMatch || e.result == CheckResult::kMismatch) {
      bytesRead_ += e.size;
    }
    // Filtering each row as it is added keeps shown_ in the order of rows_.
    if (shows(rows_.back())) shown_.push_back(rows_.size() - 1);
  }
  showCount(lastInView);
}

void ResultList::clear() {
  rows_.clear();
  shown_.clear();
  counts_ = CheckCounts{};
  bytesRead_ = 0;
  showCount(false);
}

// shown_ is rebuilt from all the rows, so that it is again in list order.
void ResultList::showProblemsOnly(bool problemsOnly) {
  problemsOnly_ = problemsOnly;
  shown_.clear();
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (shows(rows_[i])) shown_.push_back(i);
  }
  // A selection is of positions, which now hold other rows.
  LVITEMW none{};
  none.stateMask = LVIS_SELECTED;
  // Item -1 stands for every item; a zero state under the selected mask clears all selections.
  SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
  showCount(false);
  // showCount does not repaint existing positions, and after filtering those positions hold other
  // rows, so the whole view is repainted here.
  InvalidateRect(list_, nullptr, TRUE);
}

void ResultList::showCount(bool keepLastInView) {
  // NOINVALIDATEALL repaints only what the count change affects, and NOSCROLL keeps the user's
  // scroll position.
  SendMessageW(list_, LVM_SETITEMCOUNT, shown_.size(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  if (keepLastInView && !shown_.empty()) {
    SendMessageW(list_, LVM_ENSUREVISIBLE, shown_.size() - 1, FALSE);
  }
}

const ResultList::Row* ResultList::shownRow(size_t item) const {
  // Returns null for a position at or past the rows shown, for example a notification for an item
  // the view still thinks it has.
  return item < shown_.size() ? &rows_[shown_[item]] : nullptr;
}

NamedPath ResultList::pathAt(int item) const {
  // A negative item, as a double-click on empty space gives, yields an empty path.
  const Row* row = item >= 0 ? shownRow(static_cast<size_t>(item)) : nullptr;
  return row != nullptr ? row->path : NamedPath();
}

// Example at 96 DPI: a client 800 wide with no scroll bar yet, minus a 17-pixel bar, leaves 783;
// the other columns take 70+80+120+160+160 = 590, so the name gets 193. With 600 the result would
// be −7, and the name gets 120 instead.
void ResultList::fitColumns(UINT dpi) {
  RECT client;
  GetClientRect(list_, &client);
  // Room for the vertical scroll bar before it comes, so that the columns fit once it does.
  int width = client.right;
  if ((GetWindowLongW(list_, GWL_STYLE) & WS_VSCROLL) == 0) width -= GetSystemMetrics(SM_CXVSCROLL);
  for (int column = kAlgorithmColumn; column < static_cast<int>(std::size(kColumnWidths));
       ++column) {
    const int w = scaled(kColumnWidths[column], dpi);
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, column, w);
    width -= w;
  }
  SendMessageW(list_, LVM_SETCOLUMNWIDTH, kNameColumn,
               std::max(width, scaled(kLeastNameWidth, dpi)));
}

Text ResultList::lines() const {
  Text text;
  for (const Row& row : rows_) {
    text += checkLine(row.name, row.result, row.reason);
    text += "\r\n";
  }
  return text;
}

// Each line is built as lines() builds it but with an empty name, then converted from the code
// page with the wide name put in front, so the two outputs differ only in their names.
std::wstring ResultList::unicodeLines() const {
  std::wstring text;
  for (const Row& row : rows_) {
    text += row.shownName;
    // "：", the result's word and an unreadable entry's reason
    text += wideFromAnsi(checkLine(Text(), row.result, row.reason));
    text += L"\r\n";
  }
  return text;
}

bool ResultList::notified(NMHDR& header, LRESULT* result) {
  // Notifications from any other control are left to the caller, which then handles them itself.
  if (header.hwndFrom != list_) return false;
  if (header.code == LVN_GETDISPINFOW) {
    giveText(reinterpret_cast<NMLVDISPINFOW&>(header));
    *result = 0;
    return true;
  }
  if (header.code == NM_CUSTOMDRAW) {
    *result = draw(reinterpret_cast<NMLVCUSTOMDRAW&>(header));
    return true;
  }
  return false;
}

void ResultList::giveText(NMLVDISPINFOW& info) const {
  LVITEMW& item = info.item;
  // A request that wants no text, gives no buffer or no room, or names no item leaves the buffer
  // as it is.
  if ((item.mask & LVIF_TEXT) == 0 || item.pszText == nullptr || item.cchTextMax <= 0 ||
      item.iItem < 0) {
    return;
  }
  const Row* row = shownRow(static_cast<size_t>(item.iItem));
  if (row == nullptr) return;
  std::wstring cell;
  switch (item.iSubItem) {
    case kNameColumn:
      cell = row->shownName;
      break;
    case kAlgorithmColumn:
      cell = wideOf(digestRow(row->algorithm).name);
      break;
    case kResultColumn:
      cell = wideFromAnsi(checkResultText(row->result));
      break;
    case kReasonColumn:
      // The reason is shown only for an unreadable entry that has one.
      if (row->result == CheckResult::kUnreadable && row->reason != 0) {
        cell = wideFromAnsi(failureReason(row->reason));
      }
      break;
    case kListedColumn:
      cell = valueText(row->algorithm, row->listed);
      break;
    // The computed column, and any subitem past it, shows the value computed from the file.
    default:
      cell = valueText(row->algorithm, row->computed);
      break;
  }
  // lstrcpynW cuts the text to fit cchTextMax, terminator included.
  lstrcpynW(item.pszText, cell.c_str(), item.cchTextMax);
}

LRESULT ResultList::draw(NMLVCUSTOMDRAW& draw) const {
  // Asking for item notifications is what makes the control send the per-row stage below.
  if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
    // dwItemSpec is the list position, so the row is looked up through shown_ just as for its
    // texts.
    if (const Row* row = shownRow(draw.nmcd.dwItemSpec)) {
      const RowColours colours = rowColours(row->result);
      draw.clrText = colours.text;
      draw.clrTextBk = colours.background;
    }
  }
  return CDRF_DODEFAULT;
}

}  // namespace sw

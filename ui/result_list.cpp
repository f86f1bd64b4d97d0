#include "ui/result_list.h"

#include <algorithm>

#include "platform/win32_paths.h"
#include "ui/dpi.h"
#include "ui/wide_text.h"

namespace sw {
namespace {

constexpr int kAlgorithmWidth = 70;  // at 96 DPI
constexpr int kResultWidth = 80;
constexpr int kReasonWidth = 120;
constexpr int kLeastNameWidth = 80;

// Dark text on a light ground, one hue each: green, red, amber and violet.
constexpr RowColours kColours[kCheckResultCount] = {
    {RGB(0, 97, 0), RGB(222, 242, 222)},     // match
    {RGB(156, 0, 6), RGB(255, 214, 214)},    // mismatch
    {RGB(122, 74, 0), RGB(255, 236, 179)},   // missing
    {RGB(84, 48, 128), RGB(233, 224, 246)},  // unreadable
};

}  // namespace

RowColours rowColours(CheckResult result) {
  return kColours[static_cast<size_t>(result)];
}

ResultList::ResultList(HINSTANCE module, HWND parent, int id) {
  list_ = CreateWindowExW(
      WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS, 0, 0, 0,
      0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), module, nullptr);
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  const wchar_t* const titles[] = {L"文件", L"算法", L"结果", L"原因"};
  for (int column : {kNameColumn, kAlgorithmColumn, kResultColumn, kReasonColumn}) {
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_SUBITEM;
    c.pszText = const_cast<wchar_t*>(titles[column]);
    c.iSubItem = column;
    SendMessageW(list_, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&c));
  }
}

void ResultList::add(const std::vector<CheckedEntry>& entries) {
  if (entries.empty()) return;
  const auto shown = static_cast<size_t>(SendMessageW(list_, LVM_GETTOPINDEX, 0, 0) +
                                         SendMessageW(list_, LVM_GETCOUNTPERPAGE, 0, 0));
  const bool lastInView = shown >= rows_.size();
  for (const CheckedEntry& e : entries) {
    rows_.push_back({e.name, std::wstring(e.unicodeName.begin(), e.unicodeName.end()), e.algorithm,
                     e.result, e.reason});
    ++counts_[e.result];
  }
  SendMessageW(list_, LVM_SETITEMCOUNT, rows_.size(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  if (lastInView) SendMessageW(list_, LVM_ENSUREVISIBLE, rows_.size() - 1, FALSE);
}

void ResultList::fitColumns(UINT dpi) {
  RECT client;
  GetClientRect(list_, &client);
  // Room for the vertical scroll bar before it comes, so that the columns fit once it does.
  int width = client.right;
  if ((GetWindowLongW(list_, GWL_STYLE) & WS_VSCROLL) == 0) width -= GetSystemMetrics(SM_CXVSCROLL);
  const int algorithm = scaled(kAlgorithmWidth, dpi), result = scaled(kResultWidth, dpi);
  const int reason = scaled(kReasonWidth, dpi);
  const int name = std::max(width - algorithm - result - reason, scaled(kLeastNameWidth, dpi));
  SendMessageW(list_, LVM_SETCOLUMNWIDTH, kNameColumn, name);
  SendMessageW(list_, LVM_SETCOLUMNWIDTH, kAlgorithmColumn, algorithm);
  SendMessageW(list_, LVM_SETCOLUMNWIDTH, kResultColumn, result);
  SendMessageW(list_, LVM_SETCOLUMNWIDTH, kReasonColumn, reason);
}

Text ResultList::lines() const {
  Text text;
  for (const Row& row : rows_) {
    text += checkLine(row.name, row.result, row.reason);
    text += "\r\n";
  }
  return text;
}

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
  if ((item.mask & LVIF_TEXT) == 0 || item.pszText == nullptr || item.cchTextMax <= 0 ||
      item.iItem < 0 || static_cast<size_t>(item.iItem) >= rows_.size()) {
    return;
  }
  const Row& row = rows_[static_cast<size_t>(item.iItem)];
  std::wstring cell;
  switch (item.iSubItem) {
    case kNameColumn:
      cell = row.shownName;
      break;
    case kAlgorithmColumn:
      cell = wideOf(digestRow(row.algorithm).name);
      break;
    case kResultColumn:
      cell = wideFromAnsi(checkResultText(row.result));
      break;
    default:
      if (row.result == CheckResult::kUnreadable && row.reason != 0) {
        cell = wideFromAnsi(failureReason(row.reason));
      }
      break;
  }
  lstrcpynW(item.pszText, cell.c_str(), item.cchTextMax);
}

LRESULT ResultList::draw(NMLVCUSTOMDRAW& draw) const {
  if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT && draw.nmcd.dwItemSpec < rows_.size()) {
    const RowColours colours = rowColours(rows_[draw.nmcd.dwItemSpec].result);
    draw.clrText = colours.text;
    draw.clrTextBk = colours.background;
  }
  return CDRF_DODEFAULT;
}

}  // namespace sw

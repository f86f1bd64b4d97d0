// The verification window's list of results: a report-style list view with the columns 文件,
// 算法, 结果 and 原因 (why an entry could not be read), one row an entry in list order, each row
// coloured by its result. The rows live
// here (the list view asks for their texts), so that a list of any length costs one record a
// row. Window thread only.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "engine/lists/list_check.h"
#include "worker/list_worker.h"

namespace sw {

// The list view's columns, in order.
enum ResultColumn : int { kNameColumn, kAlgorithmColumn, kResultColumn, kReasonColumn };

// The text and background colours of a row with that result.
struct RowColours {
  COLORREF text, background;
};
RowColours rowColours(CheckResult result);

class ResultList {
 public:
  // Makes the list view as a child of parent with the identifier id; module: the parent's.
  ResultList(HINSTANCE module, HWND parent, int id);

  HWND hwnd() const { return list_; }
  size_t size() const { return rows_.size(); }
  const CheckCounts& counts() const { return counts_; }

  // Adds the entries at the end; while the last row is in view, the new last row comes into
  // view.
  void add(const std::vector<CheckedEntry>& entries);

  // Sets the columns' widths at dpi: the name takes what the other two leave.
  void fitColumns(UINT dpi);

  // The results as the console's --check prints them: one line an entry, CR LF after each.
  Text lines() const;
  // The same lines with the names whole, as Unicode.
  std::wstring unicodeLines() const;

  // The parent's answers to the list view's notifications: true, with the result, for those
  // this handles (the texts of a row, the colours of a row).
  bool notified(NMHDR& header, LRESULT* result);

 private:
  struct Row {
    Text name;               // as the list writes it, in the code page
    std::wstring shownName;  // the same with every character kept
    DigestAlgorithm algorithm;
    CheckResult result;
    SysError reason;  // why an unreadable entry is so, turned into words when shown
  };
  void giveText(NMLVDISPINFOW& info) const;
  LRESULT draw(NMLVCUSTOMDRAW& draw) const;

  HWND list_;
  std::vector<Row> rows_;
  CheckCounts counts_;
};

}  // namespace sw

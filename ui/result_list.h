// The verification window's list of results: a report-style list view with the columns 文件,
// 算法, 结果, 原因 (why an entry could not be read), 列表中的值 (the value the list gives) and
// 计算值 (for a mismatch, the file's own value), one row an entry in list order, each row
// coloured by its result. The rows live here (the list view asks for their texts), so that a
// list of any length costs one record a row; the view may show only the rows that are not 一致.
// Window thread only.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/text.h"
#include "engine/lists/list_check.h"
#include "platform/named_path.h"
#include "worker/list_worker.h"

namespace sw {

// The list view's columns, in order.
enum ResultColumn : int {
  kNameColumn,
  kAlgorithmColumn,
  kResultColumn,
  kReasonColumn,
  kListedColumn,
  kComputedColumn,
};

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
  // The rows, shown or not.
  size_t size() const { return rows_.size(); }
  const CheckCounts& counts() const { return counts_; }
  // The bytes of the files read to their end (those that match or differ).
  uint64_t bytesRead() const { return bytesRead_; }

  // Adds the entries at the end; while the last row is in view, the new last row comes into
  // view.
  void add(const std::vector<CheckedEntry>& entries);
  // Removes every row, for a new check.
  void clear();

  // Shows only the rows that are not 一致, or every row again.
  void showProblemsOnly(bool problemsOnly);

  // The path the entry of the row shown at item leads to; empty for no such row.
  NamedPath pathAt(int item) const;

  // Sets the columns' widths at dpi: the name takes what the others leave.
  void fitColumns(UINT dpi);

  // The results as the console's --check prints them: one line an entry, CR LF after each,
  // every row whether shown or not.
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
    Bytes listed, computed;
    NamedPath path;
  };
  bool shows(const Row& row) const { return !problemsOnly_ || row.result != CheckResult::kMatch; }
  // The row shown at item, or null.
  const Row* shownRow(size_t item) const;
  void showCount(bool keepLastInView);
  void giveText(NMLVDISPINFOW& info) const;
  LRESULT draw(NMLVCUSTOMDRAW& draw) const;

  HWND list_;
  std::vector<Row> rows_;
  std::vector<size_t> shown_;  // the indices of the rows shown, in order
  bool problemsOnly_ = false;
  CheckCounts counts_;
  uint64_t bytesRead_ = 0;
};

}  // namespace sw

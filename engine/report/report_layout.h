// The layout of a report block's digest lines, derived from the algorithm table
// (engine/hashing/digests.h): a line for each row, in the order of the rows, each chosen by an
// option box and starting with its label. The job writes the lines by it and the compare
// (engine/lists/checksum_compare.h) reads them by it.
//
// Safe from any thread once the labels are settled (at start-up, as labels() is).
#pragma once

#include "base/text.h"
#include "engine/hashing/digests.h"
#include "engine/report/window_ops.h"

namespace sw {

// The box that chooses an algorithm's line: the window's box that its row names (选择框3 to 5),
// or for a line that starts off, one of the boxes after 大写, in the order of the rows. Only
// for a row with a report line (hasReportLine).
OptionBox digestBox(DigestAlgorithm algorithm);

// True for a line that starts off: the window adds it by a checkable item of its system menu,
// the console by its option. False for a row without a report line.
bool lineStartsOff(DigestAlgorithm algorithm);

// The label of an algorithm's line, in the code page: its row's name and "：" ("MD5：").
const Text& digestLabel(DigestAlgorithm algorithm);

// Lines of the report besides the digests' that start off and are chosen as those are: by a box
// after theirs, a checkable item of the window's system menu and the console's option.
struct ChosenLines {
  OptionBox box;
  const char* name;           // the menu item's text, in UTF-8
  const char* consoleOption;  // the option that adds the lines
};

// The signature lines of a PE image (engine/report/signature_lines.h), after the digest lines.
inline constexpr ChosenLines kSignatureLines{OptionBox::kSignature, "数字签名", "--signature"};

}  // namespace sw

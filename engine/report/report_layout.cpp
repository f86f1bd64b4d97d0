/*
 * Maps each algorithm to the option box that chooses its report line and to that line's label,
 * both derived from the algorithm rows.
 */
#include "engine/report/report_layout.h"

#include <array>

#include "platform/code_page.h"

namespace sw {

OptionBox digestBox(DigestAlgorithm algorithm) {
  const DigestRow& row = digestRow(algorithm);
  // A nonzero describedBox is the box number itself.
  if (row.describedBox != 0) return static_cast<OptionBox>(row.describedBox);
  // Otherwise the box is counted on from kUpperCase over the rows with no described box and a
  // report line, up to and including this one; the second such row gets kUpperCase + 2.
  int box = static_cast<int>(OptionBox::kUpperCase);
  for (const DigestRow& other : digestRows()) {
    if (other.describedBox == 0 && hasReportLine(other)) ++box;
    if (other.algorithm == algorithm) break;
  }
  return static_cast<OptionBox>(box);
}

bool lineStartsOff(DigestAlgorithm algorithm) {
  const DigestRow& row = digestRow(algorithm);
  return row.describedBox == 0 && hasReportLine(row);
}

const Text& digestLabel(DigestAlgorithm algorithm) {
  // The labels are converted once, on the first call, and indexed by algorithm.
  static const std::array<Text, kDigestAlgorithmCount> labels = [] {
    std::array<Text, kDigestAlgorithmCount> converted;
    for (const DigestRow& row : digestRows()) {
      converted[static_cast<size_t>(row.algorithm)] = fromUtf8(std::string(row.name) + "：");
    }
    return converted;
  }();
  return labels[static_cast<size_t>(algorithm)];
}

}  // namespace sw

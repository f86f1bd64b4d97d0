#include "engine/report/verify_job.h"

#include <algorithm>

#include "engine/folders/folder_walk.h"
#include "engine/report/file_facts.h"
#include "engine/report/hashing_pass.h"
#include "engine/report/labels.h"
#include "engine/report/report_layout.h"
#include "engine/report/report_text.h"
#include "engine/report/signature_lines.h"
#include "platform/input_file.h"
#include "platform/paths.h"

namespace sw {

bool RunWindow::append(const Text& text) {
  appendToReport(window_, text);
  lines_ += static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  return !stopped();
}

bool RunWindow::enable(Button button, bool enabled) {
  window_.setButtonEnabled(button, enabled);
  return !stopped();
}

bool RunWindow::setBar(Bar bar, int32_t position) {
  window_.setBarPosition(bar, position);
  return !stopped();
}

bool RunWindow::setCaption(const Text& caption) {
  window_.setCaption(caption);
  return !stopped();
}

bool RunWindow::setTimer(int32_t milliseconds) {
  window_.setTimerPeriod(milliseconds);
  return !stopped();
}

bool RunWindow::ask(OptionBox box, bool* checked) {
  *checked = window_.isChecked(box);
  return !stopped();
}

bool RunWindow::setFigure(std::atomic<int32_t>& figure, int32_t value) {
  return setFigureUnlessStopped(stop_, figure, value);
}

NamedPath entryPath(const VerifyJob& job, size_t index) {
  const bool utf8 = job.fileListUtf8.size() == job.fileList.size();
  return {job.fileList[index], utf8 ? job.fileListUtf8[index] : std::string()};
}

void appendToReport(WindowOps& window, const Text& text) {
  window.appendReport(text);
}

Text fileNameOf(const Text& path) {
  const int32_t p = findLast(path, pathSeparator());
  const double rest =
      static_cast<double>(textLength(path)) - static_cast<double>(textLength(leftText(path, p)));
  return rightText(path, truncateToInteger(rest));
}

Text sizeFigure(int64_t size) {
  constexpr int64_t kMiB = 1048576, kGiB = 1073741824;
  if (size < kMiB) return "\r\n";
  const bool inGiB = size >= kGiB;
  // Built by appending: "(" + text + "M)\r\n" makes GCC 12 at -O3 warn of an overlapping copy
  // that cannot happen (-Wrestrict).
  Text figure = "(";
  figure.append(realToText(roundReal(static_cast<double>(size) / (inGiB ? kGiB : kMiB), 2)));
  figure.append(inGiB ? "G)\r\n" : "M)\r\n");
  return figure;
}

namespace {

// The digest line of one box: its label and text, or "无法读取" when the entry's content could
// not be read to its end. Written only when the box is checked now. kept, the entry as the run
// keeps it (or null), learns that its block shows the value and on which line.
bool appendDigestLine(const VerifyJob& job, RunWindow& window, DigestAlgorithm algorithm,
                      bool readWhole, ReadEntry* kept) {
  bool checked = false;
  if (!window.ask(digestBox(algorithm), &checked)) return false;
  if (!checked) return true;
  const Text& text = job.digestTexts[static_cast<size_t>(algorithm)];
  if (kept != nullptr && readWhole && !text.empty()) {
    kept->shown.add(algorithm);
    kept->lineOfRun[static_cast<size_t>(algorithm)] = window.linesAppended();
  }
  return window.append(digestLabel(algorithm) + (readWhole ? text : labels().unreadable) + "\r\n");
}

// Appends the block of entry k (1-based). False once the run has been stopped.
bool reportEntry(VerifyJob& job, RunWindow& window, int32_t k, VersionFields& fields,
                 HashResources& resources, HashAhead* ahead) {
  const Labels& l = labels();
  if (!window.setFigure(job.currentIndex, k) || !window.setFigure(job.filePercent, 0)) {
    return false;
  }
  const NamedPath opened = entryPath(job, static_cast<size_t>(k - 1));
  const Text& path = opened.path;

  if (!window.append(l.name + visibleText(fileNameOf(path)) + "\r\n")) return false;
  if (!window.append(l.path + visibleText(path) + "\r\n")) return false;

  // Standard input read as a file has no size before it is read, no time and no file for the
  // version and signature look-ups: its block shows its name, its path and its digests alone.
  const bool standardInput = namesStandardInput(path);
  const PathFacts facts = standardInput ? PathFacts{} : lookUpFacts(opened);
  const std::optional<int64_t>& size = facts.size;
  job.fileSize = size.value_or(0);
  if (size) {
    if (!window.append(l.size + integerToText(*size) + l.bytes)) return false;
    if (!window.append(sizeFigure(*size))) return false;
  } else if (!standardInput) {
    if (!window.append(l.size + l.missing)) return false;
    if (!window.append("\r\n")) return false;
  }

  bool checked = false;
  if (!window.ask(OptionBox::kTime, &checked)) return false;
  if (checked && !standardInput) {
    const std::optional<DateTimeValue>& time = facts.lastWrite;
    if (!window.append(l.time + (time ? dateTimeToText(*time) : l.missing) + "\r\n")) {
      return false;
    }
  }

  for (Text& text : job.digestTexts) text.clear();
  job.chunkSize = kChunkSize;
  const std::optional<FileHash> hashed = hashCurrentFile(job, window, resources, ahead);
  if (!hashed) return false;
  const bool readWhole = hashed->readError == 0;
  if (!readWhole) ++job.unreadableEntries;
  if (readWhole && hashed->sizeChanged) job.resizedEntries.push_back(path);
  if (readWhole && job.keepReadEntries) {
    job.readEntries.push_back({path, hashed->values, {}, {}, opened.utf8});
  }

  if (!standardInput && readVersionFields(opened, fields, readWhole ? &hashed->head : nullptr)) {
    if (!window.ask(OptionBox::kVersion, &checked)) return false;
    if (checked) {
      if (!window.append(l.description + visibleText(fields.FileDescription) + "\r\n")) {
        return false;
      }
      if (!window.append(l.language + visibleText(fields.Language) + "\r\n")) return false;
      if (!window.append(l.version + visibleText(fields.FileVersion) + "\r\n")) return false;
    }
  }

  if (!window.ask(OptionBox::kUpperCase, &checked)) return false;
  if (checked) {
    for (Text& text : job.digestTexts) text = asciiUpper(text);
  }
  ReadEntry* kept = readWhole && job.keepReadEntries ? &job.readEntries.back() : nullptr;
  for (const DigestRow& row : digestRows()) {
    if (!hasReportLine(row)) continue;
    if (!appendDigestLine(job, window, row.algorithm, readWhole, kept)) return false;
  }
  // The signature lines of a PE image, when its box was checked as the pass started and is
  // checked now.
  if (!window.ask(OptionBox::kSignature, &checked)) return false;
  if (checked && hashed->authenticode && !standardInput) {
    const std::vector<SignatureFacts> signatures =
        judgeSignatures(*hashed->authenticode, job.signatureTrust, systemVerdict(opened));
    if (!window.append(signatureLines(signatures))) return false;
  }
  if (!window.append("\r\n")) return false;
  job.reportLinesOfRun = window.linesAppended();
  return true;
}

}  // namespace

void runVerifyJob(VerifyJob& job, WindowOps& windowOps, const StopMark& stop, HashAhead* ahead) {
  RunWindow window(windowOps, stop);
  VersionFields fields;
  HashResources resources;
  job.readEntries.clear();
  job.resizedEntries.clear();
  job.reportLinesOfRun = 0;

  for (Button b : kIdleButtons) {
    if (!window.enable(b, false)) return;
  }
  if (!window.setBar(Bar::kFile, 0) || !window.setBar(Bar::kOverall, 0)) return;
  const int32_t n = static_cast<int32_t>(job.fileList.size());
  if (!window.setFigure(job.fileCount, n)) return;
  job.unreadableEntries = 0;

  for (int32_t k = 1; k <= n; ++k) {
    if (!reportEntry(job, window, k, fields, resources, ahead)) return;
  }
  if (!window.setFigure(job.currentIndex, n + 1)) return;

  // The total counts only once the caption that shows it has been handed to the window: a run
  // stopped before that adds nothing.
  const int32_t total =
      static_cast<int32_t>(truncateToInteger(static_cast<double>(job.verifiedTotal) +
                                             job.currentIndex.load(std::memory_order_relaxed) - 1));
  if (!window.setCaption(captionAfterRuns(total))) return;
  job.verifiedTotal = total;
  for (Button b : kIdleButtons) {
    if (!window.enable(b, true)) return;
  }
  window.setBar(Bar::kOverall, 100);
}

void runVerifyJobBelowFolders(VerifyJob& job, const std::vector<Text>& paths, WindowOps& windowOps,
                              const StopMark& stop) {
  std::vector<NamedPath> given;
  given.reserve(paths.size());
  for (const Text& path : paths) given.push_back({path, {}});
  runVerifyJobBelowFolders(job, given, windowOps, stop);
}

// A path given without its UTF-8 form gets the one its text names.
void runVerifyJobBelowFolders(VerifyJob& job, const std::vector<NamedPath>& paths,
                              WindowOps& windowOps, const StopMark& stop) {
  RunWindow window(windowOps, stop);
  job.readEntries.clear();
  for (Button b : kIdleButtons) {
    if (!window.enable(b, false)) return;
  }
  std::vector<NamedPath> given;
  given.reserve(paths.size());
  for (const NamedPath& path : paths) {
    given.push_back(path.utf8.empty() ? namedPathFor(path.path) : path);
  }
  ExpandedPaths expanded = expandFolders(given);
  job.fileList.clear();
  job.fileListUtf8.clear();
  for (NamedPath& file : expanded.files) {
    job.fileList.push_back(std::move(file.path));
    job.fileListUtf8.push_back(std::move(file.utf8));
  }
  runVerifyJob(job, windowOps, stop);
}

}  // namespace sw

#include "engine/lists/list_of_run.h"

#include "engine/hashing/progress.h"
#include "engine/report/file_facts.h"
#include "platform/list_style.h"
#include "platform/output_file.h"
#include "platform/paths.h"

namespace sw {
namespace {

// The entry's name in a list, in UTF-8: the form the run kept, which has every character of the
// name; else the one made from the report's text, as a run given texts alone has it.
std::string utf8PathOf(const ReadEntry& entry) {
  return entry.utf8.empty() ? namedPathFor(entry.path).utf8 : entry.utf8;
}

// Computes the digest of entry that the run did not, the progress timer running as in the
// report's pass; it stays without a value when the file cannot be read to its end now. The file
// is opened as the run opened it, by both forms of its path. False once the run has been
// stopped.
bool hashAgain(ReadEntry& entry, DigestAlgorithm algorithm, VerifyJob& job, RunWindow& window,
               HashResources& resources) {
  if (!window.setTimer(kProgressTimerPeriod)) return false;
  const NamedPath path{entry.path, entry.utf8};
  const FileProgress progress{.figure = &job.filePercent,
                              .size = lookUpFacts(path).size.value_or(0),
                              .chunkSize = kChunkSize};
  const std::optional<FileHash> hashed =
      hashFile(path, DigestSet{algorithm}, window.stopMark(), progress, resources);
  if (!hashed) return false;
  if (!window.setTimer(0) || !window.setBar(Bar::kFile, 100)) return false;
  if (hashed->readError == 0) {
    entry.values[static_cast<size_t>(algorithm)] = hashed->value(algorithm);
  }
  return true;
}

}  // namespace

ListOfRunOutcome writeListOfRun(VerifyJob& job, WindowOps& windowOps, const StopMark& stop,
                                const ListOfRunRequest& request) {
  ListOfRunOutcome outcome;
  if (job.readEntries.empty()) return outcome;
  outcome.stopped = true;  // until the list has been written
  RunWindow window(windowOps, stop);
  for (Button b : kIdleButtons) {
    if (!window.enable(b, false)) return outcome;
  }
  if (!window.setBar(Bar::kFile, 0) || !window.setBar(Bar::kOverall, 0)) return outcome;
  const int32_t n = static_cast<int32_t>(job.readEntries.size());
  if (!window.setFigure(job.fileCount, n)) return outcome;

  ChecksumListWriter writer(request.format, listStyle());
  const DigestAlgorithm algorithm = writer.algorithm();
  const std::string listPath = namedPathFor(request.listPath).utf8;
  std::string list = writer.header();
  HashResources resources;
  for (int32_t k = 1; k <= n; ++k) {
    if (!window.setFigure(job.currentIndex, k) || !window.setFigure(job.filePercent, 0)) {
      return outcome;
    }
    ReadEntry& entry = job.readEntries[static_cast<size_t>(k - 1)];
    const Bytes& value = entry.values[static_cast<size_t>(algorithm)];
    if (value.empty() && !hashAgain(entry, algorithm, job, window, resources)) return outcome;
    const std::string name =
        value.empty() ? std::string() : nameInList(listPath, utf8PathOf(entry), pathRules());
    list += writer.line(name, value);
  }
  if (!window.setFigure(job.currentIndex, n + 1)) return outcome;
  outcome.listed = writer.listed();
  outcome.leftOut = writer.leftOut();

  if (outcome.listed > 0) outcome.writeError = writeWholeFile(request.listPath, textToBytes(list));
  outcome.stopped = false;
  for (Button b : kIdleButtons) {
    if (!window.enable(b, true)) return outcome;
  }
  window.setBar(Bar::kOverall, 100);
  return outcome;
}

}  // namespace sw

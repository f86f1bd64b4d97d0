#include "engine/report/hashing_pass.h"

#include "engine/hashing/progress.h"
#include "engine/report/report_layout.h"

namespace sw {

// Each box is asked three times for an entry: here as the pass starts and ends, and by the job
// loop for the line. A digest is set up only when its box is checked at the start, and given a
// text only when it is checked at the end as well.
std::optional<FileHash> hashCurrentFile(VerifyJob& job, RunWindow& window, HashResources& resources,
                                        HashAhead* ahead) {
  DigestSet chosen;
  for (const DigestRow& r : digestRows()) {
    if (!hasReportLine(r)) continue;
    bool checked = false;
    if (!window.ask(digestBox(r.algorithm), &checked)) return std::nullopt;
    if (checked) chosen.add(r.algorithm);
  }
  bool signatures = false;
  if (!window.ask(OptionBox::kSignature, &signatures)) return std::nullopt;
  if (signatures) chosen.addSignatures();
  if (!window.setTimer(kProgressTimerPeriod)) return std::nullopt;

  const auto index = static_cast<size_t>(job.currentIndex.load() - 1);
  const FileProgress progress{
      .figure = &job.filePercent, .size = job.fileSize, .chunkSize = job.chunkSize};
  std::optional<FileHash> hashed =
      ahead != nullptr && ahead->serves(index, chosen) && job.chunkSize == kChunkSize
          ? ahead->take(index, progress)
          : hashFile(entryPath(job, index), chosen, window.stopMark(), progress, resources);
  if (!hashed) return std::nullopt;

  if (!window.setTimer(0)) return std::nullopt;
  if (!window.setBar(Bar::kFile, 100)) return std::nullopt;
  for (const DigestRow& r : digestRows()) {
    if (!hasReportLine(r)) continue;
    bool checked = false;
    if (!window.ask(digestBox(r.algorithm), &checked)) return std::nullopt;
    if (checked && chosen.contains(r.algorithm)) {
      job.digestTexts[static_cast<size_t>(r.algorithm)] += r.text(hashed->value(r.algorithm));
    }
  }
  return hashed;
}

DigestSet checkedDigests(WindowOps& window) {
  DigestSet chosen;
  for (const DigestRow& r : digestRows()) {
    if (hasReportLine(r) && window.isChecked(digestBox(r.algorithm))) chosen.add(r.algorithm);
  }
  if (window.isChecked(OptionBox::kSignature)) chosen.addSignatures();
  return chosen;
}

}  // namespace sw

// The report's hashing pass: hashes the entry in hand (file_hash.h) with the digests whose
// option boxes are checked, while the progress timer runs.
#pragma once

#include <optional>

#include "engine/hashing/file_hash.h"
#include "engine/hashing/hash_ahead.h"
#include "engine/report/verify_job.h"

namespace sw {

// Hashes entry job.currentIndex of job.fileList with the digests whose boxes are checked as it
// starts (and a PE image's Authenticode digests when the signature box is), keeping
// job.filePercent current, then appends to the job's digest texts the values of
// those whose boxes are still checked. Gives what the pass found (the read error and the start
// of the file among it); nullopt when the run was stopped: nothing more may then be done.
// With ahead, which serves the entry with those digests, the hash is taken from it instead of
// read here; the window sees the same operations either way.
std::optional<FileHash> hashCurrentFile(VerifyJob& job, RunWindow& window, HashResources& resources,
                                        HashAhead* ahead = nullptr);

// The digests whose boxes are checked now, and the signatures' when theirs is.
DigestSet checkedDigests(WindowOps& window);

}  // namespace sw

// Writing a checksum list of the last run's entries that were read to their end, as the window
// offers it: the digests the run computed are taken as they are, one it did not compute is
// computed now, and the list is written in one piece once every entry has its line.
//
// Threads: runs on the worker thread as a run of its own, through the window's operations
// (buttons, bars, timer) and the progress figures of the VerifyJob, like the job loop; it uses
// job.readEntries, which no other worker touches meanwhile.
#pragma once

#include <cstddef>

#include "base/sys_error.h"
#include "base/text.h"
#include "engine/hashing/stop_mark.h"
#include "engine/lists/list_write.h"
#include "engine/report/verify_job.h"
#include "engine/report/window_ops.h"

namespace sw {

struct ListOfRunRequest {
  ListFormat format;
  Text listPath;  // full path, in the code page
};

struct ListOfRunOutcome {
  size_t listed = 0;  // entries written as lines
  // Entries without a line: the file could not be read for a digest the run had not computed,
  // or the format cannot hold its name.
  size_t leftOut = 0;
  SysError writeError = 0;  // not 0: the list could not be written (it may be cut short)
  bool stopped = false;     // stopped before the list was written: nothing was
};

// Writes the list of job.readEntries: in the style of the platform's lists (platform/
// list_style.h), names relative to the list's folder when they lie below it. Digests computed
// here are kept in job.readEntries for the next list. The list is written only when it has a
// line; with no entry at all nothing is done, not even to the window.
ListOfRunOutcome writeListOfRun(VerifyJob& job, WindowOps& window, const StopMark& stop,
                                const ListOfRunRequest& request);

}  // namespace sw

// The program's own texts, written here in UTF-8 and converted once into the code page.
#pragma once

#include "base/text.h"

namespace sw {

struct Labels {
  // Report lines; the digest lines' labels are the algorithm table's (engine/report/
  // report_layout.h).
  Text name, path, size, bytes, time, description, language, version;
  Text missing;     // a path that names nothing
  Text unreadable;  // an entry whose content could not be read to its end
  // Window caption after a run: captionPrefix + total + captionSuffix.
  Text appName, captionPrefix, captionSuffix;
  // Date and time units.
  Text year, month, day, hour, minute, second;
  // Verifying checksum lists: the results besides missing and unreadable, the mark between a
  // name and its result, and the pieces of the summary ("个", "，").
  Text match, mismatch, resultMark, countUnit, summaryComma;
  // The brackets around the reason of an entry that could not be read ("（", "）"), and its words
  // for the failures told apart by kind.
  Text reasonOpen, reasonClose, isFolder, accessDenied, notRegularFile;
};

// The labels in the code page; converted on first use, which the front ends make at start-up.
const Labels& labels();

// "Sumwarden - 已校验" + total + "个文件".
Text captionAfterRuns(int32_t total);

}  // namespace sw

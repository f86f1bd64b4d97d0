// Turning what the multi-select open dialog wrote into the list of paths of a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace sw {

// The file buffer handed to the open dialog: large enough for thousands of chosen files, so
// that a large selection is not lost.
inline constexpr size_t kOpenDialogBufferSize = 1 << 20;

// The paths of a confirmed selection of the wide dialog, in the order it wrote them. The buffer
// holds UTF-16 units: one full path, or the folder followed by the names, each ended by a NUL,
// with one more NUL at the end; nothing after that pair counts. The folder and a name are joined
// with exactly one "\\". A name may hold any character, ";" included. A piece without its NUL
// gives no paths at all.
std::vector<std::u16string> chosenPaths(std::u16string_view buffer);

// The dialog's filter list: the bytes of "description|pattern|..." with every "|" turned into
// a NUL, followed by two NULs. An empty text gives just the two NULs (all files).
Bytes dialogFilterList(const Text& filterText);

}  // namespace sw

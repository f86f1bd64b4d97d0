// The 校验和 page of a file's Properties: a list of the selected files with their checksums,
// filled as each file is done on a thread of the DLL's own; a box that compares a pasted
// checksum with them; buttons that copy the values, save a checksum list of the files and
// choose the algorithms (remembered for the user under HKCU\Software\Sumwarden).
//
// The page's data is made here and freed when the property sheet releases the page, whether it
// was ever shown or not; the hashing stops as the page's window goes, and never touches it.
// Window thread of the property sheet only.
#pragma once

#include <windows.h>

#include <prsht.h>

#include <vector>

#include "engine/hashing/digests.h"
#include "platform/named_path.h"

namespace sw {

// A page for the selection (files and folders, full paths); null when it cannot be made. The
// page counts as a live object of the DLL until the sheet releases it.
HPROPSHEETPAGE createChecksumPage(std::vector<NamedPath> selection);

// The algorithms the page computes for this user: those remembered, else MD5, SHA1, CRC32 and
// SHA256. And remembering a choice.
DigestSet chosenPageAlgorithms();
void rememberPageAlgorithms(const DigestSet& algorithms);

// The registry value under HKCU that holds the choice, as the rows' names separated by blanks.
inline constexpr wchar_t kSettingsKey[] = L"Software\\Sumwarden";
inline constexpr wchar_t kPageAlgorithmsValue[] = L"PropertyPageAlgorithms";

}  // namespace sw

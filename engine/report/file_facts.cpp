/*
 * Looks up a path's size and last-write time, and reads a file's version resource into a
 * VersionFields record. The Text overloads wrap the path in a NamedPath with an empty UTF-8 form
 * and pass it on to the NamedPath overloads. readVersionFields joins the language names of every
 * listed translation into Language. It then reads the named strings from the string table of the
 * first translation only, cutting each to kVersionFieldLimit under the active character rule.
 */
#include "engine/report/file_facts.h"

#include <cstdio>

#include "platform/code_page.h"
#include "platform/file_info.h"
#include "platform/version_info.h"

namespace sw {
namespace {

// The key of the string table that a translation entry names: language then code page, four
// lower-case hexadecimal digits each.
Text tableKey(uint32_t translation) {
  // Sixteen bytes hold the eight digits and the terminator, since %04x of a value up to 0xFFFF
  // prints exactly four digits.
  char key[16];
  // The low half is printed first, then the high half: 0x04B00409 gives "040904b0".
  std::snprintf(key, sizeof key, "%04x%04x", static_cast<unsigned>(translation & 0xFFFFu),
                static_cast<unsigned>(translation >> 16));
  return key;
}

}  // namespace

std::optional<int64_t> fileSizeFact(const Text& path) {
  const std::optional<FileInfo> info = lookUpPath(path);
  if (!info) return std::nullopt;
  return info->size;
}

std::optional<DateTimeValue> lastWriteTimeFact(const Text& path) {
  const std::optional<FileInfo> info = lookUpPath(path);
  if (!info) return std::nullopt;
  return info->lastWrite;
}

PathFacts lookUpFacts(const Text& path) {
  return lookUpFacts(NamedPath{path, {}});
}

PathFacts lookUpFacts(const NamedPath& path) {
  const std::optional<FileInfo> info = lookUpPath(path);
  // When the path names nothing, both facts stay nullopt.
  if (!info) return {};
  return {info->size, info->lastWrite};
}

bool readVersionFields(const Text& path, VersionFields& fields, const Bytes* head) {
  return readVersionFields(NamedPath{path, {}}, fields, head);
}

bool readVersionFields(const NamedPath& path, VersionFields& fields, const Bytes* head) {
  // Clearing first makes a false return leave every field empty, and keeps a reused record from
  // carrying values over from an earlier file.
  fields = VersionFields();
  // A head shorter than two bytes counts as not an image; with no head, the block is loaded
  // whatever the file is.
  if (head != nullptr && !(head->size() >= 2 && (*head)[0] == 'M' && (*head)[1] == 'Z')) {
    return false;  // not an executable image
  }
  VersionBlock block;
  if (!block.load(path)) return false;

  const CharRule rule = activeCharRule();
  // This is the table key used when the block lists no translation.
  Text key = "040904E4";
  const std::vector<uint32_t> translations = block.translations();
  if (!translations.empty()) {
    Text names;
    for (size_t i = 0; i < translations.size(); ++i) {
      if (i > 0) names += ", ";
      names += languageName(translations[i]);
    }
    fields.Language = cutText(names, kVersionFieldLimit, rule);
    key = tableKey(translations.front());
  }

  struct Entry {
    const char* name;
    Text VersionFields::*field;
  };
  // Member pointers let one loop fill each field; a name the table lacks leaves its field empty.
  static const Entry kEntries[] = {
      {"FileVersion", &VersionFields::FileVersion},
      {"CompanyName", &VersionFields::CompanyName},
      {"FileDescription", &VersionFields::FileDescription},
      {"InternalName", &VersionFields::InternalName},
      {"LegalCopyright", &VersionFields::LegalCopyright},
      {"LegalTrademarks", &VersionFields::LegalTrademarks},
      {"OriginalFilename", &VersionFields::OriginalFilename},
      {"ProductName", &VersionFields::ProductName},
      {"ProductVersion", &VersionFields::ProductVersion},
      {"Comments", &VersionFields::Comments},
  };
  // With the key "040904b0", the query for FileVersion is "\StringFileInfo\040904b0\FileVersion".
  const Text prefix = "\\StringFileInfo\\" + key + "\\";
  for (const Entry& e : kEntries) {
    Text value;
    if (block.queryText(prefix + e.name, &value)) {
      fields.*e.field = cutText(value, kVersionFieldLimit, rule);
    }
  }
  return true;
}

}  // namespace sw

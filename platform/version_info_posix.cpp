/*
 * Reads version resources through the PE reader. load opens the file, wraps it as a ByteSource,
 * and keeps the resource's bytes only when they begin a well-formed VS_VERSIONINFO. translations
 * and queryText then query those held bytes, and answer empty or false when none are held.
 */
#include <utility>

#include "platform/code_page.h"
#include "platform/input_file.h"
#include "platform/pe_version.h"
#include "platform/version_info.h"

namespace sw {
namespace {

class FileSource : public pe::ByteSource {
 public:
  explicit FileSource(InputFile& file) : file_(file), size_(file.size()) {}
  uint64_t size() const override { return size_; }
  bool readAt(uint64_t offset, void* out, size_t n) override {
    // Rejects ranges outside the size taken at construction. It is written as n > size_ - offset
    // so that offset + n cannot overflow: with size 8, offset 6 and n 4, the test 4 > 2 refuses
    // the read.
    if (offset > size_ || n > size_ - offset) return false;
    return file_.readAt(offset, out, n);
  }

 private:
  InputFile& file_;
  uint64_t size_;
};

}  // namespace

struct VersionBlock::Impl {
  std::vector<uint8_t> bytes;  // empty when nothing is held
};

VersionBlock::VersionBlock() : impl_(std::make_unique<Impl>()) {}

VersionBlock::~VersionBlock() = default;

// Names are bytes here: the text is the path.
bool VersionBlock::load(const NamedPath& path) {
  return load(path.path);
}

bool VersionBlock::load(const Text& path) {
  // Cleared first, so a failed load leaves nothing held and both queries answer empty.
  impl_->bytes.clear();
  InputFile file;
  if (file.open(path) != 0) return false;
  FileSource source(file);
  std::optional<std::vector<uint8_t>> found = pe::findVersionResource(source);
  if (!found || !pe::isVersionInfo(*found)) return false;
  impl_->bytes = std::move(*found);
  return true;
}

std::vector<uint32_t> VersionBlock::translations() const {
  std::vector<uint32_t> out;
  if (impl_->bytes.empty()) return out;
  const std::optional<pe::BlockValue> v =
      pe::queryBlock(impl_->bytes, "\\VarFileInfo\\Translation");
  if (!v) return out;
  // Entries are little-endian 32-bit words, and a tail shorter than four bytes is dropped, so a
  // 6-byte value gives one entry.
  for (size_t at = 0; at + 4 <= v->size; at += 4) {
    const uint8_t* p = v->data + at;
    out.push_back(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                  (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
  }
  return out;
}

bool VersionBlock::queryText(const Text& subBlock, Text* value) const {
  if (impl_->bytes.empty()) return false;
  const std::optional<pe::BlockValue> v = pe::queryBlock(impl_->bytes, toUtf8(subBlock));
  if (!v) return false;
  *value = fromUtf16(pe::textOf(*v));
  return true;
}

}  // namespace sw

#include "engine/hashing/file_hash.h"

#include <algorithm>
#include <span>
#include <system_error>

#include "engine/hashing/helper_thread.h"
#include "platform/input_file.h"

namespace sw {

// Files are read in blocks, a whole number of which make a chunk. On one thread a block is
// small enough to stay in the processor's cache between the read that fills it and the
// digests that take it, which matters for the fast digests. Across the two threads of the
// pipeline below each block costs a hand-over, so blocks are larger there; still smaller than a
// chunk, so that hashing starts soon after a file is opened and little memory is held.
constexpr size_t kPlainBlockSize = 64 * 1024;
constexpr size_t kPipelineBlockSize = 1024 * 1024;
// Below this size a file is hashed on the calling thread alone: handing blocks over would cost
// more than it saves.
constexpr uint64_t kPipelineThreshold = 128 * 1024;
// What reading a block from the cache costs the helper, in the digests' cost units.
constexpr int kReadCost = 1;

struct HashResources::State {
  Bytes blocks[2];
  DigestProviders providers;
  std::unique_ptr<HelperThread> helper;
  bool helperFailed = false;
  const std::atomic<int32_t>* helperGate = nullptr;

  uint8_t* block(int i, size_t size) {
    if (blocks[i].size() < size) blocks[i].resize(size);
    return blocks[i].data();
  }
  // The run's helper thread, started on first use; null when no thread can be had.
  HelperThread* helperThread() {
    if (!helper && !helperFailed) {
      try {
        helper = std::make_unique<HelperThread>();
      } catch (const std::system_error&) {
        helperFailed = true;
      }
    }
    return helper.get();
  }
  bool helperWelcome() const {
    return helperGate == nullptr || helperGate->load(std::memory_order_relaxed) > 0;
  }
};

HashResources::HashResources() : state_(std::make_unique<State>()) {}
HashResources::~HashResources() = default;

void HashResources::setHelperGate(const std::atomic<int32_t>* idleThreads) {
  state_->helperGate = idleThreads;
}

int32_t percentOfFile(int64_t countedTotal, int64_t fileSize) {
  const double q = static_cast<double>(countedTotal) / static_cast<double>(fileSize);
  return truncateToInt32(q * 100.0);
}

namespace {

// The digests of one pass that could be set up. Each is fed every block in file order, on the
// calling thread's side or on the helper's side of the pipeline.
class RunningDigests {
 public:
  RunningDigests(DigestSet algorithms, DigestProviders& providers) {
    for (const DigestRow& row : digestRows()) {
      if (!algorithms.contains(row.algorithm)) continue;
      if (std::unique_ptr<Digest> digest = createDigest(row, providers, algorithms)) {
        entries_[count_++] = {&row, std::move(digest), false};
      }
    }
  }

  // Counts as a digest for the pass; nullptr: none.
  void attach(AuthenticodeScan* scan) { scan_ = scan; }
  size_t count() const { return count_ + (scan_ != nullptr ? 1 : 0); }

  // Shares the digests between the two sides: costliest first, each to the side with less work
  // so far, the helper's reading counted. So the slowest digest has the calling thread to
  // itself whenever it outweighs the others.
  void shareOut() {
    std::stable_sort(entries_.begin(), entries_.begin() + count_,
                     [](const Entry& a, const Entry& b) { return a.row->cost > b.row->cost; });
    int own = 0, helpers = kReadCost;
    for (Entry& e : active()) {
      e.onHelper = own > helpers;
      (e.onHelper ? helpers : own) += e.row->cost;
    }
    // The Authenticode digests last, to the lighter side.
    scanOnHelper_ = own > helpers;
  }

  void feedAll(std::span<const uint8_t> data) {
    for (Entry& e : active()) e.digest->update(data);
    if (scan_ != nullptr) scan_->update(data);
  }
  void feedSide(std::span<const uint8_t> data, bool helperSide) {
    for (Entry& e : active()) {
      if (e.onHelper == helperSide) e.digest->update(data);
    }
    if (scan_ != nullptr && scanOnHelper_ == helperSide) scan_->update(data);
  }

  void finish(FileHash& out) {
    for (Entry& e : active())
      out.values[static_cast<size_t>(e.row->algorithm)] = e.digest->finish();
  }

 private:
  struct Entry {
    const DigestRow* row = nullptr;
    std::unique_ptr<Digest> digest;
    bool onHelper = false;
  };
  std::span<Entry> active() { return {entries_.data(), count_}; }

  std::array<Entry, kDigestAlgorithmCount> entries_;
  size_t count_ = 0;
  AuthenticodeScan* scan_ = nullptr;
  bool scanOnHelper_ = false;
};

// The open file as the PE reader sees it, for the small reads before the pass.
class OpenFileSource : public pe::ByteSource {
 public:
  explicit OpenFileSource(InputFile& file) : file_(file) {}
  uint64_t size() const override { return file_.size(); }
  bool readAt(uint64_t offset, void* out, size_t n) override {
    return file_.readAt(offset, out, n);
  }

 private:
  InputFile& file_;
};

// Counts the bytes read in chunks and sets the progress figure (FileProgress).
class ChunkCounter {
 public:
  ChunkCounter(const FileProgress& progress, const StopMark& stop)
      : progress_(progress), stop_(stop), chunkSize_(static_cast<size_t>(progress.chunkSize)) {}
  // Counts n bytes fed; false when the run has been stopped and the figure is left alone.
  bool add(size_t n) {
    inChunk_ += n;
    if (inChunk_ < chunkSize_) return true;
    inChunk_ -= chunkSize_;
    return count();
  }
  // At the end of the reading: a part of a chunk counts as a chunk.
  bool finish() {
    const bool part = inChunk_ > 0;
    inChunk_ = 0;
    return !part || count();
  }

 private:
  bool count() {
    counted_ += progress_.chunkSize;
    if (progress_.counted != nullptr) progress_.counted->store(counted_, std::memory_order_relaxed);
    if (progress_.figure == nullptr) return !stop_.stopped();
    return setFigureUnlessStopped(stop_, *progress_.figure,
                                  percentOfFile(counted_, progress_.size));
  }
  const FileProgress& progress_;
  const StopMark& stop_;
  size_t chunkSize_;
  size_t inChunk_ = 0;
  int64_t counted_ = 0;
};

// Keeps the start of the file, which may come in more than one read.
void noteHead(Bytes& head, const uint8_t* data, size_t n) {
  const size_t missing = kFileHeadBytes - std::min(head.size(), kFileHeadBytes);
  head.insert(head.end(), data, data + std::min(n, missing));
}

bool failed(FileHash& out, const InputFile::ReadResult& r) {
  if (r.error == 0) return false;
  out.readError = r.error;
  return true;
}

// One thread: read a block, feed every digest, and so on. The file ends at the first read that
// yields no bytes; one that yields fewer than asked may be followed by more. False when the run
// was stopped.
bool feedPlain(InputFile& file, uint8_t* block, size_t blockSize, RunningDigests& d,
               ChunkCounter& chunks, const StopMark& stop, FileHash& out) {
  for (;;) {
    const InputFile::ReadResult r = file.read(block, blockSize);
    if (stop.stopped()) return false;
    noteHead(out.head, block, r.count);
    d.feedAll({block, r.count});
    if (!chunks.add(r.count)) return false;
    if (failed(out, r) || r.count == 0) break;  // an error, or the end as it stands now
  }
  return chunks.finish();
}

// Two threads over two blocks: while the calling thread feeds block k to its digests, the helper
// feeds it to the others and then reads block k + 1 into the other buffer. So the pass holds two
// blocks instead of one, and reading costs no time of the slowest digest. A block may hold
// fewer bytes than asked without being the last: the reading ends at the block that holds none.
// A block that the gate of the resources keeps from the helper is fed to every digest, and the
// next one read, on the calling thread; each digest still gets the blocks in file order.
struct HelperRound {
  RunningDigests* digests;
  InputFile* file;
  const uint8_t* current;
  size_t currentSize;
  uint8_t* next;
  size_t blockSize;
  InputFile::ReadResult nextRead;

  static void run(void* context) {
    auto* round = static_cast<HelperRound*>(context);
    round->digests->feedSide({round->current, round->currentSize}, true);
    round->nextRead = round->file->read(round->next, round->blockSize);
  }
};

bool feedPipelined(InputFile& file, HashResources::State& res, HelperThread& helper,
                   size_t blockSize, RunningDigests& d, ChunkCounter& chunks, const StopMark& stop,
                   FileHash& out) {
  d.shareOut();
  int current = 0;
  InputFile::ReadResult r = file.read(res.block(0, blockSize), blockSize);
  res.block(1, blockSize);
  while (!failed(out, r) && r.count > 0) {
    if (stop.stopped()) return false;  // before the next block is read
    const uint8_t* block = res.blocks[current].data();
    uint8_t* next = res.blocks[1 - current].data();
    noteHead(out.head, block, r.count);
    if (res.helperWelcome()) {
      HelperRound round{.digests = &d,
                        .file = &file,
                        .current = block,
                        .currentSize = r.count,
                        .next = next,
                        .blockSize = blockSize,
                        .nextRead = {}};
      helper.start(&HelperRound::run, &round);
      d.feedSide({block, r.count}, false);
      helper.wait();
      if (!chunks.add(r.count)) return false;
      r = round.nextRead;
    } else {
      d.feedAll({block, r.count});
      if (!chunks.add(r.count)) return false;
      r = file.read(next, blockSize);
    }
    current = 1 - current;
  }
  return chunks.finish();
}

}  // namespace

std::optional<FileHash> hashFile(const Text& path, DigestSet algorithms, const StopMark& stop,
                                 const FileProgress& progress, HashResources& resources) {
  return hashFile(NamedPath{path, {}}, algorithms, stop, progress, resources);
}

std::optional<FileHash> hashFile(const NamedPath& path, DigestSet algorithms, const StopMark& stop,
                                 const FileProgress& progress, HashResources& resources) {
  HashResources::State& res = resources.state();
  FileHash out;
  InputFile file;
  out.readError = file.open(path);
  if (out.readError != 0) return out;

  const uint64_t sizeAtOpen = file.size();
  RunningDigests d(algorithms, res.providers);
  std::unique_ptr<AuthenticodeScan> scan;
  if (algorithms.signatures()) {
    OpenFileSource source(file);
    scan = AuthenticodeScan::start(source, res.providers);
    d.attach(scan.get());
  }
  ChunkCounter chunks(progress, stop);
  HelperThread* helper =
      d.count() >= 2 && file.size() >= kPipelineThreshold ? res.helperThread() : nullptr;
  const size_t blockSize = std::min(helper == nullptr ? kPlainBlockSize : kPipelineBlockSize,
                                    static_cast<size_t>(progress.chunkSize));
  const bool finished =
      helper == nullptr ? feedPlain(file, res.block(0, blockSize), blockSize, d, chunks, stop, out)
                        : feedPipelined(file, res, *helper, blockSize, d, chunks, stop, out);
  if (!finished) return std::nullopt;
  d.finish(out);
  if (out.readError != 0) return out;
  for (const DigestRow& row : digestRows()) {
    if (algorithms.contains(row.algorithm) && out.value(row.algorithm).empty()) {
      out.readError = kDigestFailedError;
      return out;
    }
  }
  out.sizeChanged = file.size() != sizeAtOpen;
  if (scan) out.authenticode = scan->finish();
  return out;
}

}  // namespace sw

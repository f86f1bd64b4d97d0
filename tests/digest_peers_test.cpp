// The newer digests against the real tools on the same files: b3sum, b2sum (and -l N), cksum -a
// blake2b -l N, xxhsum -H3, -H2, -H1 and without -H (XXH64 then), sha384sum, rhash and openssl
// dgst. The files have sizes around the algorithms' blocks (Keccak's rates 136, 104 and 72,
// BLAKE2b's 128, BLAKE3's 64 and 1024) and we read them in pieces of odd sizes. A tool missing
// from PATH (or a cksum too old for -a blake2b -l) skips its rows with a message. POSIX only: the
// tools do not run under Wine.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/hashing/digest_sources.h"
#include "engine/hashing/digests.h"
#include "tests/run_command.h"
#include "tests/test_support.h"

namespace sw {
namespace {

using Maker = test::DigestMaker;
using test::ownBlake2b;
using test::ownSha3;

struct Peer {
  const char* program;
  std::vector<std::string> options;  // before the file names
  std::vector<Maker> ours;           // each must give what the tool writes
};

// The digest in one line of a tool's output: after ") = " in the tagged forms (cksum, xxhsum
// -H3), else the line's first word ("hex  name", "hex *name").
std::string digestInLine(const std::string& line) {
  const size_t tag = line.find(") = ");
  if (tag != std::string::npos) return line.substr(tag + 4);
  return line.substr(0, line.find_first_of(" \t"));
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(DigestPeersTest, SameValuesAsTheRealToolsOnRealFiles) {
  const std::vector<Peer> peers = {
      {"b3sum", {"--num-threads", "1"}, {makeBlake3}},
      {"b3sum", {}, {makeBlake3}},
      {"b2sum", {}, {makeBlake2bOf<64>, ownBlake2b<64>}},
      {"b2sum", {"-l", "8"}, {makeBlake2bOf<1>}},
      {"b2sum", {"-l", "160"}, {makeBlake2bOf<20>}},
      {"b2sum", {"-l", "256"}, {makeBlake2bOf<32>}},
      {"b2sum", {"-l", "384"}, {makeBlake2bOf<48>}},
      {"b2sum", {"-l", "504"}, {makeBlake2bOf<63>}},
      {"cksum", {"-a", "blake2b", "-l", "256"}, {makeBlake2bOf<32>}},
      {"cksum", {"-a", "blake2b", "-l", "136"}, {makeBlake2bOf<17>}},
      {"xxhsum", {"-H3"}, {makeXxh3}},
      {"xxhsum", {"-H2"}, {makeXxh128}},
      {"xxhsum", {"-H1"}, {makeXxh64}},
      {"xxhsum", {}, {makeXxh64}},
      {"sha384sum", {}, {makeSha384}},
      {"rhash", {"--sha3-384"}, {makeSha3_384, ownSha3<48>}},
      {"openssl", {"dgst", "-r", "-sha3-256"}, {makeSha3_256, ownSha3<32>}},
      {"openssl", {"dgst", "-r", "-sha3-384"}, {makeSha3_384, ownSha3<48>}},
      {"openssl", {"dgst", "-r", "-sha3-512"}, {makeSha3_512, ownSha3<64>}},
      {"openssl", {"dgst", "-r", "-blake2b512"}, {makeBlake2bOf<64>, ownBlake2b<64>}},
  };

  const size_t sizes[] = {0,    1,    63,   64,   65,    71,         72,           73,
                          103,  104,  105,  127,  128,   129,        135,          136,
                          137,  255,  256,  257,  1023,  1024,       1025,         2047,
                          2048, 2049, 4097, 8191, 16385, 65536 + 17, (1 << 20) + 3};
  const size_t pieces[] = {1, 7, 63, 65, 1000, 4097};
  test::TempDir dir;
  std::vector<std::string> contents;
  std::vector<std::string> paths;
  for (size_t i = 0; i < std::size(sizes); ++i) {
    contents.push_back(test::patternBytes(sizes[i], static_cast<uint32_t>(i + 11)));
    paths.push_back(dir.write("file " + std::to_string(i), contents.back()));
  }

  DigestProviders providers;
  int compared = 0;
  for (const Peer& peer : peers) {
    std::vector<std::string> args = peer.options;
    args.insert(args.end(), paths.begin(), paths.end());
    const test::CommandResult r = test::runCommand(peer.program, args);
    const std::vector<std::string> lines = linesOf(r.out);
    std::string call = peer.program;
    for (const std::string& o : peer.options) call += " " + o;
    if (r.exitCode != 0 || lines.size() != paths.size()) {
      std::cout << "[ skipped  ] " << call << ": not on PATH or without these options (exit "
                << r.exitCode << ")\n";
      continue;
    }
    for (size_t i = 0; i < paths.size(); ++i) {
      const std::string want = digestInLine(lines[i]);
      for (size_t m = 0; m < peer.ours.size(); ++m) {
        const size_t piece = pieces[(i + m) % std::size(pieces)];
        EXPECT_EQ(test::digestInPieces(peer.ours[m], providers, contents[i], piece), want)
            << call << ", ours #" << m << ", " << sizes[i] << " bytes in pieces of " << piece;
      }
    }
    ++compared;
  }
  if (compared == 0)
    GTEST_SKIP() << "none of the tools is on PATH (bash scripts/deps.sh installs them)";
}

}  // namespace
}  // namespace sw

// What a second start of the program (sumwarden.exe PATH...) hands to a main window that is
// open already, as the bytes of one WM_COPYDATA message: what to do (run over paths, or verify
// one checksum list), the full paths as UTF-16 text, and the moment after which the sender no
// longer waits for the answer. Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sw {

struct ForwardedStart {
  enum class Kind : uint32_t {
    kRun = 1,   // a run over the paths, as a drop of them
    kList = 2,  // a verification window for the one list in paths
  };
  Kind kind = Kind::kRun;
  // The sender's deadline on the system's millisecond tick count (GetTickCount64): a window
  // that gets the message later refuses it, since the sender has then given up and runs the
  // paths itself.
  uint64_t deadline = 0;
  // Full paths, none empty and none holding a zero unit; one for kList, at least one for kRun.
  std::vector<std::u16string> paths;
};

// The message's bytes: "SWF1", the kind and the deadline (little-endian), then each path's
// UTF-16LE units followed by a zero unit.
std::vector<uint8_t> encodeForwardedStart(const ForwardedStart& start);

// The start those bytes hold; nullopt for bytes that are not such a message, or hold a path
// count the kind does not allow.
std::optional<ForwardedStart> decodeForwardedStart(std::span<const uint8_t> bytes);

}  // namespace sw

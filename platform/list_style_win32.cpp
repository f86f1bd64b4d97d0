#include "platform/list_style.h"

namespace sw {

// Windows tools write names as they are: "\" is a separator there, and no file name holds a
// line break.
ListStyle listStyle() {
  return {.lineEnd = "\r\n", .escapeNames = false, .backslashSeparators = true};
}

}  // namespace sw

# xxHash (XXH3, XXH128) from libxxhash-dev's header, compiled into the file that includes it
# (XXH_INLINE_ALL), so that no library is linked on either target. The cross compiler must not
# see the rest of /usr/include, so the header is offered through a folder of its own in the
# build tree that holds one link to it.
#
# Gives the interface library sw_xxhash (include <xxhash.h>). SW_XXHASH_HEADER names another
# copy of the header.

set(SW_XXHASH_HEADER /usr/include/xxhash.h CACHE FILEPATH "xxHash's header (xxhash.h)")
if(NOT EXISTS "${SW_XXHASH_HEADER}")
  message(FATAL_ERROR "xxHash's header ${SW_XXHASH_HEADER} was not found: install the Debian "
          "package libxxhash-dev (bash scripts/deps.sh does), or set SW_XXHASH_HEADER.")
endif()
set(sw_xxhash_root ${CMAKE_BINARY_DIR}/third_party/xxhash)
file(MAKE_DIRECTORY ${sw_xxhash_root})
file(CREATE_LINK ${SW_XXHASH_HEADER} ${sw_xxhash_root}/xxhash.h SYMBOLIC)

add_library(sw_xxhash INTERFACE)
target_include_directories(sw_xxhash SYSTEM INTERFACE ${sw_xxhash_root})

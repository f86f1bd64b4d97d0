# BLAKE3's official C implementation, compiled at build time from the sources that Debian's
# librust-blake3-dev carries (under /usr/share/cargo/registry/blake3-<version>/c), with its SIMD
# code paths: the assembly for SSE2, SSE4.1, AVX2 and AVX-512 in the form of the target (System V
# on Linux, *_windows_gnu.S for mingw), and blake3_dispatch.c choosing among them at run time.
#
# Gives the static library sw_blake3 (include <blake3.h>). SW_BLAKE3_DIR names another folder of
# these sources.

set(SW_BLAKE3_DIR "" CACHE PATH "Folder of BLAKE3's C sources (blake3.h, blake3.c, ...)")
if(NOT SW_BLAKE3_DIR)
  file(GLOB sw_blake3_candidates LIST_DIRECTORIES true /usr/share/cargo/registry/blake3-*/c)
  if(sw_blake3_candidates)
    list(SORT sw_blake3_candidates COMPARE NATURAL ORDER DESCENDING)
    list(GET sw_blake3_candidates 0 sw_blake3_found)
    set(SW_BLAKE3_DIR ${sw_blake3_found} CACHE PATH
        "Folder of BLAKE3's C sources (blake3.h, blake3.c, ...)" FORCE)
  endif()
endif()
if(NOT EXISTS "${SW_BLAKE3_DIR}/blake3.h" OR NOT EXISTS "${SW_BLAKE3_DIR}/blake3_dispatch.c")
  message(FATAL_ERROR "BLAKE3's C sources were not found (looked for "
          "/usr/share/cargo/registry/blake3-*/c/blake3.h): install the Debian package "
          "librust-blake3-dev (bash scripts/deps.sh does), or set SW_BLAKE3_DIR to their folder.")
endif()

set(sw_blake3_sources ${SW_BLAKE3_DIR}/blake3.c ${SW_BLAKE3_DIR}/blake3_dispatch.c
                      ${SW_BLAKE3_DIR}/blake3_portable.c)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  enable_language(ASM)
  if(WIN32)
    set(sw_blake3_asm x86-64_windows_gnu.S)
  else()
    set(sw_blake3_asm x86-64_unix.S)
  endif()
  foreach(path IN ITEMS sse2 sse41 avx2 avx512)
    list(APPEND sw_blake3_sources ${SW_BLAKE3_DIR}/blake3_${path}_${sw_blake3_asm})
  endforeach()
  set(sw_blake3_definitions "")
else()
  # Elsewhere the portable code alone.
  set(sw_blake3_definitions BLAKE3_NO_SSE2 BLAKE3_NO_SSE41 BLAKE3_NO_AVX2 BLAKE3_NO_AVX512
                            BLAKE3_USE_NEON=0)
endif()

add_library(sw_blake3 STATIC ${sw_blake3_sources})
target_include_directories(sw_blake3 SYSTEM PUBLIC ${SW_BLAKE3_DIR})
target_compile_definitions(sw_blake3 PRIVATE ${sw_blake3_definitions})

#!/usr/bin/env bash
# Builds fuzz/make_pe_seeds.cpp with the test suite's PE builder and writes the seed images
# of the pe_version target into fuzz/corpus/pe_version/, and signed ones of the signatures target
# into fuzz/corpus/signatures/. The images are committed; run this
# again only to change them.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
c++ -std=c++20 -Wall -Wextra -Werror -O1 -I. -o "$out/make_pe_seeds" fuzz/make_pe_seeds.cpp \
  tests/pe_fixture.cpp base/utf.cpp
mkdir -p fuzz/corpus/pe_version
"$out/make_pe_seeds" fuzz/corpus/pe_version
ls -l fuzz/corpus/pe_version
# The signatures target's seeds: some of those images signed (osslsigncode, openssl) as the
# signature tests sign them.
bash tests/make_signature_fixtures.sh "$out/signed" fuzz/corpus/pe_version - >/dev/null
mkdir -p fuzz/corpus/signatures
for f in sha256.exe sha1.exe sha384.exe nested.exe timestamped.exe unsigned.exe; do
  [ -f "$out/signed/$f" ] && cp "$out/signed/$f" fuzz/corpus/signatures/"$f"
done
ls -l fuzz/corpus/signatures

#!/usr/bin/env bash
# Builds the package for Windows users, build/dist/sumwarden-VERSION-win64.zip, and checks it.
# The zip holds one folder sumwarden-VERSION/ with
#   sumwarden.exe, sumwarden-cli.exe, sumwarden-shell.dll (the 校验和 page of Explorer's
#                Properties)  cross-built in Release (build/package, warnings as errors),
#                stripped;
#   README.txt   docs/package-readme.txt with the version filled in, in UTF-8 with a byte-order
#                mark and CR LF line ends, as Notepad on a Chinese Windows wants it;
#   SHA256SUMS   of the two programs and the DLL, written by sumwarden-cli.exe itself under Wine in the
#                package folder (so with CR LF line ends, as on Windows).
# VERSION is the CMake project's version. The entries are in name order and all carry one time,
# SOURCE_DATE_EPOCH when set, else the time of the last commit; the programs of the Release build
# are linked without a time stamp. So the same sources give the same zip.
# Beside the zip: the per-user installer sumwarden-VERSION-win64-setup.exe (NSIS,
# installer/sumwarden.nsi, the same files), and SHA256SUMS of both.
# The zip is then unpacked and checked: its entries, the programs against the built ones, the
# list with sha256sum, the native sumwarden-cli and sumwarden-cli.exe under Wine, the README's
# encoding and line ends; the installer is run in a fresh Wine prefix (scripts/check-installer.sh).
#
# Usage: bash scripts/package.sh [--build-dir DIR] [--out DIR] [--wineprefix DIR]
#   --build-dir DIR   package the programs of the Windows build in DIR (DIR/bin) instead of
#                     building them; the test command passes build/windows
#   --out DIR         where the zip, the installer and their SHA256SUMS go (default build/dist)
#   --wineprefix DIR  the Wine prefix to use (default build/package-wine)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build_dir=
out=$root/build/dist
prefix=$root/build/package-wine
while [ $# -gt 0 ]; do
  case $1 in
    --build-dir) build_dir=$(realpath "$2"); shift 2 ;;
    --out) out=$(realpath -m "$2"); shift 2 ;;
    --wineprefix) prefix=$(realpath -m "$2"); shift 2 ;;
    *) echo "usage: bash scripts/package.sh [--build-dir DIR] [--out DIR] [--wineprefix DIR]" >&2
       exit 2 ;;
  esac
done

install_deps

if [ -z "$build_dir" ]; then
  echo "== package: Release build of the Windows programs"
  build_dir=$root/build/package
  cmake -S . -B "$build_dir" --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DSW_WERROR=ON -DSW_BUILD_TESTS=OFF \
    "-DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s -Wl,--no-insert-timestamp" \
    "-DCMAKE_SHARED_LINKER_FLAGS_RELEASE=-s -Wl,--no-insert-timestamp" >/dev/null
  cmake --build "$build_dir" -j2 --target sumwarden sumwarden-cli sumwarden-shell
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
[ -n "$version" ] || { echo "no project version in $build_dir/CMakeCache.txt" >&2; exit 1; }
for program in sumwarden.exe sumwarden-cli.exe sumwarden-shell.dll; do
  [ -f "$build_dir/bin/$program" ] || { echo "$build_dir/bin/$program is missing" >&2; exit 1; }
done

# The native sumwarden-cli verifies the list too.
[ -f build/native/CMakeCache.txt ] || cmake --preset native >/dev/null
cmake --build --preset native --target sumwarden-cli >/dev/null
native_cli=$root/build/native/bin/sumwarden-cli

work=$(mktemp -d "$root/build/package-work.XXXXXX")
trap 'stop_wine_and_xvfb; rm -rf "$work"' EXIT
name=sumwarden-$version
folder=$work/$name
mkdir -p "$folder"

start_wine "$prefix"
# wine_cli DIR ARG...: runs DIR/sumwarden-cli.exe in DIR under Wine.
wine_cli() {
  (cd "$1" && shift && "$root/scripts/wine-run.sh" ./sumwarden-cli.exe "$@")
}

echo "== package: $name"
cp "$build_dir/bin/sumwarden.exe" "$build_dir/bin/sumwarden-cli.exe" \
  "$build_dir/bin/sumwarden-shell.dll" "$folder/"
{
  printf '\xef\xbb\xbf'
  sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' docs/package-readme.txt
} >"$folder/README.txt"
echo "SHA256SUMS: written by sumwarden-cli.exe under Wine ($WINEPREFIX)"
wine_cli "$folder" --format=sha256sum sumwarden.exe sumwarden-cli.exe sumwarden-shell.dll \
  >"$folder/SHA256SUMS"

epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || true)}
epoch=${epoch:-0}
mkdir -p "$out"
zip=$out/$name-win64.zip
python3 tools/make_zip.py "$zip" "$name" "$folder" "$epoch"

# The per-user installer of the same files (installer/sumwarden.nsi), and the release's list.
setup=$out/$name-win64-setup.exe
makensis -V2 -DVERSION="$version" -DSOURCE="$folder" -DOUTFILE="$setup" installer/sumwarden.nsi
(cd "$out" && "$native_cli" --format=sha256sum "$(basename "$zip")" "$(basename "$setup")" \
  >SHA256SUMS)

# The check: what a user unpacks, verified as a user would.
echo "== package: checking $zip"
fail() {
  echo "package check failed: $*" >&2
  exit 1
}
unpacked=$work/unpacked
unzip -tq "$zip" >/dev/null || fail "the zip does not test clean"
expected="$name/README.txt
$name/SHA256SUMS
$name/sumwarden-cli.exe
$name/sumwarden-shell.dll
$name/sumwarden.exe"
[ "$(unzip -Z1 "$zip")" = "$expected" ] || fail "the zip holds: $(unzip -Z1 "$zip" | tr '\n' ' ')"
unzip -q "$zip" -d "$unpacked"
cd "$unpacked/$name" || fail "the zip has no folder $name"
for program in sumwarden.exe sumwarden-cli.exe sumwarden-shell.dll; do
  cmp -s "$program" "$build_dir/bin/$program" || fail "$program differs from the built one"
done

# Plain names, each program once, and the Windows program's CR LF line ends.
grep -qvE $'^[0-9a-f]{64}  (sumwarden\\.exe|sumwarden-cli\\.exe|sumwarden-shell\\.dll)\r$' SHA256SUMS &&
  fail "SHA256SUMS has an unexpected line: $(cat -A SHA256SUMS)"
[ "$(sed 's/^.\{66\}//; s/\r$//' SHA256SUMS | LC_ALL=C sort | tr '\n' ' ')" = \
  "sumwarden-cli.exe sumwarden-shell.dll sumwarden.exe " ] ||
  fail "SHA256SUMS does not list the two programs and the DLL once"
# coreutils' sha256sum takes a line's trailing CR as part of the line end.
echo "-- sha256sum --check SHA256SUMS"
sha256sum --check --strict SHA256SUMS || fail "sha256sum does not verify SHA256SUMS"
echo "-- sumwarden-cli --check SHA256SUMS (native)"
"$native_cli" --check SHA256SUMS || fail "the native sumwarden-cli does not verify SHA256SUMS"
# It writes in the code page (GBK), shown here in UTF-8.
echo "-- sumwarden-cli.exe --check SHA256SUMS (Wine)"
wine_cli . --check SHA256SUMS 2>&1 | iconv -f GBK -t UTF-8 ||
  fail "sumwarden-cli.exe does not verify SHA256SUMS"

python3 - "$version" <<'EOF' || fail "README.txt is not as Notepad wants it"
import sys
data = open("README.txt", "rb").read()
problems = []
if not data.startswith(b"\xef\xbb\xbf"):
    problems.append("no UTF-8 byte-order mark")
text = data.removeprefix(b"\xef\xbb\xbf").decode("utf-8")  # fails on bytes that are not UTF-8
if text.replace("\r\n", "").count("\n") or text.replace("\r\n", "").count("\r"):
    problems.append("a line end that is not CR LF")
if not text.endswith("\r\n"):
    problems.append("no line end after the last line")
if not text.startswith(f"Sumwarden {sys.argv[1]} ") or "@VERSION@" in text:
    problems.append("the version is not filled in")
for p in problems:
    print("README.txt:", p, file=sys.stderr)
sys.exit(1 if problems else 0)
EOF

echo "-- the release's SHA256SUMS"
(cd "$out" && sha256sum --check --strict SHA256SUMS) || fail "the release's SHA256SUMS"

# The installer, as a user runs it: silently, into a fresh prefix of its own.
bash "$root/scripts/check-installer.sh" "$setup" "$version" "$work/installer-check" ||
  fail "the installer"

echo "== package: $zip ($(stat -c %s "$zip") bytes), sha256 $(sha256sum "$zip" | cut -c1-64)"
echo "== package: $setup ($(stat -c %s "$setup") bytes)"

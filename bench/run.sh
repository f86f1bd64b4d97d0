#!/usr/bin/env bash
# Measures sumwarden-cli against other checksum programs on cached data, the growth of the
# report in the console and in the window, and the memory of the console runs; prints the
# medians, the ratios and a table of targets with PASS/FAIL. It is a report: the exit status is
# 0 even when targets are missed (only a failed build or set-up ends it otherwise).
#
# Usage: bash bench/run.sh
#   BENCH_RUNS=N         timed runs of each command (default 5; 3 with BENCH_QUICK=1)
#   BENCH_QUICK=1        smaller data and fewer runs, for a fast smoke check
#   BENCH_GUI_BUDGET=S   seconds after which the window comparison starts no new round
#                        (default 420; 120 with BENCH_QUICK=1)
#   BENCH_WINEPREFIX=DIR the Wine prefix of the window runs (default build/bench-wineprefix,
#                        apart from the tests' one, so that ending its wineserver at the end
#                        cannot end a test run going on at the same time)
#
# Each comparison runs its commands round robin, a warm-up round first, output to /dev/null;
# wall time and peak RSS come from bench/stats.py (perf_counter around posix_spawn and wait4).
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"
script_start=$(date +%s)

if [ "${BENCH_QUICK:-0}" = 1 ]; then
  runs=${BENCH_RUNS:-3}
  big_mib=256 small_count=2000 medium_count=200 missing_few=200 missing_many=2000
  gui_few=100 gui_many=500
  gui_budget=${BENCH_GUI_BUDGET:-120}
else
  runs=${BENCH_RUNS:-5}
  big_mib=1024 small_count=10000 medium_count=1000 missing_few=1000 missing_many=10000
  gui_few=1000 gui_many=5000
  gui_budget=${BENCH_GUI_BUDGET:-420}
fi

echo "== dependencies"
install_deps --bench

# Release builds of their own; warnings stay warnings here, so that work in progress elsewhere
# in the tree does not stop the measurement.
echo "== release builds"
build_or_show() {
  local dir=$1
  shift
  if ! cmake --build "$dir" -j "$(nproc)" --target "$@" >"$dir/bench-build.log" 2>&1; then
    tail -n 40 "$dir/bench-build.log"
    echo "bench: the build in $dir failed" >&2
    exit 1
  fi
}
cmake -S . -B build/bench-native -DCMAKE_BUILD_TYPE=Release -DSW_BUILD_TESTS=OFF \
  -DSW_BUILD_BENCH=ON -DSW_WERROR=OFF >/dev/null
build_or_show build/bench-native sumwarden-cli crc32_bench digest_bench list_bench check_floor
cmake -S . -B build/bench-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DSW_BUILD_TESTS=OFF -DSW_BUILD_BENCH=ON -DSW_WERROR=OFF >/dev/null
build_or_show build/bench-windows window_bench caption_wait sumwarden
cli=$root/build/bench-native/bin/sumwarden-cli
window_bench=$root/build/bench-windows/bin/window_bench.exe
caption_wait=$root/build/bench-windows/bin/caption_wait.exe
sumwarden_exe=$root/build/bench-windows/bin/sumwarden.exe
echo "built in $(($(date +%s) - script_start)) s"

tmp=$(mktemp -d -t sumwarden-bench.XXXXXX)
trap 'stop_wine_and_xvfb; rm -rf "$tmp"' EXIT
db=$tmp/results.jsonl
mkdir -p "$tmp/argv"

echo "== data in $tmp"
data_start=$(date +%s)
big=$tmp/big.bin
head -c "${big_mib}M" /dev/urandom >"$big"
mkdir "$tmp/small" "$tmp/medium" "$tmp/gui-few" "$tmp/gui-many" "$tmp/gui-warm"
head -c $((small_count * 4096)) /dev/urandom | split -b 4096 -a 5 -d - "$tmp/small/f"
head -c $((medium_count << 20)) /dev/urandom | split -b 1M -a 5 -d - "$tmp/medium/f"
# The window's files have names of four digits: 5,000 of them fit in one command line.
head -c $((gui_few * 2048)) /dev/urandom | split -b 2048 -a 4 -d - "$tmp/gui-few/"
head -c $((gui_many * 2048)) /dev/urandom | split -b 2048 -a 4 -d - "$tmp/gui-many/"
head -c $((10 * 2048)) /dev/urandom | split -b 2048 -a 4 -d - "$tmp/gui-warm/"
small=("$tmp"/small/*)
medium=("$tmp"/medium/*)
# The checksum lists of the medium files, with their absolute names, for --check.
sha256sum "${medium[@]}" >"$tmp/medium.sha256"
md5sum "${medium[@]}" >"$tmp/medium.md5"
# A program of the big file's size with an Authenticode signature: a small image with the big
# file's bytes after its sections, signed by a root made here (as the signature tests do).
bash tests/make_signature_fixtures.sh "$tmp/signing" fuzz/corpus/pe_version - >/dev/null
cat fuzz/corpus/pe_version/pe32_chinese.exe "$big" >"$tmp/big-unsigned.exe"
osslsigncode sign -certs "$tmp/signing/signer-chain.pem" -key "$tmp/signing/signer.key" \
  -h sha256 -in "$tmp/big-unsigned.exe" -out "$tmp/big-signed.exe" >/dev/null
rm "$tmp/big-unsigned.exe"
# A BLAKE3 list as b3sum writes it, named as its lists are.
b3sum "${medium[@]}" >"$tmp/medium.b3"
# Paths in a folder that does not exist.
mapfile -t missing < <(seq -f "$tmp/missing/m%05g" 1 "$missing_many")
# The window's lists: the same files as Windows paths (Wine maps / to Z:).
windows_list() {
  local dir=$1 out=$2 f
  for f in "$dir"/*; do printf 'Z:%s\r\n' "${f//\//\\}"; done >"$out"
}
windows_list "$tmp/gui-few" "$tmp/gui-few.lst"
windows_list "$tmp/gui-many" "$tmp/gui-many.lst"
head -n 10 "$tmp/gui-few.lst" >"$tmp/gui-warm.lst"
sync
# Everything in the page cache before any timing.
find "$tmp" -type f -exec cat {} + >/dev/null
echo "made in $(($(date +%s) - data_start)) s: ${big_mib} MiB file, $small_count x 4 KiB," \
  "$medium_count x 1 MiB, $missing_few/$missing_many missing paths," \
  "$gui_few/$gui_many x 2 KiB for the window"

# Writes one command's arguments (NUL-ended) to a file and adds NAME=FILE to specs.
specs=()
add() {
  local name=$1 file=$tmp/argv/$((${#specs[@]}))-$1
  shift
  printf '%s\0' "$@" >"$file"
  specs+=("$name=$file")
}
measure() {
  python3 bench/stats.py run --db "$db" --runs "$runs" "$@" "${specs[@]}"
  specs=()
}

arg_max=$(getconf ARG_MAX)
echo "ARG_MAX is $arg_max bytes; the longest command line here, $small_count paths, takes" \
  "$(printf '%s\0' "$cli" "${small[@]}" | wc -c) bytes plus 8 per argument"
echo

add cli "$cli" "$big"
add openssl-md5 openssl dgst -md5 "$big"
add rhash rhash --md5 --sha1 --crc32 "$big"
add 7zz 7zz h -scrcMD5 -scrcSHA1 -scrcCRC32 "$big"
# The MD5 limit: the time MD5 alone takes over the file at openssl speed's rate, measured in the
# same rounds.
add md5-limit "$root/bench/md5_limit.sh" "$(stat -c %s "$big")" 2
measure --group a --title "${big_mib} MiB cached file" --self-timed-name md5-limit
echo

add cli "$cli" "${small[@]}"
add rhash rhash -r --md5 --sha1 --crc32 "$tmp/small"
add md5sum md5sum "${small[@]}"
measure --group b --title "$small_count files of 4 KiB"
echo

add cli "$cli" "${medium[@]}"
add rhash rhash -r --md5 --sha1 --crc32 "$tmp/medium"
add md5sum md5sum "${medium[@]}"
measure --group c --title "$medium_count files of 1 MiB"
echo

# Lists: the batch's two threads against one (list_bench 1) and against coreutils.
add cli-list "$cli" --format=sha256sum "${medium[@]}"
add one-thread build/bench-native/bin/list_bench 1 sha256sum "${medium[@]}"
add sha256sum sha256sum "${medium[@]}"
measure --group f --title "sha256sum list of $medium_count files of 1 MiB"
echo

# Checking lists: two files hashed at once against coreutils, SHA-256 and MD5.
add cli-check-sha256 "$cli" --check "$tmp/medium.sha256"
add sha256sum-c sha256sum -c "$tmp/medium.sha256"
add cli-check-md5 "$cli" --check "$tmp/medium.md5"
add md5sum-c md5sum -c "$tmp/medium.md5"
measure --group g --title "--check of $medium_count files of 1 MiB"
echo

# One digest alone over the big file: the report with only that digest line against the tool
# that computes just it (b3sum on one thread, and with its default threads beside).
only=(--no-version --no-time --no-md5 --no-sha1 --no-crc32)
add cli-blake3 "$cli" "${only[@]}" --blake3 "$big"
add b3sum-1 b3sum --num-threads 1 "$big"
add b3sum b3sum "$big"
add cli-xxh128 "$cli" "${only[@]}" --xxh128 "$big"
add xxhsum-h2 xxhsum -H2 "$big"
add cli-sha3-256 "$cli" "${only[@]}" --sha3-256 "$big"
add openssl-sha3-256 openssl dgst -sha3-256 "$big"
add cli-sha256 "$cli" "${only[@]}" --sha256 "$big"
add openssl-sha256 openssl dgst -sha256 "$big"
measure --group h --title "${big_mib} MiB cached file, one digest alone"
echo

# Checking a BLAKE3 list (B3SUMS style, named .b3) against b3sum -c.
add cli-check-b3 "$cli" --check "$tmp/medium.b3"
add b3sum-c b3sum -c "$tmp/medium.b3"
measure --group i --title "--check of $medium_count files of 1 MiB, a BLAKE3 list"
# What any program needs for it on this machine: the kernel's copy and BLAKE3, on every core.
echo "== check_floor: the same files, read and hashed on every core"
build/bench-native/bin/check_floor "$runs" "${medium[@]}"

# Signatures: the Authenticode digest shares the one reading of the file with the others. Its
# SHA-256 is one more digest to compute, which on a machine whose processors the default
# digests already fill costs its own time; so the reading is judged against the same digests
# with a SHA-256 line, and the digests alone are shown beside.
add cli-digests "$cli" "$tmp/big-signed.exe"
add cli-digests-sha256 "$cli" --sha256 "$tmp/big-signed.exe"
add cli-signature "$cli" --signature "$tmp/big-signed.exe"
measure --group j --title "signed ${big_mib} MiB program, report with and without --signature"
echo

add "cli-$missing_few" "$cli" "${missing[@]:0:missing_few}"
add "cli-$missing_many" "$cli" "${missing[@]}"
measure --group d --title "console report over missing paths" \
  --expect "cli-$missing_few=1" --expect "cli-$missing_many=1"
echo

echo "== window set-up (Wine, private Xvfb)"
start_xvfb
start_wine "${BENCH_WINEPREFIX:-$root/build/bench-wineprefix}"
# The path that Wine gives a file of ours (it maps / to Z:).
wine_path() { printf 'Z:%s' "${1//\//\\}"; }
# First untimed runs load Wine's libraries and fonts, and the program.
scripts/wine-run.sh "$window_bench" "$(wine_path "$tmp/gui-warm.lst")" >/dev/null
scripts/wine-run.sh "$caption_wait" "$(wine_path "$tmp/gui-warm")" "$(wine_path "$sumwarden_exe")" \
  >/dev/null
# sumwarden.exe started with the names of the files, in their folder, timed until its caption
# says that they are verified (caption_wait); and the same run in-process, from the click on
# Browse (window_bench).
add "window-$gui_few" "$root/scripts/wine-run.sh" "$caption_wait" "$(wine_path "$tmp/gui-few")" \
  "$(wine_path "$sumwarden_exe")"
add "window-$gui_many" "$root/scripts/wine-run.sh" "$caption_wait" "$(wine_path "$tmp/gui-many")" \
  "$(wine_path "$sumwarden_exe")"
add "inproc-$gui_few" "$root/scripts/wine-run.sh" "$window_bench" "$(wine_path "$tmp/gui-few.lst")"
add "inproc-$gui_many" "$root/scripts/wine-run.sh" "$window_bench" "$(wine_path "$tmp/gui-many.lst")"
measure --group e --title "window over files of 2 KiB, start to caption (under Wine)" \
  --self-timed --warmup 0 --budget "$gui_budget"
echo

echo "== crc32_bench"
build/bench-native/bin/crc32_bench 3
echo

echo "== digest_bench"
build/bench-native/bin/digest_bench 3
echo

# The window: the run over 1,000 files within 2.5 s, and 5 times as many files within 5.5 times
# that (scaled alike for other sizes); the growth to 10 times as many within 12 times.
gui_scale=$(python3 -c "print(10 / ($gui_many / $gui_few))")
gui_target=$(python3 -c "print(round(5.5 * ($gui_many / $gui_few) / 5, 3))")
gui_limit=$([ "$gui_few" = 1000 ] && echo 2.5 || echo -)
echo "== summary"
cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
ram=$(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
[ -n "$(git status --porcelain --untracked-files=no 2>/dev/null)" ] && commit+=" (with local changes)"
echo "Machine: $(nproc) CPUs, $cpu, $ram RAM, Linux $(uname -r); load average now" \
  "$(cut -d' ' -f1-3 /proc/loadavg)"
echo "Tree: $commit. Runs per command: $runs$([ "${BENCH_QUICK:-0}" = 1 ] && echo ' (quick)')." \
  "Tools: $(openssl version | cut -d' ' -f1-2), $(rhash --version | head -n 1)," \
  "$(b3sum --version), xxhsum $(xxhsum --version 2>&1 | grep -o '[0-9][0-9.]*' | head -n 1)," \
  "7zz $(7zz 2>/dev/null | grep -m1 -o '7-Zip[^:]*' | sed 's/ *$//'), $(wine --version)"
echo
python3 bench/stats.py table --db "$db" --rss-limit 64 --rss-prefix cli \
  --ratio "a|cli / openssl-md5|cli|openssl-md5|1.10" \
  --ratio "a|MD5 limit / cli: the share of MD5's speed|md5-limit|cli|>=0.93" \
  --ratio "a|cli / rhash|cli|rhash|0.60" \
  --ratio "a|cli / 7zz|cli|7zz|-" \
  --ratio "b|cli / rhash|cli|rhash|1.0" \
  --ratio "b|cli / md5sum|cli|md5sum|-" \
  --ratio "c|cli / rhash|cli|rhash|0.60" \
  --ratio "c|cli / md5sum|cli|md5sum|0.75" \
  --ratio "d|t($missing_many) / t($missing_few)|cli-$missing_many|cli-$missing_few|12" \
  --ratio "f|cli --format / sha256sum|cli-list|sha256sum|-" \
  --ratio "f|cli --format / one thread|cli-list|one-thread|-" \
  --ratio "g|cli --check / sha256sum -c|cli-check-sha256|sha256sum-c|0.65" \
  --ratio "g|cli --check / md5sum -c|cli-check-md5|md5sum-c|0.65" \
  --ratio "h|b3sum --num-threads 1 / cli --blake3: the share of its speed|b3sum-1|cli-blake3|>=0.9" \
  --ratio "h|b3sum (its default threads) / cli --blake3|b3sum|cli-blake3|-" \
  --ratio "h|xxhsum -H2 / cli --xxh128|xxhsum-h2|cli-xxh128|>=0.8" \
  --ratio "h|openssl dgst -sha3-256 / cli --sha3-256|openssl-sha3-256|cli-sha3-256|>=0.9" \
  --ratio "h|openssl dgst -sha256 / cli --sha256|openssl-sha256|cli-sha256|>=0.9" \
  --ratio "i|cli --check / b3sum -c|cli-check-b3|b3sum-c|0.6" \
  --ratio "j|--signature / digests and SHA-256: one reading|cli-signature|cli-digests-sha256|1.05" \
  --ratio "j|--signature / digests alone|cli-signature|cli-digests|-" \
  --ratio "e|sumwarden.exe: t($gui_many) / t($gui_few)|window-$gui_many|window-$gui_few|$gui_target" \
  --ratio "e|same, normalised to 10x entries|window-$gui_many|window-$gui_few|12|$gui_scale" \
  --ratio "e|in-process: t($gui_many) / t($gui_few)|inproc-$gui_many|inproc-$gui_few|-" \
  --limit "e|sumwarden.exe: t($gui_few), start to caption|window-$gui_few|$gui_limit"
echo
echo "bench/run.sh took $(($(date +%s) - script_start)) s"

#!/usr/bin/env bash
# Builds and runs every test: the formatting of the sources, the native suite, the same under the
# sanitizers, the fuzzers, then the Windows suite under Wine (the window tests on a private
# Xvfb), and last the package for Windows users, made from that build and checked.
# Usage: bash scripts/test.sh      (installs what it needs first)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_deps
use_test_environment

# Runs one CTest preset verbosely into a log, printing each binary's summary; on failure the
# whole log of the failed binaries is printed.
run_suite() {
  local preset=$1 log=$root/build/$1-tests.log start end status
  start=$(date +%s)
  set +e
  ctest --preset "$preset" -V >"$log" 2>&1
  status=$?
  set -e
  end=$(date +%s)
  grep -E '^[0-9]+: \[(==========|  PASSED  |  FAILED  |  SKIPPED )\]|Test +#[0-9]+:|tests passed' "$log" || true
  echo "== $preset suite: $((end - start)) s, exit status $status"
  if [ $status -ne 0 ]; then
    grep -E -B3 -A25 'Failure|FAILED|Segmentation|exception' "$log" | head -n 300
  fi
  return $status
}

echo "== format"
bash scripts/format.sh
echo "== format: clean"

echo "== native build"
cmake --preset native >/dev/null
cmake --build --preset native
run_suite native

# The optimised build: GCC warns at -O3 of things it does not see at -O2, and warnings are
# errors. Its suites run too, but the slow one.
echo "== native release build"
cmake --preset native-release >/dev/null
cmake --build --preset native-release
run_suite native-release

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer, the job and stop tests
# under ThreadSanitizer; then every parser of outside bytes under libFuzzer, FUZZ_SECONDS each.
step_start=$(date +%s)
bash scripts/sanitize.sh
echo "== sanitizer suites: $(($(date +%s) - step_start)) s"
step_start=$(date +%s)
FUZZ_SECONDS=${FUZZ_SECONDS:-60} bash scripts/fuzz.sh
echo "== fuzzers: $(($(date +%s) - step_start)) s"

echo "== windows build"
cmake --preset windows >/dev/null
cmake --build --preset windows
# The window tests need a display.
trap stop_wine_and_xvfb EXIT
start_xvfb
start_wine "$root/build/wineprefix"
run_suite windows

# The package for Windows users, made from the programs just tested (no Release build of its
# own), and checked as a user would check it.
echo "== package"
step_start=$(date +%s)
bash scripts/package.sh --build-dir build/windows --out build/package-test \
  --wineprefix "$root/build/wineprefix"
echo "== package: $(($(date +%s) - step_start)) s"

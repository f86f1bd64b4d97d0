#!/usr/bin/env bash
# Takes docs/verify-window.png: sumwarden.exe started under Wine on a private Xvfb with a
# SHA256SUMS as its argument, as "Open with" starts it, pictured once the check has ended. The
# list has a match, a mismatch, a missing file and a folder, so every colour shows.
# Usage: bash scripts/verify-window-screenshot.sh [OUTPUT.png]   (default docs/verify-window.png)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

out=${1:-$root/docs/verify-window.png}
install_deps
use_test_environment

cmake --preset windows >/dev/null
cmake --build --preset windows --target sumwarden

work=$(mktemp -d)
app_pid=
finish() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  stop_wine_and_xvfb
  rm -rf "$work"
}
trap finish EXIT

# The folder a download might leave: the list beside what it names.
mkdir -p "$work/docs"
printf 'sumwarden 1.0\n' >"$work/sumwarden-1.0.zip"
printf 'setup\n' >"$work/setup.exe"
printf '说明\r\n' >"$work/说明.txt"
other=$(printf 'something else' | sha256sum | cut -c1-64)
{
  (cd "$work" && sha256sum sumwarden-1.0.zip)
  echo "$other  说明.txt"
  echo "$other  old.iso"
  (cd "$work" && sha256sum setup.exe)
  echo "$other  docs"
} >"$work/SHA256SUMS"

start_xvfb
start_wine "$root/build/wineprefix"
(cd "$work" && exec "$root/scripts/wine-run.sh" "$root/build/windows/bin/sumwarden.exe" SHA256SUMS) \
  >/dev/null 2>&1 &
app_pid=$!

window=
for _ in $(seq 120); do
  window=$(xdotool search --name '^校验结果 - ' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.5
done
if [ -z "$window" ]; then
  echo "the verification window did not show its result" >&2
  exit 1
fi
sleep 1 # the last paint
# -strip: no time stamps, so that the same picture gives the same bytes.
import -window "$window" -strip "$out"
echo "wrote $out ($(xdotool getwindowname "$window"))"

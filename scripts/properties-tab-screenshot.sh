#!/usr/bin/env bash
# Takes docs/properties-tab.png: Wine's own Properties dialog of a file (ShellExecuteEx with the
# verb "properties"), showing the 校验和 tab of sumwarden-shell.dll with the file's values and a
# pasted checksum found. The shell suite's test of that dialog takes the picture on a private
# Xvfb (SW_PROPERTIES_PICTURE); ImageMagick turns it into a PNG.
# Usage: bash scripts/properties-tab-screenshot.sh [OUTPUT.png]   (default docs/properties-tab.png)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

out=${1:-$root/docs/properties-tab.png}
install_deps
use_test_environment

cmake --preset windows >/dev/null
cmake --build --preset windows -j2 --target shell_tests sumwarden-shell

work=$(mktemp -d)
finish() {
  stop_wine_and_xvfb
  rm -rf "$work"
}
trap finish EXIT

start_xvfb
start_wine "$root/build/wineprefix"
SW_PROPERTIES_PICTURE=$(winepath -w "$work/properties.bmp") \
  "$root/scripts/wine-run.sh" "$root/build/windows/bin/shell_tests.exe" \
  --gtest_filter='ShellPropertiesDialog.*'
# -strip: no time stamps, so that the same picture gives the same bytes.
convert "$work/properties.bmp" -strip "$out"
echo "wrote $out"

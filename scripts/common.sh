# The preamble of the project's scripts, sourced first by each:
#   source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# It turns on strict mode, makes the repository root the working folder ($root) and defines the
# steps the scripts share.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

# Installs the Debian packages the build and the tests need (--bench: also the benchmark's
# tools), and the locales; quick when everything is there.
install_deps() {
  bash "$root/scripts/deps.sh" "$@"
}

# The tests' environment: a zone with daylight saving, so that the tests of local times mean
# something, and the GBK code page (zh_CN.UTF-8 also gives Wine the ANSI code page 936).
use_test_environment() {
  export TZ=Europe/Berlin
  export LANG=zh_CN.UTF-8
}

# Starts a private Xvfb on a display number it picks itself, exports DISPLAY and sets xvfb_pid.
# Start it before any Wine process of the prefix: the prefix's desktop takes the display it was
# started with.
start_xvfb() {
  local fd number
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  if ! read -r -t 30 number <&"$fd"; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  exec {fd}>&-
  export DISPLAY=:$number
}

# Readies the Wine prefix in folder $1 (exported as WINEPREFIX) and keeps one wineserver for the
# whole script, so that each Windows program then starts in about a second. (When something else
# of this prefix already runs one, that one is kept.)
start_wine() {
  export WINEPREFIX=$1
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  wine_started=1
  wineserver -p 2>/dev/null || true
  "$root/scripts/wine-run.sh" wineboot -i >/dev/null 2>&1 || true
  # Without a window manager, Wine must not wait for one to manage its windows.
  "$root/scripts/wine-run.sh" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
    >/dev/null 2>&1
}

# Ends what start_wine and start_xvfb started (for an EXIT trap); nothing when they did not run.
stop_wine_and_xvfb() {
  if [ -n "${wine_started:-}" ]; then wineserver -k 2>/dev/null || true; fi
  if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}

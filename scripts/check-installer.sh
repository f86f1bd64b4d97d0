#!/usr/bin/env bash
# Checks the per-user installer as a user meets it, in a fresh Wine prefix (DIR/prefix) on a
# private Xvfb: installed silently (/S), its files, shortcuts and keys are there (the Send To
# shortcut points at the program); `wine start` on a .sha256 file opens the verification window
# (with the keys placed under the machine's classes too, since Wine reads no per-user classes);
# the uninstaller, run silently, leaves no file or key behind.
# Usage: bash scripts/check-installer.sh SETUP.EXE VERSION DIR   (package.sh runs it)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
setup=$1 version=$2 dir=$3
mkdir -p "$dir"
fail() {
  echo "installer check failed: $*" >&2
  exit 1
}
trap stop_wine_and_xvfb EXIT
start_xvfb
start_wine "$dir/prefix"
# Wine's own mirror of Start-menu shortcuts into the Linux desktop is left out: it would write
# outside the prefix and note its files in the prefix's registry.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
w() { "$root/scripts/wine-run.sh" "$@"; }
var() { w cmd /c "echo %$1%" 2>/dev/null | tr -d '\r'; }

local_app=$(var LOCALAPPDATA)
appdata=$(var APPDATA)
inst_win="$local_app\\Programs\\Sumwarden"
inst=$(winepath -u "$inst_win")
users=$(winepath -u 'C:\users')
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sumwarden'
files() { find "$users" -path '*/Temp' -prune -o -print | sort; }
# The keys and values below the per-user places the installer writes to (a missing key and an
# empty one read alike: a fresh prefix has neither parent, Windows always has both).
keys() {
  {
    w reg query 'HKCU\Software\Classes' /s 2>/dev/null || true
    w reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null || true
  } | tr -d '\r' | grep -v -e '^$' -e '^reg:' || true
}
files >"$dir/files-before"
keys >"$dir/keys-before"

echo "-- installer /S into a fresh prefix"
w "$setup" /S || fail "the installer failed"
for f in sumwarden.exe sumwarden-cli.exe sumwarden-shell.dll README.txt uninstall.exe; do
  [ -f "$inst/$f" ] || fail "$inst_win\\$f is missing"
done
[ -f "$(winepath -u "$appdata\\Microsoft\\Windows\\Start Menu\\Programs\\Sumwarden.lnk")" ] ||
  fail "no Start-menu shortcut"
python3 - "$(winepath -u "$appdata\\Microsoft\\Windows\\SendTo\\Sumwarden.lnk")" \
  "$inst_win\\sumwarden.exe" <<'PY' || fail "the Send To shortcut does not point at the program"
import sys
data = open(sys.argv[1], "rb").read().lower()
target = sys.argv[2].lower()
sys.exit(0 if target.encode("ascii") in data or target.encode("utf-16-le") in data else 1)
PY
w reg query 'HKCU\Software\Classes\*\shell\Sumwarden.Check\command' /ve | grep -qiF "$inst_win\\sumwarden.exe" ||
  fail "no verb on every file"
w reg query 'HKCU\Software\Classes\Directory\shell\Sumwarden.Check' /v MultiSelectModel | grep -q Player ||
  fail "no verb on folders"
page_class='{60523895-E5E9-441A-BBED-F8B63E58F607}'
w reg query "HKCU\\Software\\Classes\\CLSID\\$page_class\\InprocServer32" /ve |
  grep -qiF "$inst_win\\sumwarden-shell.dll" || fail "the 校验和 page's class does not name the DLL"
w reg query 'HKCU\Software\Classes\*\shellex\PropertySheetHandlers\Sumwarden' /ve |
  grep -qF "$page_class" || fail "no 校验和 page in every file's Properties"
w reg query 'HKCU\Software\Classes\.sha256\OpenWithProgids' /v Sumwarden.ChecksumList >/dev/null ||
  fail "the lists are not offered"
w reg query "$uninstall_key" /v DisplayVersion | grep -qF "$version" || fail "no Apps & features entry"

echo "-- wine start on a .sha256 file"
w "$inst_win\\sumwarden.exe" --register '--classes=HKLM\Software\Classes' ||
  fail "--register under the machine's classes"
mkdir -p "$dir/list"
printf 123456789 >"$dir/list/a.txt"
(cd "$dir/list" && sha256sum a.txt >a.sha256)
w start /unix "$dir/list/a.sha256"
shown=
for _ in $(seq 1 120); do
  shown=$(xdotool search --name '^校验结果 - 一致1个，不一致0个，文件不存在0个，无法读取0个$' 2>/dev/null | head -n 1) || true
  [ -n "$shown" ] && break
  sleep 0.5
done
[ -n "$shown" ] || fail "no verification window with the caption of the list's result"
w taskkill /im sumwarden.exe >/dev/null 2>&1 || true
w "$inst_win\\sumwarden.exe" --unregister '--classes=HKLM\Software\Classes' ||
  fail "--unregister under the machine's classes"
if w reg query 'HKLM\Software\Classes\Sumwarden.ChecksumList' >/dev/null 2>&1; then
  fail "--unregister left the ProgID under the machine's classes"
fi

echo "-- uninstaller /S"
w "$inst_win\\uninstall.exe" /S || fail "the uninstaller failed"
# The uninstaller runs on from a copy of itself; wait for it.
for _ in $(seq 1 120); do
  [ -d "$inst" ] || break
  sleep 0.5
done
sleep 1
files >"$dir/files-after"
keys >"$dir/keys-after"
diff "$dir/files-before" "$dir/files-after" || fail "files were left behind"
diff "$dir/keys-before" "$dir/keys-after" || fail "keys were left behind"
wineserver -k 2>/dev/null || true  # writes the registry out to the prefix
sleep 2
if grep -i sumwarden "$WINEPREFIX/user.reg" "$WINEPREFIX/system.reg"; then
  fail "the registry still names Sumwarden"
fi
echo "installer: installed, used and removed cleanly"

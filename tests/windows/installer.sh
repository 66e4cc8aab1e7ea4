#!/usr/bin/env bash
# The setup program, run silently in a Wine prefix of its own, installs the
# game with its help file, a Start-menu shortcut and an entry among the
# installed apps; the game then starts from that shortcut and shows its
# window; and the silent uninstaller takes every one of those away again.
#   installer.sh <setup.exe> <staged files folder> <work folder> <wine-run> <template prefix>
# The prefix is a copy of the run's booted template
# (tests/support/wine/prefix-template), which no program has run in: as
# untouched as a new boot, without waiting for one.
set -euo pipefail
setup=$1 stage=$2 work=$3 wine_run=$4 template=$5
for tool in wine wineserver Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (./scripts/install-deps windows)" >&2; exit 1; }
done
[ -f "$setup" ] || { echo "FAIL: $setup was not built" >&2; exit 1; }

export VORANTEL_WINEPREFIX=$work/prefix
# No desktop entries for the user's menus: this prefix is thrown away.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
export LANG=C.UTF-8
prefix=$VORANTEL_WINEPREFIX
xvfb_pid=
ok=
cleanup() {
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    if [ -n "$ok" ]; then rm -rf "$work"; else echo "The prefix is kept in $prefix" >&2; fi
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
wine_() { "$wine_run" "$@" </dev/null; }

# Polls a check every half second, for up to $1 seconds.
wait_for() {
    local seconds=$1
    shift
    local tries=$((seconds * 2))
    while [ "$tries" -gt 0 ]; do
        "$@" && return 0
        sleep 0.5
        tries=$((tries - 1))
    done
    return 1
}

rm -rf "$work"
mkdir -p "$work"
"$(dirname "$wine_run")/prefix-template" copy "$template" "$prefix"

# A private X server on a display it picks itself (-displayfd): any number of
# servers start at once without taking each other's display. It writes the
# number once it takes connections.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 60 bash -c '[ -s "$1" ] || ! kill -0 "$2" 2>/dev/null' _ "$work/display" "$xvfb_pid" || true
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
export DISPLAY=":$(tr -d '\n' <"$work/display")"

drive_c=$prefix/drive_c
folder="$drive_c/Program Files/Vorantel"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vorantel.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorantel'
files=(vorantel.exe vorantel.chm LICENSE.txt README.txt)

# --- install
wine_ "$setup" /S || fail "setup.exe /S ended with status $?"
for file in "${files[@]}"; do
    cmp "$folder/$file" "$stage/$file" || fail "$file is not installed as packed"
done
[ -f "$folder/uninstall.exe" ] || fail "no uninstaller in $folder"
[ -f "$shortcut" ] || fail "no Start-menu shortcut $shortcut"
grep -aq 'vorantel.exe' "$shortcut" || fail "the shortcut does not name vorantel.exe"

# The uninstall entry, value by value, as reg export writes it (UTF-16, so
# the Japanese publisher's name arrives whole; backslashes and quotes escaped).
wine_ reg export "$key" "Z:${work//\//\\}\\uninstall-key.reg" /y >/dev/null || fail "no uninstall key $key"
iconv -f UTF-16 -t UTF-8 "$work/uninstall-key.reg" | tr -d '\r' >"$work/uninstall-key.txt"
value() { sed -n "s/^\"$1\"=//p" "$work/uninstall-key.txt"; }
check() {
    [ "$(value "$1")" = "$2" ] || fail "$1 is $(value "$1"), not $2"
}
check DisplayName '"Vorantel"'
check DisplayVersion '"1.0.0.0"'
check Publisher '"Vorantel 開発チーム"'
check InstallLocation '"C:\\Program Files\\Vorantel"'
check UninstallString '"\"C:\\Program Files\\Vorantel\\uninstall.exe\""'
check QuietUninstallString '"\"C:\\Program Files\\Vorantel\\uninstall.exe\" /S"'
check DisplayIcon '"C:\\Program Files\\Vorantel\\vorantel.exe,0"'
check NoModify dword:00000001
check NoRepair dword:00000001
estimated_text=$(value EstimatedSize)
[[ $estimated_text =~ ^dword:([0-9a-f]{8})$ ]] || fail "EstimatedSize is $estimated_text, no DWORD"
estimated=$((16#${BASH_REMATCH[1]}))
installed_kib=$(( $(cat "$folder"/* | wc -c) / 1024 ))
[ "$estimated" -ge $((installed_kib * 9 / 10)) ] && [ "$estimated" -le $((installed_kib + 64)) ] ||
    fail "EstimatedSize is $estimated KiB, the installed files take $installed_kib KiB"

# --- the installed game starts from its shortcut
wine_ start /unix "$shortcut" || fail "the shortcut does not start"
window_shown() { xdotool search --name '^Vorantel Ver\. 1\.0$' >/dev/null 2>&1; }
wait_for 120 window_shown || fail "no window \"Vorantel Ver. 1.0\" within 120 s"
wine_ taskkill /im vorantel.exe >/dev/null 2>&1 || true
if ! wait_for 60 bash -c '! xdotool search --name "^Vorantel Ver\. 1\.0$" >/dev/null 2>&1'; then
    wine_ taskkill /f /im vorantel.exe >/dev/null 2>&1 || true
    fail "the game did not close when asked"
fi

# --- uninstall: the uninstaller runs from a copy in the temporary folder and
# returns at once, so what it removes is waited for.
wine_ "C:\\Program Files\\Vorantel\\uninstall.exe" /S || fail "uninstall.exe /S ended with status $?"
gone() { [ ! -e "$folder" ] && [ ! -e "$shortcut" ] && ! wine_ reg query "$key" >/dev/null 2>&1; }
if ! wait_for 120 gone; then
    [ ! -e "$folder" ] || fail "the uninstaller left $(ls -A "$folder" | tr '\n' ' ')in $folder"
    [ ! -e "$shortcut" ] || fail "the uninstaller left the shortcut"
    fail "the uninstaller left the key $key"
fi
ok=1
echo "installed, started and uninstalled cleanly"

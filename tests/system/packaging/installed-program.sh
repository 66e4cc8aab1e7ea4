#!/usr/bin/env bash
# An installation into any prefix is complete and self-consistent: exactly the
# expected files, valid desktop entry and metainfo naming an icon that is
# there, and an installed program that opens its window with the icon and a
# help window on Show help, and writes nothing into its home folder; with
# --reads-help, that help window must have read the help file installed in
# that prefix.
#   installed-program.sh [--reads-help] <build dir> <app id> <icon sizes...>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/layout.sh"

reads_help=false
if [ "${1:-}" = --reads-help ]; then
    reads_help=true
    shift
fi
build=$1 id=$2
shift 2
sizes=("$@")

for tool in cmake Xvfb xdotool xprop inotifywait desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps test)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vorantel-installed.XXXXXX")
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# A prefix with a space and Japanese in it: nothing may depend on a tidy path.
prefix="$work/prefix ゲーム"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }

echo "--- layout"
actual=$(cd "$prefix" && find . -type f -printf '%P\n' | LC_ALL=C sort)
expected=$(expected_layout "$id" "${sizes[@]}")
[ "$actual" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$actual") || true)"
[ -x "$prefix/bin/vorantel" ] || fail "bin/vorantel is not executable"
for size in "${sizes[@]}"; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ "$(png_size "$png")" = "${size}x${size}" ] || fail "$png is $(png_size "$png"), not ${size}x${size}"
done

echo "--- desktop entry and metainfo"
desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
validate_desktop_files "$desktop" "$metainfo"
[ "$(desktop_key "$desktop" Icon)" = "$id" ] || fail "Icon= is not the application id"
[ -x "$prefix/bin/$(desktop_key "$desktop" Exec)" ] || fail "Exec= names no installed program"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
    || fail "the metainfo does not launch $id.desktop"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo id is not $id"

echo "--- the installed program"
# A private X server on a free display, a private runtime folder, and a
# sound server address that leads nowhere: the cues stay silent.
mkdir -m 700 "$work/runtime" "$work/home"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.2; done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=":$(head -n 1 "$work/display")" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
export PULSE_SERVER="unix:$work/runtime/no-sound-server" QT_QPA_PLATFORM=xcb
# No session bus: with dbus-x11 installed, libdbus would otherwise start one
# of its own for the display and note it in ~/.dbus.
export DBUS_SESSION_BUS_ADDRESS=disabled:
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME WAYLAND_DISPLAY

# Any opening of the help file in the prefix is seen here.
if $reads_help; then
    inotifywait -m -e open --format '%f' "$prefix/share/vorantel" >"$work/opened" 2>"$work/inotify.log" &
    pids+=($!)
    for _ in $(seq 100); do grep -q 'Watches established' "$work/inotify.log" && break; sleep 0.2; done
    grep -q 'Watches established' "$work/inotify.log" || fail "inotifywait did not start"
fi

"$prefix/bin/vorantel" >"$work/program.log" 2>&1 &
program=$!
pids+=("$program")

# wait_for_window <title> <seconds>: prints the id of the program's window of that title.
wait_for_window() {
    local window
    for _ in $(seq $(($2 * 2))); do
        kill -0 "$program" 2>/dev/null || { cat "$work/program.log"; fail "the program ended"; }
        for window in $(xdotool search --onlyvisible --pid "$program" 2>/dev/null); do
            if [ "$(xdotool getwindowname "$window")" = "$1" ]; then
                echo "$window"
                return 0
            fi
        done
        sleep 0.5
    done
    return 1
}

main=$(wait_for_window "Vorantel Ver. 1.0" 60) || fail "no main window within 60 s"
wm_class=$(xprop -id "$main" WM_CLASS)
[[ $wm_class == *"\"$(desktop_key "$desktop" StartupWMClass)\"" ]] \
    || fail "the window's $wm_class does not match StartupWMClass"
icons=$(xprop -id "$main" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u | tr '\n' ' ')
[ "$icons" = "Icon (16 x 16) Icon (32 x 32) " ] || fail "window icons: '$icons'"

# Help menu (Alt+H), then its Show help item (H).
help=
for _ in 1 2 3; do
    timeout 20 xdotool windowfocus --sync "$main" || true
    xdotool key --clearmodifiers alt+h
    sleep 0.5
    xdotool key --clearmodifiers h
    if help=$(wait_for_window "Vorantel ヘルプ" 30); then break; fi
done
[ -n "$help" ] || fail "Show help opened no help window"
if $reads_help; then
    for _ in $(seq 60); do grep -qx 'vorantel.chm' "$work/opened" && break; sleep 0.5; done
    grep -qx 'vorantel.chm' "$work/opened" \
        || fail "the help window did not read $prefix/share/vorantel/vorantel.chm"
fi
kill -0 "$program" 2>/dev/null || fail "the program ended after Show help"
# The game keeps no settings: nothing of its own appears in the home folder
# (fontconfig may cache fonts there when the system cache is stale).
written=$(cd "$work/home" && find . -mindepth 1 ! -path ./.cache ! -path './.cache/fontconfig*')
[ -z "$written" ] || fail "the program wrote into its home folder: $written"
echo "PASS: installed into '$prefix', started with its icon, opened its help window$($reads_help && echo ' and read the installed help file')"

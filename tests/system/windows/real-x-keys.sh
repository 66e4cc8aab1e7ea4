#!/usr/bin/env bash
# Real X key events typed at the real program (US layout, Shift for capitals
# and the symbols " { | ~) reach its key handler and change what the window
# shows: each shifted key counts as exactly one keystroke, as a plain key does.
#   real-x-keys.sh PATH-TO-VORANTEL
set -euo pipefail
program=$1
work=$(mktemp -d)
xvfb_pid='' app_pid=''
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -s "$work/err" ] && sed 's/^/vorantel: /' "$work/err" >&2; exit 1; }

# A free display number, chosen by the server itself.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(tr -d '\n' <"$work/display")"
setxkbmap us
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb LANG=C.UTF-8

"$program" 2>"$work/err" &
app_pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vorantel Ver\. 1\.0$' | head -1) ||
    fail "the main window did not appear"
eval "$(xdotool getwindowgeometry --shell "$wid")"
menu=$((HEIGHT - 377)) # the client area is 650 x 377 under the menu bar
xdotool mousemove --window "$wid" 20 $((menu + 20))
xdotool windowfocus --sync "$wid"

# A region of the client area (x y w h), grabbed from the screen.
grab() {
    import -window "$wid" "$work/window.png"
    convert "$work/window.png" -crop "$3x$4+$1+$(($2 + menu))" +repage "$work/$5.png"
}
differ() { # number of pixels that differ between two grabs
    compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true
}
# The counter boxes lblTotal and lblFalse, and the prompt lblTxt.
grab_counters() { grab 45 258 57 17 "$1-total"; grab 197 258 57 17 "$1-false"; }
# Waits until region name differs from the grab before, or fails.
wait_change() {
    local what=$1 before=$2 region=$3
    for _ in $(seq 100); do
        case $region in
            total) grab 45 258 57 17 now ;;
            prompt) grab 41 96 585 73 now ;;
        esac
        [ "$(differ now "$before")" != 0 ] && { sleep 0.3; return 0; }
        sleep 0.1
    done
    fail "$what: the window did not change"
}

grab_counters idle
grab 41 96 585 73 idle-prompt
xdotool key space # cmdStart holds the focus at start-up
wait_change "Start" idle-prompt prompt

xdotool key --delay 80 q q q q # no C++ word begins with q: four misses
wait_change "four plain keys" idle-total total
grab_counters plain4
xdotool key --delay 80 q q q
wait_change "three more plain keys" plain4-total total
grab_counters plain7

xdotool key alt+g # Start over from the menu, by its access keys
sleep 0.5
xdotool key n
wait_change "Start over" plain7-total total
grab_counters over
[ "$(differ over-total idle-total)" = 0 ] || fail "Start over left the counters"
xdotool mousemove --window "$wid" 141 $((menu + 310)) click 1 # cmdStart
sleep 0.5

xdotool key --delay 80 shift+quotedbl shift+braceleft shift+bar shift+asciitilde
wait_change "shifted symbols" over-total total
grab_counters symbols4
[ "$(differ symbols4-total plain4-total)" = 0 ] || fail "four shifted symbols did not count as four keys"
[ "$(differ symbols4-false plain4-false)" = 0 ] || fail "four shifted symbols did not count as four misses"
xdotool key --delay 80 shift+Q shift+X shift+Z
wait_change "shifted capitals" symbols4-total total
grab_counters capitals7
[ "$(differ capitals7-total plain7-total)" = 0 ] || fail "three capitals did not count as three keys"

# Quit from the menu; Enter answers Yes, the default, and the program ends.
xdotool key alt+g
sleep 0.5
xdotool key e
sleep 1
xdotool key Return
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then fail "the program did not end on Yes"; fi
status=0
wait "$app_pid" || status=$?
app_pid=''
[ "$status" = 0 ] || fail "the program ended with status $status"
echo "real X keys: ok"

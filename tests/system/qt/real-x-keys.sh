#!/usr/bin/env bash
# Real X key events typed at the real program (US layout, Shift for capitals
# and the symbols " { | ~) reach its key handler and change what the window
# shows: each shifted key counts as exactly one keystroke, as a plain key does.
#   real-x-keys.sh PATH-TO-VORANTEL PATH-TO-VORANTEL-LAYOUT-BOX
set -euo pipefail
program=$1 layout_box=$2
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
# The player's records in a folder of this run's own.
export XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=xcb LANG=C.UTF-8 \
    DBUS_SESSION_BUS_ADDRESS=disabled:

"$program" 2>"$work/err" &
app_pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vorantel Ver\. 1\.0$' | head -1) ||
    fail "the main window did not appear"
eval "$(xdotool getwindowgeometry --shell "$wid")"
menu=$((HEIGHT - 377)) # the client area is 650 x 377 under the menu bar

# What the window asks of any window manager: a fixed size, no minimise or
# maximise (Motif hints: functions 8 and 16, decorations 32 and 64), and the
# program icon in both sizes.
hints=$(xprop -id "$wid" _MOTIF_WM_HINTS | sed 's/.*= //')
IFS=', ' read -r _ functions decorations _ <<<"$hints"
(( (functions & 24) == 0 && (decorations & 96) == 0 )) || fail "the window offers minimise or maximise: $hints"
size_hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
grep -q "minimum size: 650 by $HEIGHT" <<<"$size_hints" || fail "no fixed minimum size: $size_hints"
grep -q "maximum size: 650 by $HEIGHT" <<<"$size_hints" || fail "no fixed maximum size: $size_hints"
icons=$(xprop -id "$wid" _NET_WM_ICON)
grep -q 'Icon (16 x 16)' <<<"$icons" && grep -q 'Icon (32 x 32)' <<<"$icons" || fail "the program icon is missing"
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
# The regions: the counter boxes lblTotal and lblFalse, and the prompt
# lblTxt, where the window's layout table puts them.
read -r -a total_box < <("$layout_box" lblTotal)
read -r -a false_box < <("$layout_box" lblFalse)
read -r -a prompt_box < <("$layout_box" lblTxt)
[ ${#total_box[@]} = 4 ] && [ ${#false_box[@]} = 4 ] && [ ${#prompt_box[@]} = 4 ] \
    || fail "no label boxes from $layout_box"
grab_region() {
    case $1 in
        total) grab "${total_box[@]}" "$2" ;;
        false) grab "${false_box[@]}" "$2" ;;
        prompt) grab "${prompt_box[@]}" "$2" ;;
    esac
}
# Waits until a region differs from the grab named before and then holds
# still for a second (the program has handled every key sent), and keeps
# it as name.
settle() {
    local what=$1 region=$2 before=$3 name=$4 still=0
    for _ in $(seq 150); do
        grab_region "$region" now
        if [ "$(differ now "$before")" != 0 ]; then
            if [ -e "$work/$name.png" ] && [ "$(differ now "$name")" = 0 ]; then
                still=$((still + 1))
                [ $still -ge 5 ] && return 0
            else
                still=0
                cp "$work/now.png" "$work/$name.png"
            fi
        fi
        sleep 0.2
    done
    fail "$what: the window did not change and settle"
}
# Presses a key that opens a menu or a box, then waits until the program
# shows one more window than before.
open_with() {
    local before
    before=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l)
    xdotool key "$1"
    for _ in $(seq 100); do
        [ "$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l)" -gt "$before" ] && return 0
        sleep 0.1
    done
    fail "$1 opened nothing"
}

# Waits until a region shows just what the grab named expected shows.
expect_same() {
    local what=$1 region=$2 expected=$3
    for _ in $(seq 100); do
        grab_region "$region" now
        [ "$(differ now "$expected")" = 0 ] && return 0
        sleep 0.2
    done
    fail "$what"
}

grab_region total idle-total
grab_region prompt idle-prompt
xdotool key space # cmdStart holds the focus at start-up
settle "Start" prompt idle-prompt start-prompt

xdotool key --delay 80 q q q q # no C++ word begins with q: four misses
settle "four plain keys" total idle-total plain4-total
grab_region false plain4-false
xdotool key --delay 80 q q q
settle "three more plain keys" total plain4-total plain7-total

open_with alt+g # Start over from the menu, by its access keys
xdotool key n
expect_same "Start over left the counters" total idle-total
xdotool mousemove --window "$wid" 141 $((menu + 310)) click 1 # cmdStart
settle "Start again" prompt idle-prompt start-again-prompt

# Settled first, then compared: a count passing through 4 on its way to 8
# (Shift counted as a key) must not pass.
xdotool key --delay 80 shift+quotedbl shift+braceleft shift+bar shift+asciitilde
settle "shifted symbols" total idle-total symbols4-total
[ "$(differ symbols4-total plain4-total)" = 0 ] || fail "four shifted symbols did not count as four keys"
expect_same "four shifted symbols did not count as four misses" false plain4-false
xdotool key --delay 80 shift+Q shift+X shift+Z
settle "shifted capitals" total symbols4-total capitals7-total
[ "$(differ capitals7-total plain7-total)" = 0 ] || fail "three capitals did not count as three keys"

# The version window opens at its fixed place, its client area 2340 x 1935
# twips (156 x 129 px) from the screen's top-left, and Esc closes it.
open_with alt+h
xdotool key a
about=$(timeout 30 xdotool search --sync --onlyvisible --name '^バージョン情報$' | head -1) ||
    fail "the version window did not open"
place=$(xwininfo -id "$about" | sed -n 's/.*Absolute upper-left \([XY]\): *//p' | tr '\n' ' ')
[ "$place" = "156 129 " ] || fail "the version window is at $place, not 156 129"
xdotool key Escape
for _ in $(seq 50); do xdotool search --onlyvisible --name '^バージョン情報$' >/dev/null || break; sleep 0.1; done
if xdotool search --onlyvisible --name '^バージョン情報$' >/dev/null; then fail "Esc did not close the version window"; fi

# Quit from the menu; Enter answers Yes, the default, and the program ends.
open_with alt+g
xdotool key e
timeout 30 xdotool search --sync --onlyvisible --name '^Vorantel$' >/dev/null || fail "E asked no quit question"
xdotool key Return
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then fail "the program did not end on Yes"; fi
status=0
wait "$app_pid" || status=$?
app_pid=''
[ "$status" = 0 ] || fail "the program ended with status $status"
echo "real X keys: ok"

#!/usr/bin/env bash
# Under a real Wayland compositor (a headless sway), natively and through
# XWayland, the game opens at its fixed size, Space starts a lesson, typed
# keys are judged and keys that type no character are not counted, the menus work by their access keys and a key typed after
# them is judged, the help window leaves the main window taking keys, and the
# result window is modal and belongs to the main window; at scale 2 the
# game draws its window at twice the pixels, not blown up.
#   wayland.sh native|xwayland SCALE PROGRAM QUICK-CLOCK-PROGRAM VIRTUAL-KEYBOARD
set -euo pipefail
mode=$1 scale=$2 program=$3 quick=$4 keyboard=$5
. "$(dirname "$0")/desktop-lib.sh"

for tool in sway swaymsg grim convert compare dbus-daemon; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps test)"
done
[ "$mode" = xwayland ] && { command -v Xwayland >/dev/null && command -v xprop >/dev/null || fail "Xwayland and xprop are needed"; }
player_runs program quick keyboard game_state_reader
start_session_bus

# sway: headless, no input devices but ours, no bar; the output at the scale
# of this run.
width=$((1280 * scale)) height=$((1024 * scale))
cat >"$work/sway.conf" <<EOF
output HEADLESS-1 resolution ${width}x${height} scale $scale
xwayland $([ "$mode" = xwayland ] && echo enable || echo disable)
focus_follows_mouse no
EOF
chmod 644 "$work/sway.conf"
start_group sway WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman -- sway -c "$work/sway.conf"
sway_ready() { compgen -G "$runtime/sway-ipc.*.sock" >/dev/null && compgen -G "$runtime/wayland-*.lock" >/dev/null; }
wait_until 30 sway_ready || fail "sway did not start"
socket=$(basename "$(compgen -G "$runtime/wayland-*.lock" | head -1)" .lock)
player_env+=("WAYLAND_DISPLAY=$socket" "SWAYSOCK=$(compgen -G "$runtime/sway-ipc.*.sock" | head -1)")
sway_cmd() { as_player -- swaymsg "$@" >/dev/null; }

if [ "$mode" = xwayland ]; then
    as_player -- swaymsg exec "printf %s \"\$DISPLAY\" >'$runtime/xdisplay'" >/dev/null
    wait_until 20 test -s "$runtime/xdisplay" || fail "sway named no X display"
    player_env+=("DISPLAY=$(cat "$runtime/xdisplay")")
    platform=("QT_QPA_PLATFORM=xcb")
else
    # The toolkit's Wayland requests, as the compositor receives them.
    platform=("QT_QPA_PLATFORM=wayland" "WAYLAND_DEBUG=client")
    # Under LeakSanitizer the toolkit's Wayland plugin leaves its Wayland
    # objects (libwayland-client's proxies) and a buffer of a plugin it has
    # unloaded at exit. The game's leak report then ends it with status 23
    # instead of an abort, and the report is read: only those two may be in it.
    if [ -n "${ASAN_OPTIONS:-}" ]; then
        platform+=("ASAN_OPTIONS=$ASAN_OPTIONS:abort_on_error=0" "LSAN_OPTIONS=${LSAN_OPTIONS:-}:exitcode=23")
    fi
fi
# exit_status_ok STATUS LOG: status 0, or (sanitizer build, natively) a leak
# report that holds nothing but the toolkit's Wayland leftovers.
exit_status_ok() {
    [ "$1" = 0 ] && return 0
    [ "$1" = 23 ] && [ "$mode" = native ] && [ -n "${ASAN_OPTIONS:-}" ] || return 1
    local leaks others
    leaks=$(grep -cE '^(Direct|Indirect) leak' "$2" || true)
    others=$(grep -A2 -E '^(Direct|Indirect) leak' "$2" | grep -E '^ +#1 ' | grep -vcE 'libwayland-client\.so|<unknown module>' || true)
    figure "LeakSanitizer's report at exit: $leaks leaks, $others outside libwayland-client and unloaded plugins"
    [ "$leaks" -gt 0 ] && [ "$others" = 0 ]
}

# Our keyboard, connected for the whole test.
coproc KB { exec "${as_player[@]}" "${player_env[@]}" "$keyboard" jp 2>"$work/keyboard.log"; }
read -r -t 20 reply <&"${KB[0]}" && [ "$reply" = ready ] || fail "the virtual keyboard did not start"
keys() { # COMBO...: taps them and waits until the compositor has them
    echo "key $*" >&"${KB[1]}"
    read -r -t 20 reply <&"${KB[0]}" && [ "$reply" = ok ] || fail "the virtual keyboard could not type $*"
}
type_chars() { # TEXT
    echo "text $1" >&"${KB[1]}"
    read -r -t 20 reply <&"${KB[0]}" && [ "$reply" = ok ] || fail "the virtual keyboard could not type '$1'"
}

# tree EXPRESSION: evaluates a Python expression over the windows of sway's
# tree (a list of dicts: name, pid, geometry, floating, focused, shell, window,
# window_properties).
tree() {
    as_player -- swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
views = []
def walk(node, floating=False):
    if node.get("pid"):
        views.append(dict(node, floating=floating))
    for child in node.get("nodes", []):
        walk(child, floating)
    for child in node.get("floating_nodes", []):
        walk(child, True)
walk(json.load(sys.stdin))
result = eval(sys.argv[1], {"views": views, "of": lambda title: [v for v in views if v["name"] == title]})
print(result if not isinstance(result, bool) else int(result))' "$1"
}
tree_is() { [ "$(tree "$1")" = "$2" ]; } # EXPRESSION VALUE
focus_title() { sway_cmd "[title=\"^$1\$\"] focus"; wait_until 10 tree_is "int(any(v['focused'] for v in of('$1')))" 1; }

start_game() { # PROGRAM NAME
    start_group "$2" "${platform[@]}" "${game_env[@]}" -- "$1"
    game=$started_pid
    read_state "$game" 'start_enabled == 1' 60
    wait_until 30 tree_is "len(of('Vorantel Ver. 1.0'))" 1 || fail "sway shows no main window"
}
end_game() { # LOG-NAME: Esc, then Enter for Yes, the default: status 0
    keys Escape
    if wait_until 20 tree_is "len(of('Vorantel'))" 1; then
        keys Return
    else
        check false -- "Esc in the lesson asks whether to quit"
        sway_cmd '[title="^Vorantel Ver\. 1\.0$"] kill' # closing the window ends it too
    fi
    wait_until 30 bash -c "! kill -0 $game 2>/dev/null" || fail "the game did not end on Esc and Yes"
    local status=0
    wait "$game" || status=$?
    check exit_status_ok "$status" "$work/$1.log" -- "the game ended with status $status"
}

# A key that must be judged now: the prompt's next character.
next_key_judged() { # WHAT
    read_state "$game"
    local first=${prompt:0:1} before=$correct
    type_chars "$first"
    if as_player -- /usr/bin/python3 "$game_state_reader" "$game" "correct == $((before + 1))" 5 >"$work/state" 2>/dev/null; then
        check true -- "$1: the next key '$first' is judged"
    else
        check false -- "$1: the next key '$first' was not judged (correct stays $before)"
    fi
    eval "$(cat "$work/state")"
}

start_game "$program" vorantel

# The window: its fixed client area, 650 x 377, under the menu bar, drawn
# floating (a fixed size) by the compositor.
geometry=$(tree "[(v['geometry']['width'], v['geometry']['height'], int(v['floating'])) for v in of('Vorantel Ver. 1.0')][0]")
read -r win_w win_h win_floating < <(tr -d '(),' <<<"$geometry")
figure "main window $win_w x $win_h (logical px), floating $win_floating, scale $scale, $mode"
check test "$win_w" = 650 -- "the main window is 650 wide ($win_w)"
check test "$win_h" -gt 377 -a "$win_h" -lt 420 -- "the main window is the 377 of its client area and a menu bar high ($win_h)"
check test "$win_floating" = 1 -- "the compositor floats the fixed-size main window"

# The help window by Alt+H, H (before a lesson) is not modal: with it open
# the main window, given the keyboard, starts a lesson on Space and judges
# keys.
keys alt+h h
wait_until 20 tree_is "len(of('Vorantel ヘルプ'))" 1 || fail "Alt+H, H opened no help window (windows: $(tree "[v['name'] for v in views]"))"
check true -- "Alt+H, H opens the help window"
if [ "$mode" = xwayland ]; then
    help_state=$(as_player -- xprop -id "$(tree "of('Vorantel ヘルプ')[0]['window']")" _NET_WM_STATE)
    check bash -c "! grep -q _NET_WM_STATE_MODAL <<<'$help_state'" -- "the help window is not modal ($help_state)"
fi
focus_title 'Vorantel Ver. 1.0' || fail "sway did not give the main window the keyboard"

# Space on the focused Start button starts a lesson.
keys space
read_state "$game" 'start_enabled == 0 and prompt != ""'
check true -- "Space starts a lesson with the help window open (prompt '$prompt')"

# Typed keys are judged: the letters the prompt starts with (all but its
# last character, so the prompt stays), and a miss.
letters=$(grep -o '^[a-z]*' <<<"${prompt:0:$((${#prompt} - 1))}" | head -c 6 || true)
[ -n "$letters" ] || letters=${prompt:0:1}
type_chars "$letters"
check state_holds "correct == ${#letters} and misses == 0" 10 -- "the keys '$letters' are judged correct"
read -r _ m <<<"$(expected_after "$prompt" qQ)"
keys q Q
check state_holds "total == ${#letters} + 2 and misses == $m" 10 -- "q and Q are judged, $m of them as misses"
sway_cmd '[title="^Vorantel ヘルプ$"] kill'
wait_until 20 tree_is "len(of('Vorantel ヘルプ'))" 0 || fail "the help window did not close"
focus_title 'Vorantel Ver. 1.0' || fail "sway did not give the main window the keyboard back"
next_key_judged "after the help window closed"

# Keys that type no character are not counted. After them, the prompt's next
# character: keys arrive in order, so once it is judged the keys before it
# have been handled.
not_counted() { # WHAT COMBO...
    local what=$1
    shift
    read_state "$game"
    local first=${prompt:0:1} before_total=$total before_correct=$correct before_misses=$misses
    keys "$@"
    type_chars "$first"
    if state_holds "correct == $((before_correct + 1))" 5; then
        check test "$total" = $((before_total + 1)) -a "$misses" = "$before_misses" -- \
            "$what: not counted (then '$first': keys $before_total -> $total, misses $before_misses -> $misses)"
    else
        check false -- "$what: the prompt's next character '$first' typed after them was not judged"
    fi
}
not_counted "the input-method keys 半角/全角 変換 無変換 カタカナ/ひらがな 英数" \
    Zenkaku_Hankaku Henkan_Mode Muhenkan Hiragana_Katakana Eisu_toggle
not_counted "Ctrl+Space" ctrl+space
not_counted "Delete" Delete

if [ "$scale" = 2 ] && [ "$mode" = native ]; then
    # Drawn at scale 2: the game tells the compositor its buffers are at
    # scale 2 and they are twice the window's size; a screenshot at the
    # output's pixels shows detail finer than two pixels (a window drawn at
    # scale 1 and blown up shows none).
    check grep -q 'set_buffer_scale(2)' "$work/vorantel.log" -- "the game's surfaces are at buffer scale 2"
    check grep -qE "create_buffer\\(new id wl_buffer@[0-9]+, [0-9]+, $((2 * win_w)), $((2 * win_h))," "$work/vorantel.log" -- \
        "the game draws $((2 * win_w)) x $((2 * win_h)) pixel buffers"
    read -r wx wy < <(tree "[(v['rect']['x'] + v['window_rect']['x'], v['rect']['y'] + v['window_rect']['y']) for v in of('Vorantel Ver. 1.0')][0]" | tr -d '(),')
    as_player -- grim -g "$wx,$wy ${win_w}x$win_h" "$home/shot.png" || fail "grim took no screenshot"
    cp "$home/shot.png" "$work/shot.png"
    shot_size=$(identify -format '%wx%h' "$work/shot.png")
    convert "$work/shot.png" -sample 50% -sample 200% "$work/blown-up.png"
    convert "$work/blown-up.png" -sample 50% -sample 200% "$work/blown-up-again.png"
    fine=$(compare -metric AE "$work/shot.png" "$work/blown-up.png" null: 2>&1 || true)
    none=$(compare -metric AE "$work/blown-up.png" "$work/blown-up-again.png" null: 2>&1 || true)
    figure "screenshot $shot_size; pixels unlike their 2 x 2 block: $fine (of the same blown up from half size: $none)"
    check test "$shot_size" = "$((2 * win_w))x$((2 * win_h))" -- "the screenshot is at the output's pixels ($shot_size)"
    check test "${fine%%.*}" -gt 1000 -a "${none%%.*}" = 0 -- "the window is drawn with detail finer than 2 px"
fi

# The version window by Alt+H, A; Esc closes it and the next key is judged.
keys alt+h a
check state_holds "'バージョン情報' in windows" 10 -- "Alt+H, A opens the version window"
keys Escape
check state_holds "'バージョン情報' not in windows" 10 -- "Esc closes the version window"
next_key_judged "after the version window"
# The quit question by Alt+G, E; Esc answers No and the next key is judged.
keys alt+g e
if wait_until 20 tree_is "len(of('Vorantel'))" 1; then
    check true -- "Alt+G, E asks whether to quit"
    keys Escape
    wait_until 20 tree_is "len(of('Vorantel'))" 0 || fail "Esc did not answer the quit question"
    next_key_judged "after No to the quit question"
else
    check false -- "Alt+G, E asks whether to quit"
fi

end_game vorantel

if [ "$scale" = 1 ]; then
    # The result window, with the lesson clock ten times as fast.
    start_game "$quick" quick-clock
    keys space
    read_state "$game" 'start_enabled == 0 and prompt != ""'
    keys q
    read_state "$game" "'レッスン結果' in windows" 30
    check true -- "the lesson ends in the result window ($total keys, $misses misses)"
    wait_until 10 tree_is "len(of('レッスン結果'))" 1 || fail "sway shows no result window"
    # It belongs to the main window.
    if [ "$mode" = xwayland ]; then
        main_x=$(tree "of('Vorantel Ver. 1.0')[0]['window']")
        result_x=$(tree "of('レッスン結果')[0]['window']")
        parent=$(tree "of('レッスン結果')[0]['window_properties'].get('transient_for')")
        check test "$parent" = "$main_x" -- "the result window is transient for the main window (its WM_TRANSIENT_FOR: $parent; main $main_x)"
        result_state=$(as_player -- xprop -id "$result_x" _NET_WM_STATE)
        check grep -q _NET_WM_STATE_MODAL <<<"$result_state" -- "the result window says it is modal ($result_state)"
    else
        parented=$(/usr/bin/python3 - "$work/quick-clock.log" <<'EOF'
import re, sys
titles, parents = {}, {}
for line in open(sys.argv[1], errors="replace"):
    m = re.search(r"-> xdg_toplevel@(\d+)\.set_title\(\"(.*)\"\)", line)
    if m:
        titles[m.group(1)] = m.group(2)
    m = re.search(r"-> xdg_toplevel@(\d+)\.set_parent\(xdg_toplevel@(\d+)\)", line)
    if m:
        parents[m.group(1)] = m.group(2)
result = [t for t, name in titles.items() if name == "レッスン結果"]
print(int(bool(result) and titles.get(parents.get(result[-1], "")) == "Vorantel Ver. 1.0"))
EOF
)
        check test "$parented" = 1 -- "the result window's toplevel has the main window's as its parent"
    fi
    # Modal: the main window, given the keyboard, does not take Alt+G, N
    # (Start over, which would zero the counts) while the result is open;
    # once OK closes the result, the same keys act.
    focus_title 'Vorantel Ver. 1.0' || fail "sway did not give the main window the keyboard"
    keys alt+g n
    state_holds "total == 0" 3 || true
    check test "$total" != 0 -- "with the result window open the main window takes no keys (keys still $total)"
    focus_title 'レッスン結果' || fail "sway did not give the result window the keyboard"
    keys Return
    check state_holds "'レッスン結果' not in windows" 10 -- "Enter (OK) closes the result window"
    focus_title 'Vorantel Ver. 1.0' || fail "sway did not give the main window the keyboard"
    keys alt+g n
    check state_holds "total == 0 and start_enabled == 1" 10 -- "then Alt+G, N starts over"
    keys alt+g e
    wait_until 20 tree_is "len(of('Vorantel'))" 1 || fail "no quit question"
    keys Return
    wait_until 30 bash -c "! kill -0 $game 2>/dev/null" || fail "the quick-clock game did not end on Yes"
    status=0
    wait "$game" || status=$?
    check exit_status_ok "$status" "$work/quick-clock.log" -- "the quick-clock game ended with status $status"
fi
# Our keyboard leaves when its input ends, cleanly.
keyboard_pid=$KB_PID
keyboard_input=${KB[1]}
exec {keyboard_input}>&-
keyboard_status=0
wait_until 10 bash -c "! kill -0 $keyboard_pid 2>/dev/null" || fail "the virtual keyboard did not leave"
wait "$keyboard_pid" || keyboard_status=$?
check test "$keyboard_status" = 0 -- "the virtual keyboard left with status $keyboard_status"
finish_checks
echo "wayland $mode scale $scale: ok"

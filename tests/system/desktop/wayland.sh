#!/usr/bin/env bash
# Under a real Wayland compositor (a headless sway), natively and through
# XWayland, the game opens at its fixed size, Space starts a lesson, typed
# keys are judged and keys that type no character are not counted, the
# menus work by their access keys and a key typed after them is judged, the help window leaves the main window taking keys, and the
# result window is modal and belongs to the main window; at scale 2 the
# game draws its window at twice the pixels, not blown up.
#   wayland.sh native|xwayland SCALE PROGRAM QUICK-CLOCK-PROGRAM VIRTUAL-KEYBOARD IME-CONTROL DESKTOP-ENTRY
#              HICOLOR-DIR
set -euo pipefail
mode=$1 scale=$2
. "$(dirname "$0")/desktop-lib.sh"

for tool in sway swaymsg grim convert compare identify dbus-daemon; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps test)"
done
if [ "$mode" = xwayland ]; then
    for tool in Xwayland xprop xdotool xwininfo; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps test)"
    done
fi
use_shared "${@:3:6}"
sanitizer_env
start_session_bus

# sway: headless, no input devices but ours, no bar; the output at the scale
# of this run. Its Wayland socket and IPC socket are in the test's own
# runtime folder; its XWayland takes the first free X display.
width=$((1280 * scale)) height=$((1024 * scale))
cat >"$work/sway.conf" <<EOF
output HEADLESS-1 resolution ${width}x${height} scale $scale
xwayland $([ "$mode" = xwayland ] && echo enable || echo disable)
focus_follows_mouse no
EOF
chmod 644 "$work/sway.conf"
start_group sway WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman -- sway -c "$work/sway.conf"
sway_ready() { compgen -G "$runtime/sway-ipc.*.sock" >/dev/null && compgen -G "$runtime/wayland-*.lock" >/dev/null; }
wait_for "$start_deadline" "sway to start" sway_ready || fail "sway did not start"
socket=$(basename "$(compgen -G "$runtime/wayland-*.lock" | head -1)" .lock)
player_env+=("WAYLAND_DISPLAY=$socket" "SWAYSOCK=$(compgen -G "$runtime/sway-ipc.*.sock" | head -1)")
sway_cmd() { as_player -- swaymsg "$@" >/dev/null; }

if [ "$mode" = xwayland ]; then
    as_player -- swaymsg exec "printf %s \"\$DISPLAY\" >'$runtime/xdisplay'" >/dev/null
    wait_for "$start_deadline" "sway to name its X display" test -s "$runtime/xdisplay" || fail "sway named no X display"
    player_env+=("DISPLAY=$(cat "$runtime/xdisplay")")
    platform=("QT_QPA_PLATFORM=xcb")
else
    platform=("QT_QPA_PLATFORM=wayland")
fi
platform+=("${leak_env[@]}")

# Our keyboard, connected for the whole test.
start_client -- "$shared/bin/vorantel-virtual-keyboard" jp

# sway's windows: the views of its tree, each with title (its name), focused,
# pid, geometry, rect, window_rect, floating, shell, window and
# window_properties.
shell_windows_json() {
    as_player -- swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
views = []
def walk(node, floating=False):
    if node.get("pid"):
        views.append(dict(node, floating=floating, title=node.get("name")))
    for child in node.get("nodes", []):
        walk(child, floating)
    for child in node.get("floating_nodes", []):
        walk(child, True)
walk(json.load(sys.stdin))
print(json.dumps(views))'
}
shell_activate() { sway_cmd "[title=\"^$1\$\"] focus"; } # TITLE
game_backend() { if [ "$(win "of('$main_title')[0]['shell']")" = xwayland ]; then echo xwayland; else echo native; fi; }
shell_screenshot() { # FILE X,Y WxH: that area (logical px) at the output's pixels
    as_player -- grim -g "$2 $3" "$home/shot.png" || fail "grim took no screenshot"
    mv "$home/shot.png" "$1"
}

start_game "$shared/game/vorantel" vorantel

# The window: its fixed client area, 650 x 377, under the menu bar, drawn
# floating (a fixed size) by the compositor.
geometry=$(win "[(v['geometry']['width'], v['geometry']['height'], int(v['floating'])) for v in of('$main_title')][0]")
read -r win_w win_h win_floating < <(tr -d '(),' <<<"$geometry")
figure "main window $win_w x $win_h (logical px), floating $win_floating, scale $scale, $mode"
check test "$win_w" = 650 -- "the main window is 650 wide ($win_w)"
check test "$win_h" -gt 377 -a "$win_h" -lt 420 -- "the main window is the 377 of its client area and a menu bar high ($win_h)"
check test "$win_floating" = 1 -- "the compositor floats the fixed-size main window"

if [ "$scale" = 2 ] && [ "$mode" = native ]; then
    # Drawn at scale 2: the game tells the compositor its buffers are at
    # scale 2 and they are twice the window's size; a screenshot at the
    # output's pixels shows detail finer than two pixels (a window drawn at
    # scale 1 and blown up shows none). Taken before a lesson, whose clock
    # changes the window every tenth of a second, once the picture is still.
    check grep -q 'set_buffer_scale(2)' "$game_log" -- "the game's surfaces are at buffer scale 2"
    check grep -qE "create_buffer\\(new id wl_buffer@[0-9]+, [0-9]+, $((2 * win_w)), $((2 * win_h))," "$game_log" -- \
        "the game draws $((2 * win_w)) x $((2 * win_h)) pixel buffers"
    read -r wx wy < <(win "[(v['rect']['x'] + v['window_rect']['x'], v['rect']['y'] + v['window_rect']['y']) for v in of('$main_title')][0]" | tr -d '(),')
    still_shot shot all "$wx,$wy" "${win_w}x$win_h"
    shot_size=$(identify -format '%wx%h' "$work/shot.png")
    convert "$work/shot.png" -sample 50% -sample 200% "$work/blown-up.png"
    convert "$work/blown-up.png" -sample 50% -sample 200% "$work/blown-up-again.png"
    fine=$(compare -metric AE "$work/shot.png" "$work/blown-up.png" null: 2>&1 || true)
    none=$(compare -metric AE "$work/blown-up.png" "$work/blown-up-again.png" null: 2>&1 || true)
    figure "screenshot $shot_size; pixels unlike their 2 x 2 block: $fine (of the same blown up from half size: $none)"
    check test "$shot_size" = "$((2 * win_w))x$((2 * win_h))" -- "the screenshot is at the output's pixels ($shot_size)"
    check test "${fine%%.*}" -gt 1000 -a "${none%%.*}" = 0 -- "the window is drawn with detail finer than 2 px"
fi

# The help window by Alt+H, H (before a lesson) is not modal: with it open
# the main window, given the keyboard, starts a lesson on Space and judges
# keys.
choose h h 'Vorantel ヘルプ' || fail "Alt+H, H opened no help window (windows: $(win "[v['title'] for v in views]"))"
check true -- "Alt+H, H opens the help window"
if [ "$backend" = xwayland ]; then
    help_state=$(as_player -- xprop -id "$(win "of('Vorantel ヘルプ')[0]['window']")" _NET_WM_STATE)
    check bash -c "! grep -q _NET_WM_STATE_MODAL <<<'$help_state'" -- "the help window is not modal ($help_state)"
fi

# Space on the focused Start button starts a lesson; typed keys are judged:
# the letters the prompt starts with and a miss.
play_lesson "with the help window open"
sway_cmd '[title="^Vorantel ヘルプ$"] kill'
wait_for "$deadline" "the help window to close" gone 'Vorantel ヘルプ' || fail "the help window did not close"
next_key_judged "after the help window closed"

not_counted "the input-method keys 半角/全角 変換 無変換 カタカナ/ひらがな 英数" \
    Zenkaku_Hankaku Henkan_Mode Muhenkan Hiragana_Katakana Eisu_toggle
not_counted "Ctrl+Space" ctrl+space
not_counted "Delete" Delete

# The version window by Alt+H, A; Esc closes it and the next key is judged.
if choose h a バージョン情報; then
    check state_is "'バージョン情報' in windows" -- "Alt+H, A opens the version window"
    check keys_until "state_is \"'バージョン情報' not in windows\"" "Esc to close the version window" バージョン情報 -- \
        Escape -- "Esc closes the version window"
    next_key_judged "after the version window"
else
    check false -- "Alt+H, A opens the version window"
fi
# The quit question by Alt+G, E; Esc answers No and the next key is judged.
if choose g e Vorantel; then
    check true -- "Alt+G, E asks whether to quit"
    keys_until "gone Vorantel" "Esc to answer No to the quit question" Vorantel -- Escape ||
        fail "Esc did not answer the quit question"
    next_key_judged "after No to the quit question"
else
    check false -- "Alt+G, E asks whether to quit"
fi

# Esc in the lesson asks whether to quit; Enter answers Yes, the default.
if keys_until "shown Vorantel" "Esc in the lesson to ask whether to quit" "$main_title" -- Escape; then
    check true -- "Esc in the lesson asks whether to quit"
    keys_until game_ended "the game to end on Yes" Vorantel -- Return || fail "the game did not end on Esc and Yes"
    status=0
    wait "$game" || status=$?
    check exit_status_ok "$status" "$game_log" -- "the game ended with status $status"
else
    check false -- "Esc in the lesson asks whether to quit"
    end_game
fi

if [ "$scale" = 1 ]; then
    # The result window, with the lesson clock ten times as fast.
    start_game "$shared/game/vorantel-quick-clock" quick-clock
    keys_until "state_is 'start_enabled == 0 and prompt != \"\"'" "Space to start a lesson" "$main_title" -- space ||
        fail "Space started no lesson"
    keys q
    game_shows "'レッスン結果' in windows" "$deadline"
    check true -- "the lesson ends in the result window ($total keys, $misses misses)"
    wait_for "$deadline" "sway to show the result window" shown 'レッスン結果' || fail "sway shows no result window"
    # It belongs to the main window.
    if [ "$backend" = xwayland ]; then
        main_x=$(win "of('$main_title')[0]['window']")
        result_x=$(win "of('レッスン結果')[0]['window']")
        parent=$(win "of('レッスン結果')[0]['window_properties'].get('transient_for')")
        check test "$parent" = "$main_x" -- "the result window is transient for the main window (its WM_TRANSIENT_FOR: $parent; main $main_x)"
        result_state=$(as_player -- xprop -id "$result_x" _NET_WM_STATE)
        check grep -q _NET_WM_STATE_MODAL <<<"$result_state" -- "the result window says it is modal ($result_state)"
    else
        parented=$(/usr/bin/python3 - "$game_log" <<'EOF'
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
    key_count() { read_state; echo "$total"; }
    modal_closes 'レッスン結果' "the result window" Return key_count -- alt+g n || fail "Enter (OK) did not close the result window"
    before=$(menus_shown)
    keys_until "menus_above $before" "Alt+G to open its menu" "$main_title" -- alt+g || fail "Alt+G opened no menu"
    check keys_until "state_is 'total == 0 and start_enabled == 1'" "N in the menu of Alt+G to start over" - -- n -- \
        "then Alt+G, N starts over"
    end_game
fi
# Our keyboard leaves when its input ends, cleanly.
end_client
finish_checks
echo "wayland $mode scale $scale: ok"

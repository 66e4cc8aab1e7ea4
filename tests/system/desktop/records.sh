#!/usr/bin/env bash
# The real game keeps every lesson played to its end: two lessons played with
# real keys on a private X server (the support build whose lesson clock runs
# ten times as fast), their counts read from the game's accessibility tree;
# Alt+G, R opens the records window in the second lesson, showing the first,
# and Esc closes it, the keys after it judged; once the game has ended, `vorantel
# --export-records FILE`, run without any display, writes both lessons with
# exactly the counts the game showed. The records file is the player's own,
# in the test's private home ($records_file, desktop-lib.sh).
#   records.sh PROGRAM QUICK-CLOCK-PROGRAM VIRTUAL-KEYBOARD IME-CONTROL DESKTOP-ENTRY HICOLOR-DIR
set -euo pipefail
. "$(dirname "$0")/desktop-lib.sh"

for tool in Xvfb xdotool xprop setxkbmap dbus-daemon; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps test)"
done
use_shared "${@:1:6}"
sanitizer_env
start_session_bus

start_group xvfb -- Xvfb -displayfd 1 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset
wait_for "$start_deadline" "Xvfb to name its display" grep -q '^[0-9]' "$work/xvfb.log" || fail "Xvfb named no display"
display=":$(grep -m1 '^[0-9]' "$work/xvfb.log")"
player_env+=("DISPLAY=$display")
x() { as_player -- "$@"; }
x setxkbmap -layout us || fail "setxkbmap us"
x xdotool mousemove 0 0

# No window manager: the X server's own windows and focus stand for a
# shell's, and keys are XTest's (xdotool), one key at a time.
shell_windows_json() {
    local focus id name
    focus=$(x xdotool getwindowfocus 2>/dev/null || echo 0)
    for id in $(x xdotool search --onlyvisible --name . 2>/dev/null || true); do
        name=$(x xdotool getwindowname "$id" 2>/dev/null) || continue
        printf '%s\t%s\t%s\n' "$id" "$focus" "$name"
    done | /usr/bin/python3 -c '
import json, sys
print(json.dumps([{"title": t, "focused": i == f, "id": int(i)} for i, f, t in
                  (line.rstrip("\n").split("\t", 2) for line in sys.stdin)]))'
}
shell_activate() { # TITLE
    local id
    id=$(x xdotool search --onlyvisible --name "^${1//./\\.}\$" 2>/dev/null | head -1 || true)
    [ -z "$id" ] || x xdotool windowfocus "$id" 2>/dev/null || true
}
game_backend() { echo x11; }
keys() { x xdotool key --delay 80 "$@"; }
type_chars() { # TEXT: plain letters and digits
    local spelled=() i
    for ((i = 0; i < ${#1}; i++)); do spelled+=("${1:i:1}"); done
    x xdotool key --delay 60 "${spelled[@]}"
}
platform=("QT_QPA_PLATFORM=xcb")

check test ! -e "$records_file" -- "no records before the first lesson"
start_game "$shared/game/vorantel-quick-clock" quick-clock
# The menus are the game's override-redirect windows of its X11 class.
xid=$(x xdotool search --name "^${main_title//./\\.}\$" 2>/dev/null | head -1 || true)
game_instance=$(x xprop -id "$xid" WM_CLASS 2>/dev/null | sed -n 's/^[^"]*"\([^"]*\)".*/\1/p')
[ -n "$game_instance" ] || fail "the main window's X11 class could not be read"

# play_lesson NAME DIGITS: Space on 開始, the prompt's first letters and the
# digits (misses all), then
# the lesson runs out; its counts as the window shows them at the end go
# into NAME_total, NAME_correct and NAME_misses.
play_lesson() {
    local name=$1 wrong=$2 letters c m shown
    keys_until "state_is 'start_enabled == 0 and prompt != \"\"'" "Space to start a lesson" "$main_title" -- space ||
        fail "Space started no lesson"
    if [ "$name" = second ]; then
        # The records window in the lesson, before its first key (the clock
        # waits for that key, so the lesson cannot end meanwhile), with the
        # first lesson in it; the keys after it are the lesson's.
        choose g r 成績 || fail "Alt+G, R opened no records window in the lesson"
        game_shows "'成績' in windows and 'レッスン数：1' in records_labels"
        check true -- "Alt+G, R in the lesson opens the records window with the first lesson"
        keys_until "state_is \"'成績' not in windows\"" "Esc to close the records window" 成績 -- Escape ||
            fail "Esc did not close the records window"
        read_state
    fi
    letters=$(grep -o '^[a-z]*' <<<"$prompt" | head -c 4 || true)
    [ -n "$letters" ] || letters=q
    # No C++ term starts with a digit: the digits are misses, so the two
    # lessons' counts differ.
    letters="${letters}${wrong}"
    shown=$prompt
    read -r c m <<<"$(expected_after "$prompt" "$letters")"
    text_until "state_is 'total == ${#letters}'" "the keys '$letters' judged" "$main_title" "$letters" ||
        fail "the keys '$letters' were not judged"
    check test "$correct" = "$c" -a "$misses" = "$m" -- \
        "$name: '$letters' on '$shown' judged $correct correct, $misses misses (expected $c, $m)"
    game_shows "'レッスン結果' in windows"
    read_state
    printf -v "${name}_total" %s "$total"
    printf -v "${name}_correct" %s "$correct"
    printf -v "${name}_misses" %s "$misses"
    figure "$name lesson: $total keys, $correct correct, $misses misses"
    keys_until "state_is \"'レッスン結果' not in windows\"" "Enter (OK) to close the result window" 'レッスン結果' -- Return ||
        fail "Enter did not close the result window"
}
play_lesson first 9
play_lesson second 99
end_game

# The export, with no display at all, from the records the game wrote.
check test -s "$records_file" -- "the game wrote the records file ($records_file)"
export_status=0
as_player -- env -u DISPLAY -u WAYLAND_DISPLAY "$shared/game/vorantel" --export-records "$home/records.csv" \
    >"$work/export.log" 2>&1 || export_status=$?
check test "$export_status" = 0 -- "--export-records ended with status $export_status ($(cat "$work/export.log"))"
check test ! -s "$work/export.log" -- "--export-records said nothing on success ($(cat "$work/export.log"))"
exported=$(/usr/bin/python3 - "$home/records.csv" <<'PY'
import csv, sys
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f))
assert rows[0] == ["finished_at", "mode", "typed", "correct", "missed", "seconds", "keys_per_minute",
                   "accuracy", "misses"], rows[0]
for row in rows[1:]:
    # mode typed correct missed seconds, and the misses column's sum
    misses = sum(int(pair.rsplit(":", 1)[1]) for pair in row[8].split(" ")) if row[8] else 0
    print(row[1], row[2], row[3], row[4], row[5], misses)
PY
) || fail "the export is not the CSV the records promise: $(head -c 600 "$home/records.csv")"
figure "exported: $(tr '\n' ';' <<<"$exported")"
expected="1 $first_total $first_correct $first_misses 60.0 $first_misses
1 $second_total $second_correct $second_misses 60.0 $second_misses"
check test "$exported" = "$expected" -- "the export holds both lessons with the counts the game showed"
# A file that cannot be written, and records that cannot be read: a clear
# word on standard error and a status of its own, no window either way.
headless_export() { # STATUS-VAR LOG VAR=value... -- FILE
    local var=$1 log=$2 extra=() code=0
    shift 2
    while [ "$1" != -- ]; do extra+=("$1"); shift; done
    as_player -- env -u DISPLAY -u WAYLAND_DISPLAY "${extra[@]}" "$shared/game/vorantel" --export-records "$2" \
        >"$work/$log" 2>&1 || code=$?
    printf -v "$var" %s "$code"
}
status=0
headless_export status unwritable.log -- "$home/no-such-folder/records.csv"
check test "$status" = 2 -a -n "$(grep '書き出せませんでした' "$work/unwritable.log")" -- \
    "an unwritable FILE: status $status, '$(cat "$work/unwritable.log")'"
foreign="$home/foreign"
as_player -- mkdir -p "$foreign/vorantel"
as_player -- bash -c "echo 'not records' >'$foreign/vorantel/records.dat'"
headless_export status foreign.log "XDG_DATA_HOME=$foreign" -- "$home/foreign.csv"
check test "$status" = 1 -a -n "$(grep '成績を読めませんでした' "$work/foreign.log")" -a ! -e "$home/foreign.csv" -- \
    "records that are not ours: status $status, '$(cat "$work/foreign.log")', no file written"
finish_checks
echo "records: ok"

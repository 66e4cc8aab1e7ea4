#!/usr/bin/env bash
# With a Japanese input method running and switched on in hiragana mode, the
# game judges typed romaji as the plain keys they are, counts none of the
# input method's own keys (半角/全角, 変換, 無変換, カタカナ/ひらがな, 英数) nor
# Ctrl+Space, and no input-method window opens over it. A plain Qt line
# edit beside it proves the input method is on: there "k a Enter" commits か.
#   input-method.sh ibus|fcitx5 PROGRAM QUICK-CLOCK-PROGRAM VIRTUAL-KEYBOARD IME-CONTROL DESKTOP-ENTRY HICOLOR-DIR
set -euo pipefail
method=$1
. "$(dirname "$0")/desktop-lib.sh"

case $method in
    ibus) tools=(ibus-daemon ibus gsettings /usr/lib/ibus-mozc/ibus-engine-mozc) qt_module=ibus ;;
    fcitx5) tools=(fcitx5 fcitx5-remote /usr/lib/x86_64-linux-gnu/fcitx5/fcitx5-mozc.so) qt_module=fcitx ;;
    *) fail "unknown input method $method" ;;
esac
for tool in Xvfb xdotool xwininfo xprop setxkbmap dbus-daemon /usr/lib/mozc/mozc_server "${tools[@]}"; do
    command -v "$tool" >/dev/null || [ -e "$tool" ] || fail "$tool is not installed (scripts/install-deps test)"
done
use_shared "${@:2:6}"
sanitizer_env
start_session_bus

# A private X server, run by the player, with the Japanese (JIS) layout.
start_group xvfb -- Xvfb -displayfd 1 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset
wait_for "$start_deadline" "Xvfb to name its display" grep -q '^[0-9]' "$work/xvfb.log" || fail "Xvfb named no display"
player_env+=("DISPLAY=:$(grep -m1 '^[0-9]' "$work/xvfb.log")")
x() { as_player -- "$@"; }
x setxkbmap -layout jp || fail "setxkbmap jp"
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
keysyms() { # TEXT: the keysym of each character
    local i ch
    for ((i = 0; i < ${#1}; i++)); do
        ch=${1:i:1}
        if [[ $ch == [a-z0-9] ]]; then echo "$ch"; else printf 'U%04X\n' "'$ch"; fi
    done
}
keys() { x xdotool key --delay 80 "$@"; }
type_chars() { mapfile -t spelled < <(keysyms "$1"); x xdotool key --delay 60 "${spelled[@]}"; }

# The input method with Mozc, on for every window in hiragana mode.
mkdir -p "$home/.config/mozc" "$home/.config/fcitx5"
case $method in
    ibus)
        cat >"$home/.config/mozc/ibus_config.textproto" <<'EOF'
engines {
  name: "mozc-jp"
  longname: "Mozc"
  layout: "default"
  layout_variant: ""
  layout_option: ""
  rank: 80
}
active_on_launch: True
EOF
        ;;
    fcitx5)
        cat >"$home/.config/fcitx5/profile" <<'EOF'
[Groups/0]
Name=Default
Default Layout=jp
DefaultIM=mozc

[Groups/0/Items/0]
Name=mozc
Layout=

[GroupOrder]
0=Default
EOF
        cat >"$home/.config/fcitx5/config" <<'EOF'
[Behavior]
ShareInputState=All
EOF
        ;;
esac
[ "$player" = nobody ] && chown -R "nobody:$player_group" "$home"

case $method in
    ibus)
        # The panel (ibus-ui-gtk3), once it is up, switches the input to the
        # first of the player's engines: Mozc is the player's only one (in
        # the player's own dconf), so the panel's choice and ours agree
        # whenever it comes up.
        x gsettings set org.freedesktop.ibus.general preload-engines "['mozc-jp']"
        x gsettings set org.freedesktop.ibus.general engines-order "['mozc-jp']"
        start_group ibus -- ibus-daemon --replace --verbose
        wait_for "$start_deadline" "ibus to answer" bash -c "${as_player[*]@Q} ${player_env[*]@Q} ibus list-engine >/dev/null 2>&1" ||
            fail "ibus did not answer"
        ibus_engine() { [ "$(x ibus engine 2>/dev/null)" = mozc-jp ]; }
        # Starting an engine takes a while; a second request would cancel
        # the first: asked once, then again only where ibus holds another.
        for attempt in 1 2 3; do
            x ibus engine mozc-jp 2>>"$work/ibus-engine.log" || true
            wait_for "$deadline" "ibus to take the Mozc engine" ibus_engine && break
            retry "ibus did not take the Mozc engine (attempt $attempt): asked again"
        done
        ibus_engine || fail "ibus did not take the Mozc engine"
        ;;
    fcitx5)
        start_group fcitx5 -- fcitx5 --disable=wayland,waylandim,notificationitem
        # Asked before it has its name on the bus, fcitx5-remote would have the
        # bus start a second fcitx5 of its own.
        fcitx5_on_the_bus() {
            x dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
                string:org.fcitx.Fcitx5 2>/dev/null | grep -q 'boolean true'
        }
        wait_for "$start_deadline" "fcitx5 to take its name on the session bus" fcitx5_on_the_bus ||
            fail "fcitx5 did not take its name on the session bus"
        ;;
esac
platform=("QT_IM_MODULE=$qt_module" "QT_QPA_PLATFORM=xcb")

# The ids of the windows mapped on the screen now, one per line.
mapped_windows() {
    x xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | while read -r id; do
        if x xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then echo "$id"; fi
    done | sort
}
new_windows() { comm -13 <(echo "$1") <(mapped_windows); }

# The control: "k a Enter" in a plain line edit commits か. The toolkit
# joins the input method a moment after the field takes the keyboard, and
# keys typed before that arrive plain: "a Enter" is typed until it commits
# あ (each plain "a" is erased again), then the field is emptied.
last_of() { sed -n "s/^$2: //p" "$work/$1.log" | tail -n 1; } # NAME text|preedit
text_is() { [ "$(last_of "$1" text)" = "$2" ]; }
preedit_is() { [ "$(last_of "$1" preedit)" = "$2" ]; }
text_is_one_of() { local name=$1 t; shift; t=$(last_of "$name" text); for w in "$@"; do [ "$t" = "$w" ] && return 0; done; return 1; }
control_commits_ka() {
    local name=$1 before
    : >"$work/$name.log"
    start_group "$name" "${platform[@]}" -- "$shared/bin/vorantel-ime-control"
    local pid=$started_pid
    wait_for "$start_deadline" "the control to start" grep -q '^ready' "$work/$name.log" || fail "the control did not start"
    wait_for "$deadline" "the control's window" shown vorantel-ime-control || fail "the control's window did not appear"
    give_keyboard vorantel-ime-control
    local probes=0 joined=false
    while [ $probes -lt 20 ]; do
        probes=$((probes + 1))
        x xdotool key a Return
        wait_for "$deadline" "'a Enter' to reach the control" text_is_one_of "$name" a あ || break
        text_is "$name" あ && joined=true
        $joined || retry "control_commits_ka: 'a Enter' arrived plain, before the toolkit had joined the input method: typed again"
        x xdotool key ctrl+a BackSpace
        wait_for "$deadline" "the control to be emptied" text_is "$name" "" || break
        $joined && break
    done
    before=$(mapped_windows)
    x xdotool key --delay 100 k a
    # While the input method composes, the field's own text stays empty and
    # its preedit is か; its windows (candidates, preedit), if it shows any,
    # are counted then.
    local composed=false
    $joined && wait_for "$deadline" "the input method to compose か" preedit_is "$name" か && composed=true
    local shown
    shown=$(new_windows "$before" | wc -l)
    x xdotool key Return
    local committed=false
    $composed && wait_for "$deadline" "the input method to commit か" text_is "$name" か && committed=true
    figure "$name: typings of 'a Enter' until the input method took them: $probes;" \
           "the line edit's texts: $(sed -n 's/^text: //p' "$work/$name.log" | tr '\n' ' ');" \
           "its preedits: $(sed -n 's/^preedit: //p' "$work/$name.log" | tr '\n' ' ');" \
           "windows the input method opened over it: $shown"
    kill -TERM -- "-$pid" 2>/dev/null || true
    wait_for "$deadline" "the control to end" bash -c "! kill -0 -- -$pid 2>/dev/null" || true
    $committed
}
control_commits_ka control-before || fail "the input method is not on: k a Enter did not commit か in the control"

# The game, under the same input method.
start_game "$shared/game/vorantel" vorantel
before_lesson=$(mapped_windows)
keys_until "state_is 'start_enabled == 0 and prompt != \"\"'" "Space to start a lesson" "$main_title" -- space ||
    fail "Space started no lesson" # Start has the keyboard at start-up
figure "prompt: $prompt"

# Romaji: "k a", the keys that became か in the control, then the letters the
# prompt starts with; each judged as the plain key it is.
type_and_expect() { # KEYS WHAT: types KEYS (plain letters) and waits for the judged counts
    local keys=$1 what=$2 expect c m
    read -r c m <<<"$(expected_after "$prompt" "$keys")"
    local want_total=$((total + ${#keys})) want_correct=$((correct + c)) want_misses=$((misses + m))
    expect="total == $want_total and correct == $want_correct and misses == $want_misses"
    text_until "state_is 'total == $want_total'" "the keys '$keys' judged" "$main_title" "$keys" || true
    if [ "$total" = "$want_total" ] && [ "$correct" = "$want_correct" ] && [ "$misses" = "$want_misses" ]; then
        check true -- "$what: judged as plain keys ($keys: now $total keys, $correct correct, $misses misses)"
    else
        check false -- "$what: expected $expect, the window shows $total keys, $correct correct, $misses misses"
    fi
}
read_state
type_and_expect ka "romaji k a"
# (A leading "#", as in "#include", is typed too: the letters come after it.)
letters=$(grep -o '^#\?[a-z]*' <<<"$prompt" | head -c 7 || true)
[ -n "$letters" ] || letters=q
type_and_expect "$letters" "romaji the prompt starts with"

not_counted "the input method's keys 半角/全角 変換 無変換 カタカナ/ひらがな 英数" \
    Zenkaku_Hankaku Henkan_Mode Muhenkan Hiragana_Katakana Eisu_toggle
not_counted "Ctrl+Space" ctrl+space
not_counted "Delete" Delete

# No window of the input method (candidates, preedit, panel) came up.
opened=$(new_windows "$before_lesson")
check test -z "$opened" -- "no input-method window opened over the game$([ -n "$opened" ] && echo ": $opened")"
check test "$windows" = "Vorantel Ver. 1.0" -- "the game shows only its main window ($(tr '\n' ',' <<<"$windows"))"

# The input method stayed on throughout.
check control_commits_ka control-after -- "the input method is still on after the lesson: k a Enter commits か"

# Esc asks whether to quit, and Yes (Enter, the default) ends the game with
# status 0.
keys_until "state_is \"'Vorantel' in windows\"" "Esc in the lesson to ask whether to quit" "$main_title" -- Escape ||
    fail "Esc in the lesson did not ask whether to quit"
wait_for "$deadline" "the quit question on the screen" shown Vorantel || fail "the quit question is not on the screen"
keys_until game_ended "the game to end on Yes" Vorantel -- Return || fail "the game did not end on Esc and Yes"
wait "$game" && status=0 || status=$?
check test "$status" = 0 -- "the game ended with status $status"
finish_checks
echo "input method $method: ok"

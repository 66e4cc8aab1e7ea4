#!/usr/bin/env bash
# With a Japanese input method running and switched on in hiragana mode, the
# game judges typed romaji as the plain keys they are, counts none of the
# input method's own keys (半角/全角, 変換, 無変換, カタカナ/ひらがな, 英数) nor
# Ctrl+Space, and no input-method window opens over it. A plain Qt line
# edit beside it proves the input method is on: there "k a Enter" commits か.
#   input-method.sh ibus|fcitx5 PATH-TO-VORANTEL PATH-TO-IME-CONTROL
set -euo pipefail
method=$1 program=$2 control=$3
. "$(dirname "$0")/desktop-lib.sh"

case $method in
    ibus) tools=(ibus-daemon ibus /usr/lib/ibus-mozc/ibus-engine-mozc) qt_module=ibus ;;
    fcitx5) tools=(fcitx5 fcitx5-remote /usr/lib/x86_64-linux-gnu/fcitx5/fcitx5-mozc.so) qt_module=fcitx ;;
    *) fail "unknown input method $method" ;;
esac
for tool in Xvfb xdotool xwininfo setxkbmap dbus-daemon /usr/lib/mozc/mozc_server "${tools[@]}"; do
    command -v "$tool" >/dev/null || [ -e "$tool" ] || fail "$tool is not installed (scripts/install-deps test)"
done
player_runs program control game_state_reader
start_session_bus

# A private X server, run by the player, with the Japanese (JIS) layout.
start_group xvfb -- Xvfb -displayfd 1 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset
wait_until 30 grep -q '^[0-9]' "$work/xvfb.log" || fail "Xvfb named no display"
player_env+=("DISPLAY=:$(grep -m1 '^[0-9]' "$work/xvfb.log")")
x() { as_player -- "$@"; }
x setxkbmap -layout jp || fail "setxkbmap jp"
x xdotool mousemove 0 0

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
        start_group ibus -- ibus-daemon --replace --verbose
        wait_until 30 x ibus list-engine >/dev/null 2>&1 || fail "ibus did not answer"
        # Starting an engine takes a while; a second request would cancel the
        # first. The panel (ibus-ui-gtk3), once it is up, switches the input
        # back to its own first engine, and on a busy machine it comes up
        # after the engine was taken: the engine counts as taken once it has
        # held for three seconds, and is asked for again if it did not.
        ibus_engine() { [ "$(x ibus engine 2>/dev/null)" = mozc-jp ]; }
        engine_held() {
            local end=$((SECONDS + 3))
            while [ $SECONDS -lt $end ]; do
                ibus_engine || return 1
                sleep 0.2
            done
        }
        for _ in 1 2 3 4 5; do
            x ibus engine mozc-jp 2>>"$work/ibus-engine.log" || true
            wait_until 10 ibus_engine && engine_held && break
        done
        ibus_engine || fail "ibus did not take the Mozc engine"
        switch_on() { :; } # Mozc is on as soon as a field takes the keyboard
        ;;
    fcitx5)
        start_group fcitx5 -- fcitx5 --disable=wayland,waylandim,notificationitem
        # Asked before it has its name on the bus, fcitx5-remote would have the
        # bus start a second fcitx5 of its own.
        fcitx5_on_the_bus() {
            x dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
                string:org.fcitx.Fcitx5 2>/dev/null | grep -q 'boolean true'
        }
        wait_until 30 fcitx5_on_the_bus || fail "fcitx5 did not take its name on the session bus"
        switch_on() { :; } # Mozc is the group's only input method
        ;;
esac
qt_env=("QT_IM_MODULE=$qt_module" "QT_QPA_PLATFORM=xcb")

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
last_text() { sed -n 's/^text: //p' "$work/$1.log" | tail -n 1; }
text_is() { [ "$(last_text "$1")" = "$2" ]; }
text_is_one_of() { local name=$1 t; shift; t=$(last_text "$name"); for w in "$@"; do [ "$t" = "$w" ] && return 0; done; return 1; }
control_commits_ka() {
    local name=$1 before
    : >"$work/$name.log"
    start_group "$name" "${qt_env[@]}" -- "$control"
    local pid=$started_pid window
    wait_until 30 grep -q '^ready' "$work/$name.log" || fail "the control did not start"
    window=$(x timeout 30 xdotool search --sync --onlyvisible --name '^vorantel-ime-control$' | head -1) ||
        fail "the control's window did not appear"
    x timeout 20 xdotool windowfocus --sync "$window" || true
    switch_on
    local probes=0 joined=false
    while [ $probes -lt 20 ]; do
        probes=$((probes + 1))
        x xdotool key a Return
        wait_until 10 text_is_one_of "$name" a あ || break
        text_is "$name" あ && joined=true
        x xdotool key ctrl+a BackSpace
        wait_until 10 text_is "$name" "" || break
        $joined && break
    done
    before=$(mapped_windows)
    x xdotool key --delay 100 k a
    # While the input method composes, the field's own text stays empty; its
    # windows (candidates, preedit), if it shows any, come up now.
    has_new_window() { [ -n "$(new_windows "$before")" ]; }
    wait_until 3 has_new_window || true
    local shown
    shown=$(new_windows "$before" | wc -l)
    x xdotool key Return
    local committed=false
    $joined && wait_until 10 text_is "$name" か && committed=true
    figure "$name: typings of 'a Enter' until the input method took them: $probes;" \
           "the line edit's texts: $(sed -n 's/^text: //p' "$work/$name.log" | tr '\n' ' ');" \
           "windows the input method opened over it: $shown"
    kill -TERM -- "-$pid" 2>/dev/null || true
    wait_until 10 bash -c "! kill -0 -- -$pid 2>/dev/null" || true
    $committed
}
control_commits_ka control-before || fail "the input method is not on: k a Enter did not commit か in the control"

# The game, under the same input method.
start_group vorantel "${qt_env[@]}" "${game_env[@]}" -- "$program"
game=$started_pid
read_state "$game" 'start_enabled == 1' 60
window=$(x timeout 30 xdotool search --sync --onlyvisible --name '^Vorantel Ver\. 1\.0$' | head -1) ||
    fail "the main window did not appear"
x timeout 20 xdotool windowfocus --sync "$window" || true
switch_on
before_lesson=$(mapped_windows)

x xdotool key space # Start has the keyboard at start-up
read_state "$game" 'start_enabled == 0 and prompt != ""'
figure "prompt: $prompt"

# Romaji: "k a", the keys that became か in the control, then the letters the
# prompt starts with; each judged as the plain key it is.
type_and_expect() { # KEYS WHAT: types KEYS (plain letters) and waits for the judged counts
    local keys=$1 what=$2 expect c m
    read -r c m <<<"$(expected_after "$prompt" "$keys")"
    expect="total == $((total + ${#keys})) and correct == $((correct + c)) and misses == $((misses + m))"
    local spelled=() i ch
    for ((i = 0; i < ${#keys}; i++)); do
        ch=${keys:i:1}
        if [[ $ch == [a-z0-9] ]]; then spelled+=("$ch"); else spelled+=("$(printf 'U%04X' "'$ch")"); fi
    done
    x xdotool key --delay 60 "${spelled[@]}"
    if as_player -- /usr/bin/python3 "$game_state_reader" "$game" "$expect" 15 >"$work/state" 2>/dev/null; then
        eval "$(cat "$work/state")"
        check true -- "$what: judged as plain keys ($keys: now $total keys, $correct correct, $misses misses)"
    else
        eval "$(cat "$work/state")"
        check false -- "$what: expected $expect, the window shows $total keys, $correct correct, $misses misses"
    fi
}
type_and_expect ka "romaji k a"
# (A leading "#", as in "#include", is typed too: the letters come after it.)
letters=$(grep -o '^#\?[a-z]*' <<<"$prompt" | head -c 7 || true)
[ -n "$letters" ] || letters=q
type_and_expect "$letters" "romaji the prompt starts with"

# Keys that type no character are not counted. After them, the next
# character of the prompt: the key events arrive in order, so once it is
# judged correct the keys before it have been delivered and handled.
not_counted() { # WHAT KEYS...
    local what=$1
    shift
    local first=${prompt:0:1} before_total=$total before_correct=$correct before_misses=$misses
    local keysym=$first
    [[ $first == [a-z0-9] ]] || keysym=$(printf 'U%04X' "'$first")
    x xdotool key --delay 80 "$@" "$keysym"
    if as_player -- /usr/bin/python3 "$game_state_reader" "$game" "correct == $((before_correct + 1))" 15 \
        >"$work/state" 2>/dev/null; then
        eval "$(cat "$work/state")"
        check test "$total" = $((before_total + 1)) -a "$misses" = "$before_misses" -- \
            "$what: not counted (then '$first': keys $before_total -> $total, misses $before_misses -> $misses)"
    else
        eval "$(cat "$work/state")"
        check false -- "$what: the prompt's next character '$first' typed after them was not judged correct" \
            "(keys $before_total -> $total, correct $before_correct -> $correct)"
    fi
}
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

# Esc and Yes (Enter, the default) end the game with status 0.
x timeout 20 xdotool windowfocus --sync "$window" || true
x xdotool key Escape
sleep 1
x xdotool key Return
wait_until 30 bash -c "! kill -0 $game 2>/dev/null" || fail "the game did not end on Esc and Yes"
wait "$game" && status=0 || status=$?
check test "$status" = 0 -- "the game ended with status $status"
finish_checks
echo "input method $method: ok"

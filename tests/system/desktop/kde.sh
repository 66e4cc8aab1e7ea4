#!/usr/bin/env bash
# Under KDE's compositor (kwin_wayland, headless, with its Breeze title bars),
# natively, through XWayland and on the backend the game picks by itself in a
# KDE session, at the given scale: a lesson plays with real keys, the quit
# question and the version window leave the next key judged, the quit
# question and the result window open modal and centred over the main
# window, the title bars offer no maximise (minimise, which KWin lets no
# program refuse, is a figure), the game's window is drawn sharp at the
# output's pixels on the backend the game picks itself, each mode option's
# caption takes the lines it is designed to take, and KWin maps the window
# to the installed desktop entry.
#   kde.sh native|xwayland|default SCALE PROGRAM QUICK-CLOCK-PROGRAM VIRTUAL-KEYBOARD IME-CONTROL
#          DESKTOP-ENTRY HICOLOR-DIR
set -euo pipefail
mode=$1 scale=$2
. "$(dirname "$0")/desktop-lib.sh"

for tool in kwin_wayland Xwayland xprop xdotool xwininfo convert compare dbus-daemon dbus-send; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps test)"
done
use_shared "${@:3:6}"
sanitizer_env

# The game as the package installs it, its desktop entry and icons in the
# player's data folder (from the shared folder).
app_id=io.github.vorantel.Vorantel
data="$home/.local/share"
mkdir -p "$data/applications" "$data/icons" "$home/.config"
ln -s "$shared/data/applications/$app_id.desktop" "$data/applications/"
ln -s "$shared/data/icons/hicolor" "$data/icons/hicolor"
[ -s "$data/applications/$app_id.desktop" ] || fail "no desktop entry in $shared/data"
# KWin: never lock the idle session; its own keymap Japanese, as the
# keyboard's keys are typed through it.
printf '[Daemon]\nAutolock=false\n' >"$home/.config/kscreenlockerrc"
printf '[Layout]\nLayoutList=jp\nModel=pc105\nUse=true\n' >"$home/.config/kxkbrc"
[ "$player" = nobody ] && chown -R "nobody:$player_group" "$home"
start_session_bus

# A KDE session's view of itself, as every program of the session sees it.
player_env+=("XDG_SESSION_TYPE=wayland" "XDG_CURRENT_DESKTOP=KDE" "KDE_FULL_SESSION=true" "KDE_SESSION_VERSION=5")

# The output: 1280 x 1024 logical pixels (KWin's --width and --height) at
# this scale, 2560 x 2048 of the output's own at 2. The Wayland socket's
# name is the test's own in its own runtime folder; KWin's XWayland takes
# the first free X display, as every X server of the other tests does.
width=1280 height=1024
start_group kwin QT_LOGGING_RULES=kwin_scripting.debug=true \
    KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 -- \
    "$shared/bin/kwin_wayland" --virtual --width "$width" --height "$height" --scale "$scale" \
    --xwayland --socket wayland-vorantel
kwin=$started_pid
xwayland_display() { ps -o args= --ppid "$kwin" | sed -n 's/^[^ ]*Xwayland \(:[0-9]*\) .*/\1/p' | head -1; }
kwin_ready() { [ -S "$runtime/wayland-vorantel" ] && [ -n "$(xwayland_display)" ]; }
wait_for "$start_deadline" "kwin_wayland with its XWayland" kwin_ready || fail "kwin_wayland did not start with Xwayland"
player_env+=("WAYLAND_DISPLAY=wayland-vorantel" "DISPLAY=$(xwayland_display)")

# kwin_script JAVASCRIPT: runs a KWin script; prints what it print()s with
# the mark "vorantel:" (the mark taken off), once KWin has run all of it.
# The script may call title(window): its caption without the mark KWin adds
# to the caption of a window that has not answered its ping in time (as a
# busy machine's game may not).
kwin_script() {
    # Numbered through a file: the callers run in subshells.
    local count
    count=$(($(cat "$work/kwin-scripts" 2>/dev/null || echo 0) + 1))
    echo "$count" >"$work/kwin-scripts"
    local name="vorantel-$count" file="$work/kwin-$count.js" end="vorantel-end-$count" before
    printf '%s\n%s\nprint("%s");\n' \
        'function title(w) { return w.unresponsive ? w.caption.replace(/ ?[(（][^()（）]*[)）]$/, "") : w.caption; }' \
        "$1" "$end" >"$file"
    chmod 644 "$file"
    before=$(wc -l <"$work/kwin.log")
    as_player -- dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.loadScript "string:$file" "string:$name" >/dev/null || return 1
    as_player -- dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.start >/dev/null
    wait_for "$deadline" "KWin to run $file" grep -aq "^js: $end\$" "$work/kwin.log" || return 1
    as_player -- dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.unloadScript "string:$name" >/dev/null || true
    tail -n +"$((before + 1))" "$work/kwin.log" | sed "/^js: $end\$/q" | sed -n 's/^js: vorantel://p'
}
# KWin's windows: title (see kwin_script), unresponsive, focused (active),
# frame and buffer [x, y, w, h], minimizable, maximizable, closeable, minimized, modal,
# transient, parent, resource_class, resource_name, desktop_file, x11 (the X
# window, 0 natively).
shell_windows_json() {
    kwin_script '
var list = workspace.clientList();
for (var i = 0; i < list.length; i++) {
    var w = list[i], f = w.frameGeometry, b = w.bufferGeometry;
    print("vorantel:" + JSON.stringify({title: title(w), unresponsive: w.unresponsive, focused: w.active,
        frame: [f.x, f.y, f.width, f.height],
        buffer: [b.x, b.y, b.width, b.height], minimizable: w.minimizable, maximizable: w.maximizable,
        closeable: w.closeable, minimized: w.minimized, modal: w.modal,
        transient: w.transient, parent: w.transientFor ? title(w.transientFor) : "",
        resource_class: w.resourceClass, resource_name: w.resourceName,
        desktop_file: w.desktopFileName, x11: w.windowId ? w.windowId : 0}));
}' | /usr/bin/python3 -c 'import json, sys; print(json.dumps([json.loads(line) for line in sys.stdin if line.strip()]))'
}
shell_activate() { # TITLE
    kwin_script "
var list = workspace.clientList();
for (var i = 0; i < list.length; i++) { if (title(list[i]) == '$1') { workspace.activeClient = list[i]; } }" >/dev/null
}
game_backend() { if [ "$(win "of('$main_title')[0]['x11']")" != 0 ]; then echo xwayland; else echo native; fi; }
# shell_screenshot FILE: the whole output at its pixels.
shell_screenshot() {
    as_player -- /usr/bin/python3 "$shared/support/kwin-screenshot.py" "$home/shot.png" || fail "KWin took no screenshot"
    mv "$home/shot.png" "$1"
}
# client_rect TITLE: the window's client area "x y w h" in logical pixels:
# natively KWin's buffer; through XWayland the X window's own place.
client_rect() {
    local x11
    x11=$(win "of('$1')[0]['x11']")
    if [ "$x11" != 0 ]; then
        as_player -- xwininfo -id "$x11" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
            /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
    else
        win "' '.join(str(round(n)) for n in of('$1')[0]['buffer'])"
    fi
}
px() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s + 0.5 }'; } # logical -> output pixels
crop_of() { echo "$(px "$3")x$(px "$4")+$(px "$1")+$(px "$2")"; } # X Y W H (logical) -> the picture's box

# Our keyboard (KWin's fake input), connected for the whole test.
start_client -- "$shared/bin/vorantel-virtual-keyboard" jp

case $mode in
native) platform=("QT_QPA_PLATFORM=wayland") ;;
xwayland) platform=("QT_QPA_PLATFORM=xcb") ;;
default) platform=() ;;
*) fail "unknown mode $mode" ;;
esac
platform+=("${leak_env[@]}")

# offsets TITLE: the window's client-area centre off the main window's
# (ox oy), and its client area (dx dy dw dh, logical px).
offsets() {
    local mx my mw mh
    read -r mx my mw mh < <(client_rect "$main_title")
    read -r dx dy dw dh < <(client_rect "$1")
    ox=$(awk -v a="$dx" -v b="$dw" -v c="$mx" -v d="$mw" 'BEGIN { print (a + b / 2) - (c + d / 2) }')
    oy=$(awk -v a="$dy" -v b="$dh" -v c="$my" -v d="$mh" 'BEGIN { print (a + b / 2) - (c + d / 2) }')
    main_rect="$mx,$my ${mw}x$mh"
}
is_centred() { offsets "$1"; awk -v x="$ox" -v y="$oy" 'BEGIN { exit !(x <= 4 && x >= -4 && y <= 4 && y >= -4) }'; }
# centred TITLE WHAT: the window's client area comes to lie centred over the
# main window's, within 4 logical pixels (the game and KWin may place it
# after it is first shown).
centred() {
    wait_for "$deadline" "$2 centred over the main window" is_centred "$1" || true
    figure "$2 at $dx,$dy ${dw}x$dh, main window at $main_rect: centre off by $ox, $oy ($backend, scale $scale)"
    check is_centred "$1" -- "$2 opens centred over the main window (off by $ox, $oy)"
}
# dialog_marks TITLE WHAT: what KWin and the game's tree say of the dialog:
# through XWayland KWin counts it modal (KWin 5.27 has no word for a modal
# Wayland window); the tree's own word is a figure, as the toolkit (Qt 6.4)
# marks no window modal there.
dialog_marks() {
    local kwin_modal
    read_state
    kwin_modal=$(win "of('$1')[0]['modal']")
    figure "$2: modal in the game's tree: $(grep -cx "$1" <<<"$modal_windows" || true); KWin counts it modal: $kwin_modal, transient for: $(win "of('$1')[0]['parent']")"
    [ "$backend" = xwayland ] && check test "$kwin_modal" = 1 -- "KWin counts $2 modal ($kwin_modal)"
    return 0
}
# title_bar TITLE WHAT: the buttons KWin lets Breeze draw and those seen in
# the title bar, its height and colour; no maximise.
title_bar() {
    local fx fy fw fh cx cy cw ch top shot minimizable maximizable closeable seen colour name="title-${2// /-}"
    read -r fx fy fw fh < <(win "' '.join(str(round(n)) for n in of('$1')[0]['frame'])")
    read -r cx cy cw ch < <(client_rect "$1")
    top=$((cy - fy))
    still_shot "$name" "$(crop_of "$fx" "$fy" "$fw" "$fh")"
    shot="$work/$name.png"
    minimizable=$(win "of('$1')[0]['minimizable']")
    maximizable=$(win "of('$1')[0]['maximizable']")
    closeable=$(win "of('$1')[0]['closeable']")
    # The buttons: the marks right of the centred title, clear of the
    # frame's rounded corners.
    seen=$(measure buttons-right-of-title "$shot" "$(px $((fx + 6)))" "$(px $((fy + 6)))" "$(px $((fw - 12)))" \
        "$(px $((top - 12)))" "$scale")
    colour=$(measure colour "$shot" "$(px $((fx + 12)))" "$(px $((fy + 4)))")
    figure "$2 title bar: $top px high, colour $colour; KWin allows minimise $minimizable, maximise $maximizable, close $closeable; $seen seen right of its title ($backend, scale $scale)"
    check test "$maximizable" = 0 -- "$2 offers no maximise"
    # Minimise stays a figure: KWin 5.27 lets a program refuse it neither
    # natively (xdg-shell has no word for it) nor through XWayland (it
    # ignores the Motif hints' functions); only a window type that is not an
    # application window's, or the player's own window rules, take it away.
    check test "$closeable" = 1 -- "$2 can be closed"
    local expected=$((closeable + minimizable + maximizable))
    check test "$seen" = "buttons $expected" -- "$2's title bar shows the $expected button(s) KWin allows ($seen)"
}
# kwin_action NAME: invokes one of KWin's own window actions, as its
# shortcut would; KWin carries it out before it answers.
kwin_action() {
    as_player -- dbus-send --session --print-reply --dest=org.kde.kglobalaccel /component/kwin \
        org.kde.kglobalaccel.Component.invokeShortcut "string:$1" >/dev/null
}
# menu_marks: the game's menus shown so far (what a key the main window
# took would open: Alt+G, the game's menu).
menu_marks() { menus_shown; }

start_game "$shared/game/vorantel" vorantel
figure "backend: $backend (mode $mode, scale $scale)"
if [ "$mode" = default ]; then
    # On KDE the game keeps the toolkit's choice: native Wayland.
    check test "$backend" = native -- "on its own the game runs natively ($backend)"
else
    check test "$backend" = "$mode" -- "the game runs $mode ($backend)"
fi

# The shell's idea of the window: the desktop entry KWin maps it to, its
# X11 class through XWayland, the name and icon of that entry.
read -r main_class main_name main_entry < <(win "' '.join([of('$main_title')[0][k] or '-' for k in ('resource_class', 'resource_name', 'desktop_file')])")
figure "KWin: resource class $main_class, name $main_name, desktop entry $main_entry ($backend)"
entry_file="$data/applications/$main_entry.desktop"
check test -f "$entry_file" -- "KWin maps the main window to the installed desktop entry ($main_entry)"
if [ -f "$entry_file" ]; then
    entry_name=$(sed -n 's/^Name=//p' "$entry_file") entry_icon=$(sed -n 's/^Icon=//p' "$entry_file")
    figure "the entry names it '$entry_name' with the icon $entry_icon"
    check test -f "$data/icons/hicolor/48x48/apps/$entry_icon.png" -- "the entry's icon $entry_icon is installed"
fi
if [ "$backend" = xwayland ]; then
    main_x=$(win "of('$main_title')[0]['x11']")
    wm_class=$(as_player -- xprop -id "$main_x" WM_CLASS | sed 's/^[^=]*= //')
    startup_class=$(sed -n 's/^StartupWMClass=//p' "$data/applications/$app_id.desktop")
    figure "X11 WM_CLASS $wm_class; the entry's StartupWMClass $startup_class"
    check test "${wm_class##*, }" = "\"$startup_class\"" -- "the X11 class matches the entry's StartupWMClass"
fi

# Where the main window stands, its title bar, and whether KWin's own
# actions minimise or maximise it.
read -r main_cx main_cy main_cw main_ch < <(client_rect "$main_title")
figure "main window's client area $main_cx,$main_cy ${main_cw}x$main_ch (logical px)"
check test "$main_cw" = 650 -- "the main window is 650 wide ($main_cw)"
title_bar "$main_title" "main window"
give_keyboard "$main_title"
frame_before=$(win "of('$main_title')[0]['frame']")
kwin_action "Window Maximize"
# Whether an action did nothing cannot be waited for: KWin has carried the
# action out when it answers, and what it asked of the game (a new size)
# the game is sent before any key that follows; so once the game has opened
# and closed its version window on keys sent after it, it has taken that too.
game_round_trip
frame_after=$(win "of('$main_title')[0]['frame']")
figure "KWin's Maximise action: frame $frame_before -> $frame_after"
check test "$frame_after" = "$frame_before" -- "KWin's Maximise action leaves the main window as it is"
kwin_action "Window Minimize"
minimized=$(win "of('$main_title')[0]['minimized']")
figure "KWin's Minimise action: minimised $minimized (a figure: see title_bar)"
if [ "$minimized" = 1 ]; then
    kwin_script "
var list = workspace.clientList();
for (var i = 0; i < list.length; i++) { if (title(list[i]) == '$main_title') { list[i].minimized = false; } }" >/dev/null
fi
give_keyboard "$main_title"

# The window drawn at the output's pixels: both measures of the client
# area's screenshot, once it is still (KWin animates a window coming back
# from being minimised); on the backend the game picks itself, it is sharp.
main_crop=$(crop_of "$main_cx" "$main_cy" "$main_cw" "$main_ch")
still_shot main "$main_crop"
read -r _ blocky _ steep _ edges _ <<<"$(measure crisp "$work/main.png" "$(px "$main_cx")" "$(px "$main_cy")" "$(px "$main_cw")" "$(px "$main_ch")")"
steep_share=$(awk -v s="$steep" -v e="$edges" 'BEGIN { printf "%.2f", e ? s / e : 0 }')
figure "crispness: blocky $blocky steep $steep edges $edges (steep among edges $steep_share), $backend, scale $scale"
if [ -f "$work/main.unlike-1-a.png" ]; then
    # The first screenshot, taken while the screen still changed: what the
    # measure would have read of it.
    read -r _ _ _ first_steep _ first_edges _ <<<"$(measure crisp "$work/main.unlike-1-a.png" "$(px "$main_cx")" "$(px "$main_cy")" "$(px "$main_cw")" "$(px "$main_ch")")"
    figure "crispness of the first screenshot, before the screen was still: steep among edges $(awk -v s="$first_steep" -v e="$first_edges" 'BEGIN { printf "%.2f", e ? s / e : 0 }')"
fi
if [ "$mode" = default ]; then
    check awk -v r="$steep_share" 'BEGIN { exit !(r >= 0.35) }' -- "the window is drawn sharp (steep steps among edges $steep_share)"
fi

# The mode options' captions: only 英大小文字と記号 takes two lines, none is cut.
as_player -- /usr/bin/python3 "$shared/support/game-layout.py" "$game" >"$work/layout" || fail "the mode options are not in the tree"
while read -r ox oy ow oh caption; do
    # The caption beside the round mark, within the option's row (32 px apart).
    result=$(measure lines "$work/main.png" "$(px $((main_cx + ox + 16)))" "$(px $((main_cy + oy + oh / 2 - 15)))" \
        "$(px $((ow - 16)))" "$(px 30)")
    read -r _ n _ top _ bottom _ right <<<"$result"
    want=1
    [ "$caption" = "英大小文字と記号" ] && want=2
    figure "option '$caption': $result (box ${ow}x$oh at $ox,$oy)"
    check test "$n" = "$want" -- "'$caption' takes $want line(s) ($n)"
    check test "$right" -lt "$(($(px $((ow - 16))) - 1))" -a "$top" -gt 0 -a "$bottom" -lt "$(($(px 30) - 1))" -- \
        "'$caption' is not cut by its box ($result)"
done <"$work/layout"

# The quit question by Alt+G, E: centred over the main window, modal, its
# title bar; Esc answers No. The version window by Alt+H, A: its place, modal;
# Esc closes it. (Measured before a lesson, which would end on its clock.)
# Modal: the main window, asked for the keyboard, opens no menu on Alt+G (a
# key the dialogs leave alone) while the dialog is open.
if choose g e Vorantel; then
    check state_is "'Vorantel' in windows" -- "Alt+G, E asks whether to quit"
    centred Vorantel "the quit question"
    dialog_marks Vorantel "the quit question"
    title_bar Vorantel "quit question"
    modal_closes Vorantel "the quit question" Escape menu_marks -- alt+g || fail "Esc did not answer the quit question"
else
    check false -- "Alt+G, E asks whether to quit"
fi
if choose h a バージョン情報; then
    read -r vx vy vw vh < <(client_rect 'バージョン情報')
    if [ "$backend" = xwayland ]; then
        # Where a program may place its windows, the version window stands
        # at its fixed place: its client area 2340 x 1935 twips (156 x 129
        # px) from the screen's top-left corner. Under Wayland the
        # compositor places it, over the game.
        at_fixed_place() { read -r vx vy vw vh < <(client_rect 'バージョン情報'); [ "$vx,$vy" = 156,129 ]; }
        wait_for "$deadline" "the version window at its fixed place" at_fixed_place || true
        offsets 'バージョン情報'
        figure "the version window at $dx,$dy ${dw}x$dh, main window at $main_rect: centre off by $ox, $oy ($backend, scale $scale)"
        check test "$vx,$vy" = "156,129" -- "the version window opens at its fixed place 156,129 ($vx,$vy)"
    else
        centred 'バージョン情報' "the version window"
        read -r vx vy vw vh < <(client_rect 'バージョン情報')
    fi
    figure "version window at $vx,$vy ${vw}x$vh: from the screen's top-left $vx,$vy; from the main window's client area $((vx - main_cx)),$((vy - main_cy)) ($backend, scale $scale)"
    dialog_marks バージョン情報 "the version window"
    modal_closes バージョン情報 "the version window" Escape menu_marks -- alt+g || true
else
    check false -- "Alt+H, A opens the version window"
fi

# A lesson: Space starts it, the prompt's letters are judged correct, a
# wrong key a miss; after the quit question's No and after the version
# window the next key is judged.
play_lesson
if choose g e Vorantel; then
    keys_until "gone Vorantel" "Esc to answer No to the quit question" Vorantel -- Escape ||
        fail "Esc did not answer the quit question"
    next_key_judged "after No to the quit question"
else
    check false -- "Alt+G, E asks whether to quit in a lesson"
fi
if choose h a バージョン情報; then
    keys_until "gone バージョン情報" "Esc to close the version window" バージョン情報 -- Escape ||
        fail "Esc did not close the version window"
    next_key_judged "after the version window"
else
    check false -- "Alt+H, A opens the version window in a lesson"
fi
end_game

# The result window, with the lesson clock ten times as fast: centred over
# the main window and modal; the main window, asked for the keyboard, opens
# no menu while it is open.
start_game "$shared/game/vorantel-quick-clock" quick-clock
keys_until "state_is 'start_enabled == 0 and prompt != \"\"'" "Space to start a lesson" "$main_title" -- space ||
    fail "Space started no lesson"
keys q
game_shows "'レッスン結果' in windows" "$deadline"
check true -- "the lesson ends in the result window ($total keys, $misses misses)"
if wait_for "$deadline" "KWin to show the result window" shown 'レッスン結果'; then
    centred 'レッスン結果' "the result window"
    dialog_marks 'レッスン結果' "the result window"
    modal_closes 'レッスン結果' "the result window" Return menu_marks -- alt+g || true
else
    check false -- "KWin shows the result window"
fi
end_game

# Our keyboard leaves when its input ends, cleanly.
end_client
finish_checks
echo "kde $mode scale $scale: ok"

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
#   kde.sh native|xwayland|default SCALE PROGRAM QUICK-CLOCK-PROGRAM VIRTUAL-KEYBOARD PACKAGING-DIR
# PACKAGING-DIR holds the generated desktop entry and hicolor icons.
set -euo pipefail
mode=$1 scale=$2 program=$3 quick=$4 keyboard=$5 packaging=$6
. "$(dirname "$0")/desktop-lib.sh"

for tool in kwin_wayland Xwayland xprop xdotool xwininfo convert dbus-daemon dbus-send; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps test)"
done
support="$here/../../support/desktop"
kwin_screenshot="$support/kwin-screenshot.py" game_layout="$support/game-layout.py" measures="$support/screen-measures.py"
player_runs quick keyboard game_state_reader kwin_screenshot game_layout measures

# The game as the package installs it: a program named vorantel, its help
# file beside it; its desktop entry and icons in the player's data folder.
app_id=io.github.vorantel.Vorantel
mkdir -p "$work/game"
cp "$program" "$work/game/vorantel"
[ -f "$(dirname "$program")/vorantel.chm" ] && cp "$(dirname "$program")/vorantel.chm" "$work/game/"
chmod -R a+rX "$work/game"
program="$work/game/vorantel"
data="$home/.local/share"
mkdir -p "$data/applications" "$data/icons" "$home/.config"
cp "$packaging/$app_id.desktop" "$data/applications/"
cp -r "$packaging/hicolor" "$data/icons/"
[ -s "$data/applications/$app_id.desktop" ] || fail "no desktop entry in $packaging"
# KWin: never lock the idle session; its own keymap Japanese, as the
# keyboard's keys are typed through it.
printf '[Daemon]\nAutolock=false\n' >"$home/.config/kscreenlockerrc"
printf '[Layout]\nLayoutList=jp\nModel=pc105\nUse=true\n' >"$home/.config/kxkbrc"
[ "$player" = nobody ] && chown -R "nobody:$player_group" "$home"

# /usr/bin/kwin_wayland carries a file capability (cap_sys_resource) that a
# container may refuse to grant at exec; a plain copy runs without it.
cp "$(command -v kwin_wayland)" "$work/bin/kwin_wayland"
chmod 755 "$work/bin/kwin_wayland"
start_session_bus

# A KDE session's view of itself, as every program of the session sees it.
player_env+=("XDG_SESSION_TYPE=wayland" "XDG_CURRENT_DESKTOP=KDE" "KDE_FULL_SESSION=true" "KDE_SESSION_VERSION=5")

# The output: 1280 x 1024 logical pixels (KWin's --width and --height) at
# this scale, 2560 x 2048 of the output's own at 2.
width=1280 height=1024
start_group kwin QT_LOGGING_RULES=kwin_scripting.debug=true \
    KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 -- \
    "$work/bin/kwin_wayland" --virtual --width "$width" --height "$height" --scale "$scale" \
    --xwayland --socket wayland-vorantel
kwin=$started_pid
xwayland_display() { ps -o args= --ppid "$kwin" | sed -n 's/^[^ ]*Xwayland \(:[0-9]*\) .*/\1/p' | head -1; }
kwin_ready() { [ -S "$runtime/wayland-vorantel" ] && [ -n "$(xwayland_display)" ]; }
wait_until 60 kwin_ready || fail "kwin_wayland did not start with Xwayland"
player_env+=("WAYLAND_DISPLAY=wayland-vorantel" "DISPLAY=$(xwayland_display)")

# kwin_script JAVASCRIPT: runs a KWin script; prints what it print()s with
# the mark "vorantel:" (the mark taken off), once KWin has run all of it.
kwin_script() {
    # Numbered through a file: the callers run in subshells.
    local count
    count=$(($(cat "$work/kwin-scripts" 2>/dev/null || echo 0) + 1))
    echo "$count" >"$work/kwin-scripts"
    local name="vorantel-$count" file="$work/kwin-$count.js" end="vorantel-end-$count" before
    printf '%s\nprint("%s");\n' "$1" "$end" >"$file"
    chmod 644 "$file"
    before=$(wc -l <"$work/kwin.log")
    as_player -- dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.loadScript "string:$file" "string:$name" >/dev/null || return 1
    as_player -- dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.start >/dev/null
    wait_until 20 grep -aq "^js: $end\$" "$work/kwin.log" || { echo "KWin did not run $file" >&2; return 1; }
    as_player -- dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
        org.kde.kwin.Scripting.unloadScript "string:$name" >/dev/null || true
    tail -n +"$((before + 1))" "$work/kwin.log" | sed "/^js: $end\$/q" | sed -n 's/^js: vorantel://p'
}
# tree EXPRESSION: a Python expression over KWin's windows (views: dicts of
# caption, frame and buffer [x, y, w, h], minimizable, maximizable,
# closeable, minimized, active, modal, transient, parent, resource_class,
# resource_name, desktop_file, x11 (the X window, 0 natively)); of(TITLE)
# gives the windows of that caption.
tree() {
    kwin_script '
var list = workspace.clientList();
for (var i = 0; i < list.length; i++) {
    var w = list[i], f = w.frameGeometry, b = w.bufferGeometry;
    print("vorantel:" + JSON.stringify({caption: w.caption, frame: [f.x, f.y, f.width, f.height],
        buffer: [b.x, b.y, b.width, b.height], minimizable: w.minimizable, maximizable: w.maximizable,
        closeable: w.closeable, minimized: w.minimized, active: w.active, modal: w.modal,
        transient: w.transient, parent: w.transientFor ? w.transientFor.caption : "",
        resource_class: w.resourceClass, resource_name: w.resourceName,
        desktop_file: w.desktopFileName, x11: w.windowId ? w.windowId : 0}));
}' | /usr/bin/python3 -c '
import json, sys
views = [json.loads(line) for line in sys.stdin if line.strip()]
result = eval(sys.argv[1], {"views": views, "of": lambda title: [v for v in views if v["caption"] == title]})
print(result if not isinstance(result, bool) else int(result))' "$1"
}
tree_is() { [ "$(tree "$1")" = "$2" ]; } # EXPRESSION VALUE
activate() { # TITLE: gives the window the keyboard
    kwin_script "
var list = workspace.clientList();
for (var i = 0; i < list.length; i++) { if (list[i].caption == '$1') { workspace.activeClient = list[i]; } }" >/dev/null
    wait_until 10 tree_is "int(any(v['active'] for v in of('$1')))" 1
}
# client_rect TITLE: the window's client area "x y w h" in logical pixels:
# natively KWin's buffer; through XWayland the X window's own place.
client_rect() {
    local x11
    x11=$(tree "of('$1')[0]['x11']")
    if [ "$x11" != 0 ]; then
        as_player -- xwininfo -id "$x11" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
            /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
    else
        tree "' '.join(str(round(n)) for n in of('$1')[0]['buffer'])"
    fi
}
shoot() { # NAME: a screenshot of the whole output at its pixels, $work/NAME.png
    as_player -- /usr/bin/python3 "$kwin_screenshot" "$home/$1.png" || fail "KWin took no screenshot"
    cp "$home/$1.png" "$work/$1.png"
}
measure() { as_player -- /usr/bin/python3 "$measures" "$@"; }
px() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s + 0.5 }'; } # logical -> output pixels

# Our keyboard (KWin's fake input), connected for the whole test.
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

case $mode in
native) platform=("QT_QPA_PLATFORM=wayland") ;;
xwayland) platform=("QT_QPA_PLATFORM=xcb") ;;
default) platform=() ;;
*) fail "unknown mode $mode" ;;
esac
# The toolkit's Wayland requests and events, as the game sees them (read when
# it runs natively).
platform+=("WAYLAND_DEBUG=client")
# Under LeakSanitizer the toolkit's Wayland plugin leaves its Wayland objects
# at exit: the leak report then ends the game with status 23 instead of an
# abort, and the report is read (exit_status_ok).
if [ -n "${ASAN_OPTIONS:-}" ]; then
    platform+=("ASAN_OPTIONS=$ASAN_OPTIONS:abort_on_error=0" "LSAN_OPTIONS=${LSAN_OPTIONS:-}:exitcode=23")
fi
# exit_status_ok STATUS LOG: status 0, or (sanitizer build, natively) a leak
# report that holds nothing but the toolkit's Wayland leftovers.
exit_status_ok() {
    [ "$1" = 0 ] && return 0
    [ "$1" = 23 ] && [ "$backend" = native ] && [ -n "${ASAN_OPTIONS:-}" ] || return 1
    local leaks others
    leaks=$(grep -cE '^(Direct|Indirect) leak' "$2" || true)
    others=$(grep -A2 -E '^(Direct|Indirect) leak' "$2" | grep -E '^ +#1 ' | grep -vcE 'libwayland-client\.so|<unknown module>' || true)
    figure "LeakSanitizer's report at exit: $leaks leaks, $others outside libwayland-client and unloaded plugins"
    [ "$leaks" -gt 0 ] && [ "$others" = 0 ]
}

start_game() { # PROGRAM NAME
    start_group "$2" "${platform[@]}" "${game_env[@]}" -- "$1"
    game=$started_pid game_log="$work/$2.log"
    read_state "$game" 'start_enabled == 1' 60
    wait_until 30 tree_is "len(of('Vorantel Ver. 1.0'))" 1 || fail "KWin shows no main window"
    if [ "$(tree "of('Vorantel Ver. 1.0')[0]['x11']")" != 0 ]; then backend=xwayland; else backend=native; fi
    game_instance=$(tree "of('Vorantel Ver. 1.0')[0]['resource_name']") # its X11 windows' WM_CLASS instance
}
# The game's popup menus opened: the number of its windows X shows (through
# XWayland), or of the popups KWin has configured (natively: keys stay with
# the main window's surface and the toolkit hands them to the menu, once it
# has taken the configure event that comes before them).
popups() {
    if [ "$backend" = xwayland ]; then
        { as_player -- xdotool search --onlyvisible --classname "^$game_instance\$" 2>/dev/null || true; } | wc -l
    else
        grep -c 'xdg_popup@[0-9]*\.configure(' "$game_log" || true
    fi
}
popups_above() { [ "$(popups)" -gt "$1" ]; } # COUNT
menu() { # MENU-KEY ITEM-KEY: Alt+MENU-KEY, and once its menu is up, ITEM-KEY
    local before
    before=$(popups)
    keys "alt+$1"
    wait_until 20 popups_above "$before" || { check false -- "Alt+$1 opened no menu"; return 0; }
    keys "$2"
}
next_key_judged() { # WHAT
    read_state "$game"
    local first=${prompt:0:1} before=$correct
    type_chars "$first"
    if state_holds "correct == $((before + 1))" 10; then
        check true -- "$1: the next key '$first' is judged"
    else
        check false -- "$1: the next key '$first' was not judged (correct stays $before)"
    fi
}

# centred TITLE WHAT [figure]: the window's client area lies centred over the
# main window's, within 4 logical pixels; the offsets are a figure (only a
# figure with "figure").
centred() {
    local mx my mw mh dx dy dw dh ox oy
    read -r mx my mw mh < <(client_rect 'Vorantel Ver. 1.0')
    read -r dx dy dw dh < <(client_rect "$1")
    ox=$(awk -v a="$dx" -v b="$dw" -v c="$mx" -v d="$mw" 'BEGIN { print (a + b / 2) - (c + d / 2) }')
    oy=$(awk -v a="$dy" -v b="$dh" -v c="$my" -v d="$mh" 'BEGIN { print (a + b / 2) - (c + d / 2) }')
    figure "$2 at $dx,$dy ${dw}x$dh, main window at $mx,$my ${mw}x$mh: centre off by $ox, $oy ($backend, scale $scale)"
    [ "${3:-}" = figure ] && return 0
    check awk -v x="$ox" -v y="$oy" 'BEGIN { exit !(x <= 4 && x >= -4 && y <= 4 && y >= -4) }' -- \
        "$2 opens centred over the main window (off by $ox, $oy)"
}
# modal TITLE WHAT: the window is modal: the main window, given the
# keyboard, opens no menu on Alt+G while it is open (a key the dialogs leave
# alone); through XWayland KWin counts it modal too. What the accessibility
# tree says is a figure: the toolkit (Qt 6.4) marks no window modal there.
modal() {
    read_state "$game"
    local kwin_modal before
    kwin_modal=$(tree "of('$1')[0]['modal']")
    # (KWin 5.27 has no word for a modal Wayland window: only through XWayland.)
    figure "$2: modal in the game's tree: $(grep -cx "$1" <<<"$modal_windows" || true); KWin counts it modal: $kwin_modal, transient for: $(tree "of('$1')[0]['parent']")"
    [ "$backend" = xwayland ] && check test "$kwin_modal" = 1 -- "KWin counts $2 modal ($kwin_modal)"
    activate 'Vorantel Ver. 1.0' || true
    before=$(popups)
    keys alt+g
    if wait_until 3 popups_above "$before"; then
        check false -- "with $2 open the main window opened its menu on Alt+G"
        keys Escape
    else
        check true -- "with $2 open the main window takes no keys"
    fi
    check tree_is "len(of('$1'))" 1 -- "$2 is still open"
}
# title_bar TITLE WHAT: the buttons KWin lets Breeze draw and those seen in
# the title bar, its height and colour; no minimise, no maximise.
title_bar() {
    local fx fy fw fh cx cy cw ch top shot minimizable maximizable closeable seen colour
    read -r fx fy fw fh < <(tree "' '.join(str(round(n)) for n in of('$1')[0]['frame'])")
    read -r cx cy cw ch < <(client_rect "$1")
    top=$((cy - fy))
    shoot "title-${2// /-}"
    shot="$home/title-${2// /-}.png"
    minimizable=$(tree "of('$1')[0]['minimizable']")
    maximizable=$(tree "of('$1')[0]['maximizable']")
    closeable=$(tree "of('$1')[0]['closeable']")
    # The buttons: the marks right of the centred title, clear of the
    # frame's rounded corners.
    seen=$(measure buttons "$shot" "$(px $((fx + 6)))" "$(px $((fy + 6)))" "$(px $((fw - 12)))" "$(px $((top - 12)))" "$scale")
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

start_game "$program" vorantel
figure "backend: $backend (mode $mode, scale $scale)"
if [ "$mode" = default ]; then
    # On KDE the game keeps the toolkit's choice: native Wayland.
    check test "$backend" = native -- "on its own the game runs natively ($backend)"
else
    check test "$backend" = "$mode" -- "the game runs $mode ($backend)"
fi

# The shell's idea of the window: the desktop entry KWin maps it to, its
# X11 class through XWayland, the name and icon of that entry.
read -r main_class main_name main_entry < <(tree "' '.join([of('Vorantel Ver. 1.0')[0][k] or '-' for k in ('resource_class', 'resource_name', 'desktop_file')])")
figure "KWin: resource class $main_class, name $main_name, desktop entry $main_entry ($backend)"
entry_file="$data/applications/$main_entry.desktop"
check test -f "$entry_file" -- "KWin maps the main window to the installed desktop entry ($main_entry)"
if [ -f "$entry_file" ]; then
    entry_name=$(sed -n 's/^Name=//p' "$entry_file") entry_icon=$(sed -n 's/^Icon=//p' "$entry_file")
    figure "the entry names it '$entry_name' with the icon $entry_icon"
    check test -f "$data/icons/hicolor/48x48/apps/$entry_icon.png" -- "the entry's icon $entry_icon is installed"
fi
if [ "$backend" = xwayland ]; then
    main_x=$(tree "of('Vorantel Ver. 1.0')[0]['x11']")
    wm_class=$(as_player -- xprop -id "$main_x" WM_CLASS | sed 's/^[^=]*= //')
    startup_class=$(sed -n 's/^StartupWMClass=//p' "$data/applications/$app_id.desktop")
    figure "X11 WM_CLASS $wm_class; the entry's StartupWMClass $startup_class"
    check test "${wm_class##*, }" = "\"$startup_class\"" -- "the X11 class matches the entry's StartupWMClass"
fi

# Where the main window stands, its title bar, and whether KWin's own
# actions minimise or maximise it.
read -r main_cx main_cy main_cw main_ch < <(client_rect 'Vorantel Ver. 1.0')
figure "main window's client area $main_cx,$main_cy ${main_cw}x$main_ch (logical px)"
check test "$main_cw" = 650 -- "the main window is 650 wide ($main_cw)"
title_bar 'Vorantel Ver. 1.0' "main window"
activate 'Vorantel Ver. 1.0' || fail "KWin did not give the main window the keyboard"
frame_before=$(tree "of('Vorantel Ver. 1.0')[0]['frame']")
as_player -- dbus-send --session --print-reply --dest=org.kde.kglobalaccel /component/kwin \
    org.kde.kglobalaccel.Component.invokeShortcut "string:Window Maximize" >/dev/null
# (Polls for a change that should not come: a few seconds' wait either way.)
wait_until 5 bash -c '! [ "$1" = "$2" ]' _ "$frame_before" "$(tree "of('Vorantel Ver. 1.0')[0]['frame']")" || true
frame_after=$(tree "of('Vorantel Ver. 1.0')[0]['frame']")
figure "KWin's Maximise action: frame $frame_before -> $frame_after"
check test "$frame_after" = "$frame_before" -- "KWin's Maximise action leaves the main window as it is"
as_player -- dbus-send --session --print-reply --dest=org.kde.kglobalaccel /component/kwin \
    org.kde.kglobalaccel.Component.invokeShortcut "string:Window Minimize" >/dev/null
wait_until 5 tree_is "of('Vorantel Ver. 1.0')[0]['minimized']" 1 || true
minimized=$(tree "of('Vorantel Ver. 1.0')[0]['minimized']")
figure "KWin's Minimise action: minimised $minimized (a figure: see title_bar)"
if [ "$minimized" = 1 ]; then
    kwin_script "
var list = workspace.clientList();
for (var i = 0; i < list.length; i++) { if (list[i].caption == 'Vorantel Ver. 1.0') { list[i].minimized = false; } }" >/dev/null
fi
activate 'Vorantel Ver. 1.0' || fail "KWin did not give the main window the keyboard"

# The window drawn at the output's pixels: both measures of the client
# area's screenshot; on the backend the game picks itself, it is sharp.
shoot main
crisp=$(measure crisp "$work/main.png" "$(px "$main_cx")" "$(px "$main_cy")" "$(px "$main_cw")" "$(px "$main_ch")")
read -r _ blocky _ steep _ edges <<<"$crisp"
steep_share=$(awk -v s="$steep" -v e="$edges" 'BEGIN { printf "%.2f", e ? s / e : 0 }')
figure "crispness: $crisp (steep among edges $steep_share), $backend, scale $scale"
if [ "$mode" = default ]; then
    check awk -v r="$steep_share" 'BEGIN { exit !(r >= 0.35) }' -- "the window is drawn sharp (steep steps among edges $steep_share)"
fi

# The mode options' captions: only 英大小文字と記号 takes two lines, none is cut.
as_player -- /usr/bin/python3 "$game_layout" "$game" >"$work/layout" || fail "the mode options are not in the tree"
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
menu g e
if wait_until 20 tree_is "len(of('Vorantel'))" 1; then
    check state_holds "'Vorantel' in windows" 10 -- "Alt+G, E asks whether to quit"
    centred 'Vorantel' "the quit question"
    modal 'Vorantel' "the quit question"
    title_bar 'Vorantel' "quit question"
    activate 'Vorantel' || true
    keys Escape
    wait_until 20 tree_is "len(of('Vorantel'))" 0 || fail "Esc did not answer the quit question"
else
    check false -- "Alt+G, E asks whether to quit"
fi
activate 'Vorantel Ver. 1.0' || fail "KWin did not give the main window the keyboard back"
menu h a
if wait_until 20 tree_is "len(of('バージョン情報'))" 1; then
    read -r vx vy vw vh < <(client_rect 'バージョン情報')
    figure "version window at $vx,$vy ${vw}x$vh: from the screen's top-left $vx,$vy; from the main window's client area $((vx - main_cx)),$((vy - main_cy)) ($backend, scale $scale)"
    if [ "$backend" = xwayland ]; then
        # Where a program may place its windows, the version window stands
        # at its fixed place: its client area 2340 x 1935 twips (156 x 129
        # px) from the screen's top-left corner. Under Wayland the
        # compositor places it, over the game.
        centred 'バージョン情報' "the version window" figure
        check test "$vx,$vy" = "156,129" -- "the version window opens at its fixed place 156,129 ($vx,$vy)"
    else
        centred 'バージョン情報' "the version window"
    fi
    modal 'バージョン情報' "the version window"
    activate 'バージョン情報' || true
    keys Escape
    check wait_until 20 tree_is "len(of('バージョン情報'))" 0 -- "Esc closes the version window"
else
    check false -- "Alt+H, A opens the version window"
fi
activate 'Vorantel Ver. 1.0' || fail "KWin did not give the main window the keyboard back"

# A lesson: Space starts it, the prompt's letters are judged correct, a
# wrong key a miss; after the quit question's No and after the version
# window the next key is judged.
keys space
read_state "$game" 'start_enabled == 0 and prompt != ""'
check true -- "Space starts a lesson (prompt '$prompt')"
letters=$(grep -o '^[a-z]*' <<<"${prompt:0:$((${#prompt} - 1))}" | head -c 6 || true)
[ -n "$letters" ] || letters=${prompt:0:1}
type_chars "$letters"
check state_holds "correct == ${#letters} and misses == 0" 10 -- "the keys '$letters' are judged correct"
read -r _ m <<<"$(expected_after "$prompt" qQ)"
keys q Q
check state_holds "total == ${#letters} + 2 and misses == $m" 10 -- "q and Q are judged, $m of them as misses"
menu g e
if wait_until 20 tree_is "len(of('Vorantel'))" 1; then
    keys Escape
    wait_until 20 tree_is "len(of('Vorantel'))" 0 || fail "Esc did not answer the quit question"
    next_key_judged "after No to the quit question"
else
    check false -- "Alt+G, E asks whether to quit in a lesson"
fi
menu h a
if wait_until 20 tree_is "len(of('バージョン情報'))" 1; then
    keys Escape
    wait_until 20 tree_is "len(of('バージョン情報'))" 0 || fail "Esc did not close the version window"
    next_key_judged "after the version window"
else
    check false -- "Alt+H, A opens the version window in a lesson"
fi

end_game() { # Alt+G, E, then Enter for Yes, the default: status 0
    if state_holds "'レッスン結果' in windows" 0; then # the lesson's clock ran out
        activate 'レッスン結果' || true
        keys Return
        state_holds "'レッスン結果' not in windows" 10 || true
    fi
    activate 'Vorantel Ver. 1.0' || true
    menu g e
    if wait_until 20 tree_is "len(of('Vorantel'))" 1; then
        activate 'Vorantel' || true
        keys Return
    else
        check false -- "Alt+G, E asks whether to quit"
        kill -TERM "$game" 2>/dev/null || true
    fi
    wait_until 30 bash -c "! kill -0 $game 2>/dev/null" || fail "the game did not end on Esc and Yes"
    local status=0
    wait "$game" || status=$?
    check exit_status_ok "$status" "$game_log" -- "the game ended with status $status"
}
end_game

# The result window, with the lesson clock ten times as fast: centred over
# the main window and modal; the main window, given the keyboard, takes no
# keys while it is open (Alt+G, N would start over and zero the counts).
start_game "$quick" quick-clock
keys space
read_state "$game" 'start_enabled == 0 and prompt != ""'
keys q
read_state "$game" "'レッスン結果' in windows" 60
check true -- "the lesson ends in the result window ($total keys, $misses misses)"
if wait_until 20 tree_is "len(of('レッスン結果'))" 1; then
    centred 'レッスン結果' "the result window"
    modal 'レッスン結果' "the result window"
    activate 'レッスン結果' || true
    keys Return
    check state_holds "'レッスン結果' not in windows" 10 -- "Enter (OK) closes the result window"
else
    check false -- "KWin shows the result window"
fi
end_game

# Our keyboard leaves when its input ends, cleanly.
keyboard_pid=$KB_PID
keyboard_input=${KB[1]}
exec {keyboard_input}>&-
keyboard_status=0
wait_until 10 bash -c "! kill -0 $keyboard_pid 2>/dev/null" || fail "the virtual keyboard did not leave"
wait "$keyboard_pid" || keyboard_status=$?
check test "$keyboard_status" = 0 -- "the virtual keyboard left with status $keyboard_status"
finish_checks
echo "kde $mode scale $scale: ok"

#!/usr/bin/env bash
# On GNOME's own compositor (gnome-shell headless, with gsd-xsettings and
# GNOME's interface font as a session has them), natively, through XWayland
# and with the backend the game picks itself, at scale 1, 1.5 and 2: a lesson
# plays with real keys; the quit question, the version window and the result
# window open over the game, modal, and the next key after each is judged;
# the title bar offers only what the window allows and the game can be
# neither maximised nor minimised where the desktop lets a program refuse
# it; the text is drawn at the screen's pixels; every mode caption keeps its
# designed number of lines; the shell shows the game under its desktop entry.
#   gnome.sh native|xwayland|default SCALE FRACTIONAL(on|off) PROGRAM QUICK-CLOCK-PROGRAM
#            SHELL-CLIENT DESKTOP-ENTRY HICOLOR-ICONS-DIR
set -euo pipefail
mode=$1 scale=$2 fractional=$3 program=$4 quick=$5 client=$6 entry=$7 icons=$8
. "$(dirname "$0")/desktop-lib.sh"
picture="$here/../../support/desktop/window-picture.py"

for tool in gnome-shell /usr/libexec/gsd-xsettings gsettings gdbus convert compare identify dbus-daemon xprop xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps test)"
done
app_id=$(basename "$entry" .desktop)

# The game as the package installs it: a program named vorantel (the shell
# matches a window to a desktop entry partly by the program's name), its
# desktop entry and icons in the player's own data folder, there before the
# shell starts, as after an installation and a new login.
mkdir -p "$work/game"
cp "$program" "$work/game/vorantel"
cp "$quick" "$work/game/vorantel-quick-clock"
[ -f "$(dirname "$program")/vorantel.chm" ] && cp "$(dirname "$program")/vorantel.chm" "$work/game/"
chmod -R a+rX "$work/game"
program=$work/game/vorantel quick=$work/game/vorantel-quick-clock
# On the player's PATH as /usr/games is: the shell ignores a desktop entry
# whose program it cannot find.
player_env+=("PATH=$work/game:/usr/bin:/bin")
player_runs client game_state_reader picture
data="$home/.local/share"
mkdir -p "$data/applications" "$data/icons"
cp "$entry" "$data/applications/"
cp -r "$icons" "$data/icons/hicolor"
[ "$player" = nobody ] && chown -R "nobody:$player_group" "$home/.local"

# A private system bus: the shell ends without one.
cat >"$work/system-bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$runtime/system-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
EOF
chmod 644 "$work/system-bus.conf"
start_group system-bus -- dbus-daemon --config-file="$work/system-bus.conf" --nofork
wait_until 20 test -S "$runtime/system-bus" || fail "the private system bus did not start"
player_env+=("DBUS_SYSTEM_BUS_ADDRESS=unix:path=$runtime/system-bus")
start_session_bus
# A session's environment: every program of it sees these.
player_env+=("XDG_SESSION_TYPE=wayland" "XDG_CURRENT_DESKTOP=GNOME")

# The player's settings (dconf, on the session bus), set before the shell
# starts: no hot corner (the overview must not open), no welcome tour, and
# no screen lock (the shell announces that it cannot lock without GDM, over
# the windows) and no notification banners; fractional scaling where this
# run has it.
as_player -- gsettings set org.gnome.desktop.interface enable-hot-corners false
as_player -- gsettings set org.gnome.shell welcome-dialog-last-shown-version "'999'"
as_player -- gsettings set org.gnome.desktop.lockdown disable-lock-screen true
as_player -- gsettings set org.gnome.desktop.screensaver lock-enabled false
as_player -- gsettings set org.gnome.desktop.notifications show-banners false
if [ "$fractional" = on ]; then
    as_player -- gsettings set org.gnome.mutter experimental-features "['scale-monitor-framebuffer']"
fi
font=$(as_player -- gsettings get org.gnome.desktop.interface font-name)

# The monitor: 1280 x 1024 at scale 1, else large enough for the game at its
# scale; the scale as the player's display settings keep it.
case $scale in
    1) width=1280 height=1024 ;;
    1.5) width=1920 height=1200 ;;
    2) width=2560 height=1600 ;;
    *) fail "no monitor for scale $scale" ;;
esac
mkdir -p "$home/.config"
cat >"$home/.config/monitors.xml" <<EOF
<monitors version="2">
  <configuration>
    <logicalmonitor>
      <x>0</x>
      <y>0</y>
      <scale>$scale</scale>
      <primary>yes</primary>
      <monitor>
        <monitorspec>
          <connector>Meta-0</connector>
          <vendor>MetaVendor</vendor>
          <product>MetaVirtualMonitor</product>
          <serial>0x00</serial>
        </monitorspec>
        <mode>
          <width>$width</width>
          <height>$height</height>
          <rate>60.000</rate>
        </mode>
      </monitor>
    </logicalmonitor>
  </configuration>
</monitors>
EOF
[ "$player" = nobody ] && chown -R "nobody:$player_group" "$home/.config"

start_group gnome-shell -- gnome-shell --headless --wayland --unsafe-mode --virtual-monitor "${width}x$height"
shell_eval_raw() { as_player -- gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell --method org.gnome.Shell.Eval "$1" 2>/dev/null; }
shell_started() { [ "$(shell_eval_raw 'Main.layoutManager._startingUp')" = "(true, 'false')" ]; }
wait_until 60 shell_started || fail "gnome-shell did not start"

# Our client of the shell (keys, screenshots, its view of the windows),
# connected for the whole test.
# (Through two named pipes held open by this shell, which its subshells share.)
mkfifo "$work/client-in" "$work/client-out"
chmod 666 "$work/client-in" "$work/client-out"
setsid "${as_player[@]}" "${player_env[@]}" /usr/bin/python3 "$client" <"$work/client-in" >"$work/client-out" \
    2>"$work/shell-client.log" &
groups_started+=("$!")
exec {client_in}>"$work/client-in" {client_out}<"$work/client-out"
read -r -t 30 reply <&"$client_out" && [ "$reply" = ready ] || fail "the shell client did not start"
shell() { # COMMAND LINE: prints the reply after "ok "
    echo "$*" >&"$client_in"
    local answer
    read -r -t 30 answer <&"$client_out" || fail "the shell client did not answer '$*'"
    [ "${answer:0:2}" = ok ] || fail "the shell client could not '$*': $answer"
    printf '%s' "${answer:3}"
}
keys() { shell key "$@" >/dev/null; }
type_chars() { shell text "$1" >/dev/null; }
js() { shell eval "$1"; } # JS: its value, as JSON
js_or_null() { # JS: its value, or null where the shell could not evaluate it
    echo "eval $1" >&"$client_in"
    local answer
    read -r -t 30 answer <&"$client_out" || fail "the shell client did not answer"
    if [ "${answer:0:2}" = ok ]; then printf '%s' "${answer:3}"; else printf null; fi
}
js "Main.overview.hide()" >/dev/null
overview_hidden() { [ "$(js 'Main.overview.visible')" = false ]; }
wait_until 20 overview_hidden || fail "the overview stayed open"

monitor_scale=$(js 'global.display.get_monitor_scale(0)')
# Stage px per logical px: GNOME's 200 % without fractional scaling lays out
# the stage in the monitor's pixels, fractional scaling in logical px.
stage_width=$(js 'global.display.get_monitor_geometry(0).width')
unit=$(awk -v s="$stage_width" -v w="$width" -v m="$monitor_scale" 'BEGIN { printf "%g", s * m / w }')
ui_scale=$(js 'imports.gi.St.ThemeContext.get_for_stage(global.stage).scale_factor')
figure "monitor ${width}x$height at scale $monitor_scale (fractional $fractional), stage px per logical px $unit, the shell's interface scale $ui_scale, interface font $font"
check test "$monitor_scale" = "$scale" -- "the monitor runs at scale $scale ($monitor_scale)"

# XWayland, started by mutter, and gsd-xsettings on it, as in a session.
xdisplay=$(js 'GLib.getenv("DISPLAY")' | tr -d '"')
xauthority=$(js 'GLib.getenv("XAUTHORITY")' | tr -d '"')
[ -n "$xdisplay" ] || fail "mutter started no XWayland"
player_env+=("WAYLAND_DISPLAY=wayland-0" "DISPLAY=$xdisplay" "XAUTHORITY=$xauthority")
start_group xsettings -- /usr/libexec/gsd-xsettings
# Ready once it has given X11 programs GNOME's resources (Xft.dpi carries
# the scale): a program started before that draws at scale 1.
xsettings_owned() { as_player -- xprop -root RESOURCE_MANAGER 2>/dev/null | grep -q 'Xft\.dpi'; }
wait_until 30 xsettings_owned || fail "gsd-xsettings did not start"
figure "X11 resources from gsd-xsettings: $(as_player -- xprop -root RESOURCE_MANAGER | grep -o 'Xft\.dpi:\\t[0-9]*' | head -1)"

# Qt's GTK platform theme (what makes Qt programs follow GNOME) brings GTK's
# own accessibility bridge into the game, whose registration with the
# accessibility bus blocks every reader of the tree: the tree is Qt's alone.
game_env+=("NO_AT_BRIDGE=1")
case $mode in
    native) platform=("QT_QPA_PLATFORM=wayland" "WAYLAND_DEBUG=client") ;;
    xwayland) platform=("QT_QPA_PLATFORM=xcb") ;;
    default) platform=("WAYLAND_DEBUG=client") ;;
esac
# Under LeakSanitizer the toolkit's Wayland plugin leaves Wayland objects
# (libwayland-client's proxies, a plugin it has unloaded, and on mutter the
# xdg-activation token request it made) at exit: the leak report then ends
# the game with status 23 instead of an abort, and is read (exit_status_ok).
if [ -n "${ASAN_OPTIONS:-}" ] && [ "$mode" != xwayland ]; then
    platform+=("ASAN_OPTIONS=$ASAN_OPTIONS:abort_on_error=0" "LSAN_OPTIONS=${LSAN_OPTIONS:-}:exitcode=23")
fi
# exit_status_ok STATUS LOG: status 0, or (sanitizer build, on Wayland) a
# leak report whose every direct leak was made by those.
exit_status_ok() {
    [ "$1" = 0 ] && return 0
    [ "$1" = 23 ] && [ -n "${ASAN_OPTIONS:-}" ] && [ "$mode" != xwayland ] || return 1
    local direct others
    direct=$(grep -c '^Direct leak' "$2" || true)
    others=$(awk '/^Direct leak/ { leak = 1; ours = 0; next }
                  leak && /^ +#[1-4] / && /libwayland-client\.so|<unknown module>|QWaylandXdgActivationV1/ { ours = 1 }
                  leak && /^$/ { if (!ours) n++; leak = 0 }
                  END { print n + 0 }' "$2")
    figure "LeakSanitizer's report at exit: $direct direct leaks, $others not the toolkit's Wayland leftovers"
    [ "$direct" -gt 0 ] && [ "$others" = 0 ]
}

# win EXPRESSION: a Python expression over the shell's windows (views: a
# list of dicts, see the shell client; of(title): those with that title).
win() {
    shell windows >"$work/windows.json"
    /usr/bin/python3 -c '
import json, sys
views = [v for v in json.load(open(sys.argv[2])) if v["title"] != "gnome-shell"]
result = eval(sys.argv[1], {"views": views, "of": lambda title: [v for v in views if v["title"] == title]})
print(result if not isinstance(result, bool) else int(result))' "$1" "$work/windows.json"
}
win_is() { [ "$(win "$1")" = "$2" ]; }
shown() { win_is "len(of('$1'))" 1; }
activate() { # TITLE: gives that window the keyboard, as a click on it would
    js "global.get_window_actors().map(a => a.meta_window).filter(w => w.get_title() === '$1').forEach(w => w.activate(global.get_current_time()))" >/dev/null
}
focused() { win_is "int(any(v['has_focus'] for v in of('$1')))" 1; }

next_key_judged() { # WHAT
    read_state "$game"
    local first=${prompt:0:1} before=$correct
    type_chars "$first"
    if state_holds "correct == $((before + 1))" 5; then
        check true -- "$1: the next key '$first' is judged"
    else
        check false -- "$1: the next key '$first' was not judged (correct stays $before)"
        activate 'Vorantel Ver. 1.0'
    fi
}
# window_size TITLE: the game's own size of that window (logical px), from
# its accessibility tree.
window_size() {
    read_state "$game"
    sed -n "s/^\([0-9]*\)x\([0-9]*\) $1\$/\1 \2/p" <<<"$window_sizes" | head -1
}
# frame_of TITLE: the shell's frame of that window, "X Y W H" in stage px.
frame_of() { win "' '.join(map(str, of('$1')[0]['frame']))"; }

# place TITLE: where the shell put that window, measured against the main
# window: sets its frame (fx fy fw fh), its own size (ww wh), its title bar's
# height and side border (title border, logical px) and its centre's offset
# from the main window's centre (dx dy, logical px).
place() {
    read -r fx fy fw fh < <(frame_of "$1")
    read -r ww wh < <(window_size "$1")
    read -r mx my mw mh < <(frame_of 'Vorantel Ver. 1.0')
    read -r border title dx dy < <(awk -v u="$unit" -v fx="$fx" -v fy="$fy" -v fw="$fw" -v fh="$fh" -v ww="$ww" -v wh="$wh" \
        -v mx="$mx" -v my="$my" -v mw="$mw" -v mh="$mh" 'BEGIN {
            b = (fw / u - ww) / 2; t = fh / u - wh - b
            printf "%g %g %g %g\n", b, t, ((fx + fw / 2) - (mx + mw / 2)) / u, ((fy + fh / 2) - (my + mh / 2)) / u }')
}
centred() { awk -v x="$1" -v y="$2" 'BEGIN { exit !(x <= 4 && x >= -4 && y <= 4 && y >= -4) }'; }

# shoot NAME X Y W H: a screenshot of that stage area into NAME.png in the
# test's folder; sets shot_k, picture px per stage px. (The shell takes the
# area in units of its interface scale: at GNOME's 200 % without fractional
# scaling, half the stage's px.)
shoot() {
    local ui=$ui_scale
    shell shot "$(awk -v x="$2" -v y="$3" -v w="$4" -v h="$5" -v s="$ui" 'BEGIN { printf "%d %d %d %d", x / s, y / s, w / s, h / s }') $home/$1.png" >/dev/null
    cp "$home/$1.png" "$work/$1.png"
    local shot_w
    shot_w=$(identify -format '%w' "$work/$1.png")
    shot_k=$(awk -v s="$shot_w" -v w="$4" 'BEGIN { printf "%g", s / w }')
}
px() { awk -v v="$1" -v k="$2" 'BEGIN { printf "%d", v * k + 0.5 }'; } # VALUE FACTOR

# title_bar NAME TITLE: screenshot of that window's frame; the buttons its
# title bar shows and the bar's height and colour (logical px).
title_bar() {
    place "$2"
    shoot "$1" "$fx" "$fy" "$fw" "$fh"
    local k t strip_y strip_h strip_w
    k=$(awk -v a="$shot_k" -v u="$unit" 'BEGIN { print a * u }') # picture px per logical px
    # A title bar the window draws inside itself is not told by the sizes:
    # it is measured in the picture, from the top of the frame. (Bar and
    # colour are read left of a centred title, right of a window icon.)
    drawn=$(as_player -- /usr/bin/python3 "$picture" bar "$home/$1.png" \
        "$(awk -v w="$fw" -v a="$shot_k" 'BEGIN { printf "%d", w * a * 0.04 }')" "$(awk -v w="$fw" -v a="$shot_k" 'BEGIN { printf "%d", w * a * 0.10 }')")
    drawn=$(awk -v d="$drawn" -v k="$k" 'BEGIN { printf "%g", d / k }')
    if awk -v t="$title" 'BEGIN { exit !(t < 1) }'; then title=$drawn; fi
    t=$(px "$title" "$k")
    strip_y=$(awk -v t="$t" 'BEGIN { printf "%d", t / 4 }')
    strip_h=$(awk -v t="$t" 'BEGIN { printf "%d", t / 2 }')
    strip_w=$(awk -v w="$fw" -v a="$shot_k" -v k="$k" 'BEGIN { printf "%d", w * a - 5 * k }')
    buttons=none bar_colour=none
    if [ "$strip_h" -ge 2 ]; then
        read -r buttons _ < <(as_player -- /usr/bin/python3 "$picture" buttons "$home/$1.png" 0 "$strip_y" "$strip_w" "$strip_h")
        bar_colour=$(as_player -- /usr/bin/python3 "$picture" colour "$home/$1.png" \
            "$(awk -v w="$fw" -v a="$shot_k" 'BEGIN { printf "%d", w * a * 0.04 }')" "$strip_y" \
            "$(awk -v w="$fw" -v a="$shot_k" 'BEGIN { printf "%d", w * a * 0.10 }')" "$strip_h")
    fi
    figure "$2: title bar $title logical px high, colour $bar_colour, $buttons button(s) drawn; side border $border px (frame ${fw}x$fh stage px, window ${ww}x$wh; bar in the picture $drawn px)"
}

# menu_choose MENU-KEY ITEM-KEY TITLE: Alt+MENU-KEY, then, once the menu is
# up (the game shows one window more), ITEM-KEY; true once a window TITLE is
# shown. On a loaded machine the item's key can come before the menu is
# there to take it: then the menu is closed and the whole tried again, three
# times at most.
menu_choose() {
    local attempt
    for attempt in 1 2 3; do
        activate 'Vorantel Ver. 1.0'
        menu_before=$(win "len([v for v in views if v['pid'] == $game])")
        keys "alt+$1"
        wait_until 10 menu_up || true
        keys "$2"
        wait_until 15 shown "$3" && return 0
        figure "attempt $attempt: Alt+$1, $2 opened no '$3'; the menu is closed and the keys sent again"
        keys Escape
        keys Escape
    done
    return 1
}
menu_up() { [ "$(win "len([v for v in views if v['pid'] == $game])")" -gt "$menu_before" ]; }

start_game() { # PROGRAM NAME
    start_group "$2" "${platform[@]}" "${game_env[@]}" -- "$1"
    game=$started_pid
    read_state "$game" 'start_enabled == 1' 60
    wait_until 30 shown 'Vorantel Ver. 1.0' || fail "the shell shows no main window (windows: $(win "[v['title'] for v in views]"))"
    wait_until 10 focused 'Vorantel Ver. 1.0' || activate 'Vorantel Ver. 1.0'
}
end_game() { # LOG-NAME
    if menu_choose g e Vorantel; then
        keys Return
    else
        check false -- "Alt+G, E asks whether to quit (at the end)"
        kill -TERM "$game" 2>/dev/null || true
    fi
    wait_until 30 bash -c "! kill -0 $game 2>/dev/null" || fail "the game did not end on Yes"
    local status=0
    wait "$game" || status=$?
    check exit_status_ok "$status" "$work/$1.log" -- "the game ended with status $status"
}

start_game "$program" vorantel

# The shell's idea of the window: the backend, the app it maps it to, the
# name in the top bar and the icon.
backend=$(win "'xwayland' if of('Vorantel Ver. 1.0')[0]['client_x11'] else 'wayland'")
figure "backend the game runs on: $backend (QT_QPA_PLATFORM ${platform[0]#QT_QPA_PLATFORM=})"
case $mode in
    native) check test "$backend" = wayland -- "the game runs natively on Wayland" ;;
    xwayland) check test "$backend" = xwayland -- "the game runs through XWayland" ;;
    # On its own the game runs through XWayland on GNOME, natively where
    # mutter's fractional scaling would blow X11 windows up.
    default) if [ "$fractional" = on ]; then picked=wayland; else picked=xwayland; fi
             check test "$backend" = "$picked" -- "on its own the game runs on $picked ($backend)" ;;
esac
# The shell reads the window's app id, or its X11 class, as it maps it.
app_mapped() { win_is "of('Vorantel Ver. 1.0')[0]['app_id']" "$app_id.desktop"; }
wait_until 10 app_mapped || true
read -r shell_app < <(win "of('Vorantel Ver. 1.0')[0]['app_id']")
read -r shell_class < <(win "of('Vorantel Ver. 1.0')[0]['wm_class']")
shell_name=$(js 'Main.panel.statusArea.appMenu._label.text')
shell_icon=$(win "of('Vorantel Ver. 1.0')[0]['app_icon']")
# (The shell looks icons up in GTK 3's icon theme.)
icon_file=$(js_or_null "(() => { const i = imports.gi.Gtk.IconTheme.get_default().lookup_icon('$app_id', 48, 0); return i ? i.get_filename() : null; })()")
figure "the shell maps the window (class/app id '$shell_class') to '$shell_app', top bar '$shell_name', icon $shell_icon ($icon_file)"
check test "$shell_app" = "$app_id.desktop" -- "the shell maps the window to $app_id.desktop ($shell_app)"
check test "$shell_name" = '"Vorantel"' -- "the top bar names the game Vorantel ($shell_name)"
check grep -q "$data/icons/hicolor/.*/apps/$app_id.png" <<<"$icon_file" -- "the shell finds the installed icon ($icon_file)"
if [ "$backend" = xwayland ]; then
    xid=$(as_player -- xdotool search --name '^Vorantel Ver\. 1\.0$' 2>/dev/null | head -1 || true)
    [ -n "$xid" ] || xid=$(as_player -- xprop -root _NET_ACTIVE_WINDOW | grep -o '0x[0-9a-f]*')
    xprops=$(as_player -- xprop -id "$xid" WM_CLASS _NET_WM_ALLOWED_ACTIONS _MOTIF_WM_HINTS _NET_FRAME_EXTENTS)
    figure "X11 properties of the main window: $(tr '\n\t' '; ' <<<"$xprops")"
    startup_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
    check grep -q "WM_CLASS(STRING) = \"[^\"]*\", \"$startup_class\"" <<<"$xprops" -- \
        "the X11 class is the desktop entry's StartupWMClass '$startup_class'"
fi

# The window at the session's scale: its frame is the game's 650 px wide
# client area (and a border natively) in logical px, not half of it (a game
# drawn at scale 1 in GNOME's 200 %) nor more.
read -r fx fy fw fh < <(frame_of 'Vorantel Ver. 1.0')
on_screen=$(awk -v w="$fw" -v u="$unit" 'BEGIN { printf "%g", w / u }')
figure "main window on the screen: $on_screen logical px wide (frame $fw stage px)"
check awk -v w="$on_screen" 'BEGIN { exit !(w >= 650 && w <= 662) }' -- "the main window is 650 logical px wide on the screen ($on_screen)"

# Title bar of the main window: only close (the window has a fixed size and
# is never minimised), of the desktop's own height and colour.
title_bar main 'Vorantel Ver. 1.0'
main_title=$title main_colour=$bar_colour main_buttons=$buttons
read -r can_min can_max < <(win "' '.join(str(int(of('Vorantel Ver. 1.0')[0][k])) for k in ('can_minimize', 'can_maximize'))")
figure "the shell's actions for the main window: minimise $can_min, maximise $can_max"
check test "$main_buttons" = 1 -- "the main window's title bar shows one button, close ($main_buttons drawn)"
check test "$can_max" = 0 -- "the shell offers no maximise for the main window"
# A GNOME title bar: mutter draws 37 px of #dddad6 at any scale (logical).
check awk -v t="$main_title" 'BEGIN { exit !(t >= 35 && t <= 39) }' -- "the title bar is as high as GNOME's own ($main_title)"
gnome_colour() { # #rrggbb: near #dddad6, warm (red above blue)
    local r=$((16#${1:1:2})) g=$((16#${1:3:2})) b=$((16#${1:5:2}))
    [ $r -ge 214 ] && [ $r -le 228 ] && [ $g -ge 211 ] && [ $g -le 225 ] && [ $b -ge 207 ] && [ $b -le 221 ] && [ $r -gt $b ]
}
check gnome_colour "$main_colour" -- "the title bar has GNOME's colour ($main_colour)"

# Crispness: the client area at the screen's pixels. Two measures: pixels
# unlike their 2 x 2 block (a blocky blow-up has none) and the share of
# steep edges (a smooth enlargement has few).
read -r ww wh < <(window_size 'Vorantel Ver. 1.0')
read -r fx fy fw fh < <(frame_of 'Vorantel Ver. 1.0')
read -r cx cy cw ch < <(awk -v u="$unit" -v fx="$fx" -v fy="$fy" -v fw="$fw" -v fh="$fh" -v ww="$ww" -v wh="$wh" 'BEGIN {
    b = (fw - ww * u) / 2; printf "%d %d %d %d\n", fx + b, fy + fh - b - wh * u, ww * u, wh * u }')
shoot client "$cx" "$cy" "$cw" "$ch"
client_k=$(awk -v a="$shot_k" -v u="$unit" 'BEGIN { print a * u }')
convert "$work/client.png" -sample 50% -sample 200% "$work/blown-up.png"
convert "$work/blown-up.png" -sample 50% -sample 200% "$work/blown-up-again.png"
fine=$(compare -metric AE "$work/client.png" "$work/blown-up.png" null: 2>&1 || true)
none=$(compare -metric AE "$work/blown-up.png" "$work/blown-up-again.png" null: 2>&1 || true)
read -r edges steep steep_share < <(as_player -- /usr/bin/python3 "$picture" crisp "$home/client.png")
# The reference: the same picture shrunk to the window's own size (to half
# at scale 1) and enlarged smoothly back, as a compositor enlarges a window.
convert "$work/client.png" -resize "$(awk -v k="$client_k" 'BEGIN { print 100 / (k > 1.2 ? k : 2) }')%" \
    -resize "$(identify -format '%wx%h!' "$work/client.png")" "$work/smooth.png"
chmod a+r "$work/smooth.png"
read -r _ _ smooth_share < <(as_player -- /usr/bin/python3 "$picture" crisp "$work/smooth.png")
figure "crispness ($backend, scale $scale, fractional $fractional): screenshot $(identify -format '%wx%h' "$work/client.png") of a ${ww}x$wh window; pixels unlike their 2x2 block $fine (blown-up copy: $none); steep edges $steep of $edges = $steep_share % (shrunk and enlarged smoothly: $smooth_share %)"
if [ "$mode" = default ]; then
    check awk -v s="$steep_share" 'BEGIN { exit !(s >= 30) }' -- "the game's text is drawn at the screen's pixels (steep edges $steep_share %)"
fi

# The six mode options: lines of text in each, from the screenshot. A
# caption may stand taller than its button's box: each is read over its
# row of the option grid (the box grown to the grid's pitch); a line shown
# less than half high is one the box cuts.
read_state "$game"
pitch=$(cut -d' ' -f2 <<<"$options" | sort -nu | awk 'NR > 1 && (p == "" || $1 - last < p) { p = $1 - last } { last = $1 } END { print p + 0 }')
option_lines=() cut_captions=() wrong_lines=()
while read -r ox oy ow oh caption; do
    [ -n "$caption" ] || continue
    grow=$(( pitch > oh ? (pitch - oh) / 2 : 0 ))
    read -r n cut right < <(as_player -- /usr/bin/python3 "$picture" lines "$home/client.png" \
        "$(px "$ox" "$client_k")" "$(px "$((oy - grow))" "$client_k")" "$(px "$ow" "$client_k")" \
        "$(px "$((oh + 2 * grow))" "$client_k")" "$(px "$oh" "$client_k")")
    edge=""
    [ "$right" = 1 ] && edge="(to its right edge)"
    option_lines+=("$caption=$n$edge")
    [ "$cut" = 1 ] && cut_captions+=("$caption")
    want=1
    [ "$caption" = 英大小文字と記号 ] && want=2
    [ "$n" = "$want" ] || wrong_lines+=("$caption: $n line(s), designed $want")
done <<<"$options"
figure "mode options (x y w h in the window's px): $(tr '\n' ';' <<<"$options")"
figure "mode captions' lines: ${option_lines[*]}; cut: ${cut_captions[*]:-none}"
check test "${#option_lines[@]}" = 6 -- "the six mode options are read (${#option_lines[@]})"
check test "${#wrong_lines[@]}" = 0 -- "each caption takes its designed lines (${wrong_lines[*]:-all as designed})"
check test "${#cut_captions[@]}" = 0 -- "no caption is cut (${cut_captions[*]:-none})"

# A lesson: Space starts it, the prompt's letters are judged correct, a
# wrong key is a miss.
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

# dialog TITLE WHAT: the dialog has just been asked for: it opens, takes the
# keyboard, is modal (the main window, given the keyboard, takes no key) and
# its place is reported; leaves it open and focused.
dialog() {
    if ! wait_until 20 shown "$1"; then
        check false -- "$2 opens ($1)"
        return 1
    fi
    check true -- "$2 opens ($1)"
    read_state "$game" "'$1' in windows" 20
    wait_until 10 focused "$1" || true
    check focused "$1" -- "$1 takes the keyboard"
    place "$1"
    figure "$1: frame $fx,$fy ${fw}x$fh (stage px), centre off the main window's by $dx, $dy logical px; shell type $(win "of('$1')[0]['type']"), modal $(win "of('$1')[0]['modal']")"
    # Modal as the shell sees it (a modal dialog, type 4). The toolkit marks
    # no window modal in its accessibility tree: that is a figure only.
    figure "$1 modal in the accessibility tree: $(grep -cx "$1" <<<"$modal_windows" || true)"
    check win_is "of('$1')[0]['type']" 4 -- "the shell treats $1 as a modal dialog (type $(win "of('$1')[0]['type']"))"
    read_state "$game"
    local before=$total
    activate 'Vorantel Ver. 1.0'
    # x: counted by the main window were it to take keys, and no access key
    # of a dialog (Y, N) should mutter hand the keys to the dialog itself.
    type_chars x
    state_holds "total != $before" 3 || true
    check test "$total" = "$before" -- "with $1 open the main window takes no keys (keys $before -> $total)"
    activate "$1"
    wait_until 10 focused "$1" || true
}

menu_choose g e Vorantel || true
if dialog Vorantel "Alt+G, E's quit question"; then
    check centred "$dx" "$dy" -- "the quit question opens centred over the game ($dx, $dy)"
    title_bar quit Vorantel
    check test "$buttons" = 1 -- "the quit question's title bar shows one button, close ($buttons drawn)"
    keys Escape
    check state_holds "'Vorantel' not in windows" 10 -- "Esc answers No to the quit question"
    next_key_judged "after No to the quit question"
fi

menu_choose h a バージョン情報 || true
if dialog バージョン情報 "Alt+H, A's version window"; then
    figure "version window place: centre off the main window's by $dx, $dy logical px (frame $fx,$fy ${fw}x$fh, main $mx,$my ${mw}x$mh)"
    # mutter places dialogs itself on both backends (it keeps no program's
    # place for a dialog): over the game.
    check centred "$dx" "$dy" -- "the version window opens centred over the game ($dx, $dy)"
    keys Escape
    check state_holds "'バージョン情報' not in windows" 10 -- "Esc closes the version window"
    next_key_judged "after the version window"
fi

# (Last: the shortcuts' Alt leaves the menu bar active through XWayland.)
# GNOME's own ways to maximise and minimise: Super+Up, Alt+F10, Super+H.
maximised() { win_is "of('Vorantel Ver. 1.0')[0]['maximized']" 3 || win_is "of('Vorantel Ver. 1.0')[0]['maximized']" 1 || \
              win_is "of('Vorantel Ver. 1.0')[0]['maximized']" 2; }
minimised() { win_is "of('Vorantel Ver. 1.0')[0]['minimized']" 1; }
for combo in super+Up alt+F10; do
    keys "$combo"
    if wait_until 3 maximised; then
        check false -- "$combo maximises the main window"
        js "global.get_window_actors().map(a => a.meta_window).filter(w => w.get_title() === 'Vorantel Ver. 1.0').forEach(w => w.unmaximize(3))" >/dev/null
    else
        check true -- "$combo does not maximise the main window"
    fi
done
keys super+h
if wait_until 5 minimised; then was_minimised=1; else was_minimised=0; fi
# Back in any case: on a loaded machine the minimising may come late.
js "global.get_window_actors().map(a => a.meta_window).filter(w => w.get_title() === 'Vorantel Ver. 1.0').forEach(w => w.unminimize())" >/dev/null
activate 'Vorantel Ver. 1.0'
figure "Super+H minimises the main window: $was_minimised (the shell's minimise action: $can_min)"
if [ "$backend" = xwayland ]; then
    # X11 lets a program refuse minimising (its Motif hints); Wayland, as
    # mutter 43 speaks it, has no such request, so natively it is a figure.
    check test "$can_min" = 0 -a "$was_minimised" = 0 -- "the main window cannot be minimised through XWayland"
fi

end_game vorantel

# The result window, with the lesson clock ten times as fast.
start_game "$quick" quick-clock
keys space
read_state "$game" 'start_enabled == 0 and prompt != ""'
keys q
read_state "$game" "'レッスン結果' in windows" 60
if dialog レッスン結果 "The lesson's end: the result window"; then
    check centred "$dx" "$dy" -- "the result window opens centred over the game ($dx, $dy)"
    keys Return
    check state_holds "'レッスン結果' not in windows" 10 -- "Enter (OK) closes the result window"
fi
end_game quick-clock

exec {client_in}>&-
finish_checks
echo "gnome $mode scale $scale fractional $fractional: ok"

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
#   gnome.sh native|xwayland|default SCALE FRACTIONAL(on|off) PROGRAM QUICK-CLOCK-PROGRAM VIRTUAL-KEYBOARD
#            IME-CONTROL DESKTOP-ENTRY HICOLOR-DIR
set -euo pipefail
mode=$1 scale=$2 fractional=$3
. "$(dirname "$0")/desktop-lib.sh"
run_name+="-$fractional"

for tool in gnome-shell /usr/libexec/gsd-xsettings gsettings gdbus convert compare identify dbus-daemon xprop xdotool \
    xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps test)"
done
use_shared "${@:4:6}"
sanitizer_env
app_id=io.github.vorantel.Vorantel
entry="$shared/data/applications/$app_id.desktop"

# The game as the package installs it (the shared folder's game: a program
# named vorantel, as the shell matches a window to a desktop entry partly by
# the program's name), on the player's PATH as /usr/games is: the shell
# ignores a desktop entry whose program it cannot find. Its desktop entry
# and icons in the player's own data folder, there before the shell starts,
# as after an installation and a new login.
player_env+=("PATH=$shared/game:/usr/bin:/bin")
data="$home/.local/share"
mkdir -p "$data/applications" "$data/icons"
ln -s "$entry" "$data/applications/"
ln -s "$shared/data/icons/hicolor" "$data/icons/hicolor"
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
wait_for "$start_deadline" "the private system bus" test -S "$runtime/system-bus" || fail "the private system bus did not start"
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
# Nor the shell's "not responding" dialog, which takes the keyboard from a
# window that has not answered the shell's ping within 5 s: on a busy
# machine the game answers late; a game that hangs shows no state the test
# waits for and fails it anyway.
as_player -- gsettings set org.gnome.mutter check-alive-timeout 0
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
wait_for "$start_deadline" "gnome-shell to start" shell_started || fail "gnome-shell did not start"

# Our client of the shell (keys through mutter's remote-desktop interface,
# screenshots, its view of the windows), connected for the whole test.
start_client -- /usr/bin/python3 "$shared/support/gnome-shell-client.py"
js() { client eval "$1"; } # JS: its value, as JSON
js_or_null() { # JS: its value, or null where the shell could not evaluate it
    echo "eval $1" >&"$client_in"
    local answer
    read -r -t "$deadline" answer <&"$client_out" || fail "the shell client did not answer"
    if [ "${answer:0:2}" = ok ]; then printf '%s' "${answer:3}"; else printf null; fi
}
js "Main.overview.hide()" >/dev/null
overview_hidden() { [ "$(js 'Main.overview.visible')" = false ]; }
wait_for "$deadline" "the overview to close" overview_hidden || fail "the overview stayed open"

# The shell's windows (see the shell client), its ways to give a window the
# keyboard and to take a screenshot.
shell_windows_json() { client windows; }
shell_activate() { # TITLE: as a click on it would
    js "global.get_window_actors().map(a => a.meta_window).filter(w => w.get_title() === '$1').forEach(w => w.activate(global.get_current_time()))" >/dev/null
}
game_backend() { if [ "$(win "int(of('$main_title')[0]['client_x11'])")" = 1 ]; then echo xwayland; else echo native; fi; }
# shell_screenshot FILE X Y W H: that stage area. (The shell takes the area
# in units of its interface scale: at GNOME's 200 % without fractional
# scaling, half the stage's px.)
shell_screenshot() {
    client shot "$(awk -v x="$2" -v y="$3" -v w="$4" -v h="$5" -v s="$ui_scale" 'BEGIN { printf "%d %d %d %d", x / s, y / s, w / s, h / s }') $home/shot.png" >/dev/null
    mv "$home/shot.png" "$1"
}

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
wait_for "$start_deadline" "gsd-xsettings to give X11 programs GNOME's resources" xsettings_owned || fail "gsd-xsettings did not start"
figure "X11 resources from gsd-xsettings: $(as_player -- xprop -root RESOURCE_MANAGER | grep -o 'Xft\.dpi:\\t[0-9]*' | head -1)"

# Qt's GTK platform theme (what makes Qt programs follow GNOME) brings GTK's
# own accessibility bridge into the game, whose registration with the
# accessibility bus blocks every reader of the tree: the tree is Qt's alone.
game_env+=("NO_AT_BRIDGE=1")
case $mode in
    native) platform=("QT_QPA_PLATFORM=wayland") ;;
    xwayland) platform=("QT_QPA_PLATFORM=xcb") ;;
    default) platform=() ;;
    *) fail "unknown mode $mode" ;;
esac
platform+=("${leak_env[@]}")

# window_size TITLE: the game's own size of that window (logical px), from
# its accessibility tree.
window_size() {
    read_state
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
    read -r mx my mw mh < <(frame_of "$main_title")
    read -r border title dx dy < <(awk -v u="$unit" -v fx="$fx" -v fy="$fy" -v fw="$fw" -v fh="$fh" -v ww="$ww" -v wh="$wh" \
        -v mx="$mx" -v my="$my" -v mw="$mw" -v mh="$mh" 'BEGIN {
            b = (fw / u - ww) / 2; t = fh / u - wh - b
            printf "%g %g %g %g\n", b, t, ((fx + fw / 2) - (mx + mw / 2)) / u, ((fy + fh / 2) - (my + mh / 2)) / u }')
}
offsets_centred() { awk -v x="$dx" -v y="$dy" 'BEGIN { exit !(x <= 4 && x >= -4 && y <= 4 && y >= -4) }'; }
is_centred() { place "$1" && offsets_centred; } # TITLE
# centred TITLE WHAT: the window comes to stand centred over the game
# (within 4 logical px; the shell may place it after it is first shown).
centred() {
    wait_for "$deadline" "$2 centred over the game" is_centred "$1" || true
    check offsets_centred -- "$2 opens centred over the game ($dx, $dy)"
}

# shoot NAME X Y W H: a still screenshot of that stage area into NAME.png in
# the test's folder; sets shot_k, picture px per stage px.
shoot() {
    still_shot "$1" all "${@:2}"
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
    local k t strip_y strip_h strip_w shot="$work/$1.png"
    k=$(awk -v a="$shot_k" -v u="$unit" 'BEGIN { print a * u }') # picture px per logical px
    # A title bar the window draws inside itself is not told by the sizes:
    # it is measured in the picture, from the top of the frame. (Bar and
    # colour are read left of a centred title, right of a window icon.)
    drawn=$(measure bar "$shot" \
        "$(awk -v w="$fw" -v a="$shot_k" 'BEGIN { printf "%d", w * a * 0.04 }')" "$(awk -v w="$fw" -v a="$shot_k" 'BEGIN { printf "%d", w * a * 0.10 }')")
    drawn=$(awk -v d="$drawn" -v k="$k" 'BEGIN { printf "%g", d / k }')
    if awk -v t="$title" 'BEGIN { exit !(t < 1) }'; then title=$drawn; fi
    t=$(px "$title" "$k")
    strip_y=$(awk -v t="$t" 'BEGIN { printf "%d", t / 4 }')
    strip_h=$(awk -v t="$t" 'BEGIN { printf "%d", t / 2 }')
    strip_w=$(awk -v w="$fw" -v a="$shot_k" -v k="$k" 'BEGIN { printf "%d", w * a - 5 * k }')
    buttons=none bar_colour=none
    if [ "$strip_h" -ge 2 ]; then
        read -r buttons _ < <(measure buttons-from-right "$shot" 0 "$strip_y" "$strip_w" "$strip_h")
        bar_colour=$(measure colour "$shot" \
            "$(awk -v w="$fw" -v a="$shot_k" 'BEGIN { printf "%d", w * a * 0.04 }')" "$strip_y" \
            "$(awk -v w="$fw" -v a="$shot_k" 'BEGIN { printf "%d", w * a * 0.10 }')" "$strip_h")
    fi
    figure "$2: title bar $title logical px high, colour $bar_colour, $buttons button(s) drawn; side border $border px (frame ${fw}x$fh stage px, window ${ww}x$wh; bar in the picture $drawn px)"
}

start_game "$shared/game/vorantel" vorantel

# The shell's idea of the window: the backend, the app it maps it to, the
# name in the top bar and the icon.
figure "backend the game runs on: $backend (${platform[*]:-chosen by the game})"
case $mode in
    native) check test "$backend" = native -- "the game runs natively on Wayland" ;;
    xwayland) check test "$backend" = xwayland -- "the game runs through XWayland" ;;
    # On its own the game runs through XWayland on GNOME, natively where
    # mutter's fractional scaling would blow X11 windows up.
    default) if [ "$fractional" = on ]; then picked=native; else picked=xwayland; fi
             check test "$backend" = "$picked" -- "on its own the game runs on $picked ($backend)" ;;
esac
# The shell reads the window's app id, or its X11 class, as it maps it.
app_mapped() { win_is "of('$main_title')[0]['app_id']" "$app_id.desktop"; }
wait_for "$deadline" "the shell to map the window to $app_id.desktop" app_mapped || true
read -r shell_app < <(win "of('$main_title')[0]['app_id']")
read -r shell_class < <(win "of('$main_title')[0]['wm_class']")
shell_name=$(js 'Main.panel.statusArea.appMenu._label.text')
shell_icon=$(win "of('$main_title')[0]['app_icon']")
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
read -r fx fy fw fh < <(frame_of "$main_title")
on_screen=$(awk -v w="$fw" -v u="$unit" 'BEGIN { printf "%g", w / u }')
figure "main window on the screen: $on_screen logical px wide (frame $fw stage px)"
check awk -v w="$on_screen" 'BEGIN { exit !(w >= 650 && w <= 662) }' -- "the main window is 650 logical px wide on the screen ($on_screen)"

# Title bar of the main window: only close (the window has a fixed size and
# is never minimised), of the desktop's own height and colour.
title_bar main "$main_title"
main_bar=$title main_colour=$bar_colour main_buttons=$buttons
read -r can_min can_max < <(win "' '.join(str(int(of('$main_title')[0][k])) for k in ('can_minimize', 'can_maximize'))")
figure "the shell's actions for the main window: minimise $can_min, maximise $can_max"
check test "$main_buttons" = 1 -- "the main window's title bar shows one button, close ($main_buttons drawn)"
check test "$can_max" = 0 -- "the shell offers no maximise for the main window"
# A GNOME title bar: mutter draws 37 px of #dddad6 at any scale (logical).
check awk -v t="$main_bar" 'BEGIN { exit !(t >= 35 && t <= 39) }' -- "the title bar is as high as GNOME's own ($main_bar)"
gnome_colour() { # #rrggbb: near #dddad6, warm (red above blue)
    local r=$((16#${1:1:2})) g=$((16#${1:3:2})) b=$((16#${1:5:2}))
    [ $r -ge 214 ] && [ $r -le 228 ] && [ $g -ge 211 ] && [ $g -le 225 ] && [ $b -ge 207 ] && [ $b -le 221 ] && [ $r -gt $b ]
}
check gnome_colour "$main_colour" -- "the title bar has GNOME's colour ($main_colour)"

# Crispness: the client area at the screen's pixels. Two measures: pixels
# unlike their 2 x 2 block (a blocky blow-up has none) and the share of
# steep edges (a smooth enlargement has few).
read -r ww wh < <(window_size "$main_title")
read -r fx fy fw fh < <(frame_of "$main_title")
read -r cx cy cw ch < <(awk -v u="$unit" -v fx="$fx" -v fy="$fy" -v fw="$fw" -v fh="$fh" -v ww="$ww" -v wh="$wh" 'BEGIN {
    b = (fw - ww * u) / 2; printf "%d %d %d %d\n", fx + b, fy + fh - b - wh * u, ww * u, wh * u }')
shoot client "$cx" "$cy" "$cw" "$ch"
client_k=$(awk -v a="$shot_k" -v u="$unit" 'BEGIN { print a * u }')
convert "$work/client.png" -sample 50% -sample 200% "$work/blown-up.png"
chmod a+r "$work/blown-up.png"
read -r _ fine _ _ _ _ _ edges_steep _ edges _ steep_share <<<"$(measure crisp "$work/client.png")"
read -r _ none _ <<<"$(measure crisp "$work/blown-up.png")"
# The reference: the same picture shrunk to the window's own size (to half
# at scale 1) and enlarged smoothly back, as a compositor enlarges a window.
convert "$work/client.png" -resize "$(awk -v k="$client_k" 'BEGIN { print 100 / (k > 1.2 ? k : 2) }')%" \
    -resize "$(identify -format '%wx%h!' "$work/client.png")" "$work/smooth.png"
chmod a+r "$work/smooth.png"
read -r _ _ _ _ _ _ _ _ _ _ _ smooth_share <<<"$(measure crisp "$work/smooth.png")"
figure "crispness ($backend, scale $scale, fractional $fractional): screenshot $(identify -format '%wx%h' "$work/client.png") of a ${ww}x$wh window; pixels unlike their 2x2 block $fine (blown-up copy: $none); steep edges $edges_steep of $edges = $steep_share % (shrunk and enlarged smoothly: $smooth_share %)"
if [ "$mode" = default ]; then
    check awk -v s="$steep_share" 'BEGIN { exit !(s >= 30) }' -- "the game's text is drawn at the screen's pixels (steep edges $steep_share %)"
fi

# The six mode options: lines of text in each, from the screenshot. A
# caption may stand taller than its button's box: each is read over its
# row of the option grid (the box grown to the grid's pitch); a line shown
# less than half high is one the box cuts.
read_state
pitch=$(cut -d' ' -f2 <<<"$options" | sort -nu | awk 'NR > 1 && (p == "" || $1 - last < p) { p = $1 - last } { last = $1 } END { print p + 0 }')
option_lines=() cut_captions=() wrong_lines=()
while read -r ox oy ow oh caption; do
    [ -n "$caption" ] || continue
    grow=$(( pitch > oh ? (pitch - oh) / 2 : 0 ))
    read -r n cut right < <(measure option-lines "$work/client.png" \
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
play_lesson

# dialog TITLE WHAT: the dialog has just been asked for: it opens, takes the
# keyboard by itself and the shell treats it as a modal dialog; its place is
# reported. Leaves it open with the keyboard.
dialog() {
    if ! wait_for "$deadline" "the shell to show $1" shown "$1"; then
        check false -- "$2 opens ($1)"
        return 1
    fi
    check true -- "$2 opens ($1)"
    game_shows "'$1' in windows"
    wait_for "$deadline" "$1 to take the keyboard" focused "$1" || true
    check focused "$1" -- "$1 takes the keyboard"
    place "$1"
    figure "$1: frame $fx,$fy ${fw}x$fh (stage px), centre off the main window's by $dx, $dy logical px; shell type $(win "of('$1')[0]['type']"), modal $(win "of('$1')[0]['modal']")"
    # Modal as the shell sees it (a modal dialog, type 4). The toolkit marks
    # no window modal in its accessibility tree: that is a figure only.
    figure "$1 modal in the accessibility tree: $(grep -cx "$1" <<<"$modal_windows" || true)"
    check win_is "of('$1')[0]['type']" 4 -- "the shell treats $1 as a modal dialog (type $(win "of('$1')[0]['type']"))"
}
# The game's count of keys: what a key the main window took would change.
# (x, typed in a lesson, is counted by the main window were it to take keys,
# and is no access key of a dialog (Y, N) should mutter hand the keys to the
# dialog itself.)
key_count() { read_state; echo "$total"; }

if choose g e Vorantel && dialog Vorantel "Alt+G, E's quit question"; then
    centred Vorantel "the quit question"
    title_bar quit Vorantel
    check test "$buttons" = 1 -- "the quit question's title bar shows one button, close ($buttons drawn)"
    modal_closes Vorantel "the quit question" Escape key_count -- x || fail "Esc did not answer the quit question"
    next_key_judged "after No to the quit question"
else
    check false -- "Alt+G, E's quit question opens"
fi

if choose h a バージョン情報 && dialog バージョン情報 "Alt+H, A's version window"; then
    figure "version window place: centre off the main window's by $dx, $dy logical px (frame $fx,$fy ${fw}x$fh, main $mx,$my ${mw}x$mh)"
    # mutter places dialogs itself on both backends (it keeps no program's
    # place for a dialog): over the game.
    centred バージョン情報 "the version window"
    modal_closes バージョン情報 "the version window" Escape key_count -- x || fail "Esc did not close the version window"
    next_key_judged "after the version window"
else
    check false -- "Alt+H, A's version window opens"
fi

# (Last: the shortcuts' Alt leaves the menu bar active through XWayland.)
# GNOME's own ways to maximise and minimise: Super+Up, Alt+F10, Super+H.
# Whether a shortcut did nothing cannot be waited for: mutter takes keys in
# order and carries a shortcut out as it takes it, so once the overview has
# opened on the Super tapped after it, mutter has taken the shortcut.
# (Not a key to the game: through XWayland the shortcut's Alt, pressed and
# released with nothing between as the game sees it, leaves its menu bar
# waiting for a menu's letter.)
overview_shown() { [ "$(js 'Main.overview.visible')" = true ]; }
shortcut() { # COMBO: the shortcut, once mutter has taken it, and the game given the keyboard again
    give_keyboard "$main_title"
    keys "$1" Super_L
    wait_for "$deadline" "the overview to open on the Super tapped after $1" overview_shown ||
        fail "the overview did not open on Super after $1"
    js "Main.overview.hide()" >/dev/null
    wait_for "$deadline" "the overview to close" overview_hidden || fail "the overview stayed open"
}
maximised() { ! win_is "of('$main_title')[0]['maximized']" 0; }
minimised() { win_is "of('$main_title')[0]['minimized']" 1; }
for combo in super+Up alt+F10; do
    shortcut "$combo"
    if maximised; then
        check false -- "$combo maximises the main window"
        js "global.get_window_actors().map(a => a.meta_window).filter(w => w.get_title() === '$main_title').forEach(w => w.unmaximize(3))" >/dev/null
    else
        check true -- "$combo does not maximise the main window"
    fi
done
shortcut super+h
if minimised; then was_minimised=1; else was_minimised=0; fi
js "global.get_window_actors().map(a => a.meta_window).filter(w => w.get_title() === '$main_title').forEach(w => w.unminimize())" >/dev/null
give_keyboard "$main_title"
figure "Super+H minimises the main window: $was_minimised (the shell's minimise action: $can_min)"
if [ "$backend" = xwayland ]; then
    # X11 lets a program refuse minimising (its Motif hints); Wayland, as
    # mutter 43 speaks it, has no such request, so natively it is a figure.
    check test "$can_min" = 0 -a "$was_minimised" = 0 -- "the main window cannot be minimised through XWayland"
fi

end_game

# The result window, with the lesson clock ten times as fast: it opens over
# the game, modal; the main window, asked for the keyboard, does not take
# Alt+G, N (Start over, which would zero the counts) while it is open.
start_game "$shared/game/vorantel-quick-clock" quick-clock
keys_until "state_is 'start_enabled == 0 and prompt != \"\"'" "Space to start a lesson" "$main_title" -- space ||
    fail "Space started no lesson"
keys q
game_shows "'レッスン結果' in windows" "$deadline"
if dialog レッスン結果 "The lesson's end: the result window"; then
    centred レッスン結果 "the result window"
    modal_closes レッスン結果 "the result window" Return key_count -- alt+g n || fail "Enter (OK) did not close the result window"
fi
end_game

end_client
finish_checks
echo "gnome $mode scale $scale fractional $fractional: ok"

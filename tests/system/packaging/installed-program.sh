#!/usr/bin/env bash
# An installation into any prefix is complete and self-consistent: exactly the
# expected files, valid desktop entry and metainfo naming an icon that is
# there, and an installed program that opens its window with the icon and a
# help window on Show help, and writes nothing into its home folder; with
# --reads-help, that help window must have read the help file installed in
# that prefix.
#   installed-program.sh [--reads-help] <build dir> <app id> <icon sizes...>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/layout.sh"
. "$here/session.sh"

reads_help=false
if [ "${1:-}" = --reads-help ]; then
    reads_help=true
    shift
fi
build=$1 id=$2
shift 2
sizes=("$@")

for tool in cmake Xvfb xdotool xprop inotifywait desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps test)"
done

new_work_dir installed

# A prefix with a space and Japanese in it: nothing may depend on a tidy path.
prefix="$work/prefix ゲーム"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }

echo "--- layout"
actual=$(cd "$prefix" && find . -type f -printf '%P\n' | LC_ALL=C sort)
expected=$(expected_layout "$id" "${sizes[@]}")
[ "$actual" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$actual") || true)"
[ -x "$prefix/bin/vorantel" ] || fail "bin/vorantel is not executable"
for size in "${sizes[@]}"; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ "$(png_size "$png")" = "${size}x${size}" ] || fail "$png is $(png_size "$png"), not ${size}x${size}"
done

echo "--- desktop entry and metainfo"
desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
validate_desktop_files "$desktop" "$metainfo"
[ "$(desktop_key "$desktop" Icon)" = "$id" ] || fail "Icon= is not the application id"
[ -x "$prefix/bin/$(desktop_key "$desktop" Exec)" ] || fail "Exec= names no installed program"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
    || fail "the metainfo does not launch $id.desktop"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo id is not $id"

echo "--- the installed program"
start_session "$work"

# Any opening of the help file in the prefix is seen here.
if $reads_help; then
    inotifywait -m -e open --format '%f' "$prefix/share/vorantel" >"$work/opened" 2>"$work/inotify.log" &
    pids+=($!)
    for _ in $(seq 100); do grep -q 'Watches established' "$work/inotify.log" && break; sleep 0.2; done
    grep -q 'Watches established' "$work/inotify.log" || fail "inotifywait did not start"
fi

"$prefix/bin/vorantel" >"$work/program.log" 2>&1 &
program=$!
pids+=("$program")

main=$(wait_for_window "$program" "Vorantel Ver. 1.0" 60 "$work/program.log") || fail "no main window within 60 s"
wm_class=$(xprop -id "$main" WM_CLASS)
[[ $wm_class == *"\"$(desktop_key "$desktop" StartupWMClass)\"" ]] \
    || fail "the window's $wm_class does not match StartupWMClass"
# The shells' own app-id properties name the desktop entry, as Wayland's app id does.
for property in _GTK_APPLICATION_ID _KDE_NET_WM_DESKTOP_FILE; do
    named=$(xprop -id "$main" "$property")
    [ "$named" = "$property(UTF8_STRING) = \"$id\"" ] || fail "the window's $property is '$named', not the entry's id $id"
done
icons=$(xprop -id "$main" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u | tr '\n' ' ')
[ "$icons" = "Icon (16 x 16) Icon (32 x 32) " ] || fail "window icons: '$icons'"

# Help menu (Alt+H), then, once it is open, its Show help item (H).
help=
for _ in 1 2 3; do
    timeout 20 xdotool windowfocus --sync "$main" || true
    windows=$(visible_windows "$program")
    xdotool key --clearmodifiers alt+h
    wait_for_popup "$program" "$windows" 10 || continue
    xdotool key --clearmodifiers h
    if help=$(wait_for_window "$program" "Vorantel ヘルプ" 30 "$work/program.log"); then break; fi
done
[ -n "$help" ] || fail "Show help opened no help window"
if $reads_help; then
    for _ in $(seq 60); do grep -qx 'vorantel.chm' "$work/opened" && break; sleep 0.5; done
    grep -qx 'vorantel.chm' "$work/opened" \
        || fail "the help window did not read $prefix/share/vorantel/vorantel.chm"
fi
kill -0 "$program" 2>/dev/null || fail "the program ended after Show help"
# The game keeps no settings: nothing of its own appears in the home folder
# (fontconfig may cache fonts there when the system cache is stale).
written=$(cd "$work/home" && find . -mindepth 1 ! -path ./.cache ! -path './.cache/fontconfig*')
[ -z "$written" ] || fail "the program wrote into its home folder: $written"
echo "PASS: installed into '$prefix', started with its icon, opened its help window$($reads_help && echo ' and read the installed help file')"

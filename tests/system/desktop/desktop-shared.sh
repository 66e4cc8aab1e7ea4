#!/usr/bin/env bash
# The folder of programs, scripts and data every desktop test hands the
# player (see desktop-lib.sh), set up once per run as the ctest fixture
# "desktop_shared" and removed at its end:
#   desktop-shared.sh setup PATH-FILE PROGRAM QUICK-CLOCK KEYBOARD IME-CONTROL DESKTOP-ENTRY HICOLOR-DIR
#   desktop-shared.sh cleanup PATH-FILE
# PATH-FILE, in the build folder, holds the folder's path for the tests. The
# folder is beside it where the player can read the build folder, else (a
# build under root's own home, as in a CI clone) a temporary folder of its
# own outside it.
set -euo pipefail

# shared_setup FOLDER PROGRAM QUICK-CLOCK KEYBOARD IME-CONTROL DESKTOP-ENTRY HICOLOR-DIR
shared_setup() {
    local folder=$1 program=$2 quick=$3 keyboard=$4 control=$5 entry=$6 icons=$7 name value
    local source_support
    source_support="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/../../support/desktop"
    mkdir -p "$folder"/{game,bin,support,data/applications,data/icons,sanitizer}
    # The game as the package installs it: a program named vorantel (GNOME
    # Shell matches a window to a desktop entry partly by the program's
    # name), its help file beside it.
    cp "$program" "$folder/game/vorantel"
    cp "$quick" "$folder/game/vorantel-quick-clock"
    if [ -f "$(dirname "$program")/vorantel.chm" ]; then cp "$(dirname "$program")/vorantel.chm" "$folder/game/"; fi
    cp "$keyboard" "$folder/bin/vorantel-virtual-keyboard"
    cp "$control" "$folder/bin/vorantel-ime-control"
    # /usr/bin/kwin_wayland carries a file capability (cap_sys_resource)
    # that a container may refuse to grant at exec; a plain copy runs
    # without it.
    if command -v kwin_wayland >/dev/null; then cp "$(command -v kwin_wayland)" "$folder/bin/kwin_wayland"; fi
    cp "$source_support"/*.py "$folder/support/"
    cp "$entry" "$folder/data/applications/"
    cp -r "$icons" "$folder/data/icons/hicolor"
    # A suppressions file the player could not read (under root's home)
    # would stop the sanitizer build's game at its start.
    for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
        value=${!name:-}
        if [[ $value =~ suppressions=([^:]+) ]]; then cp "${BASH_REMATCH[1]}" "$folder/sanitizer/$name.supp"; fi
    done
    chmod -R a+rX "$folder"
}

# player_can_read FOLDER: whether the account the tests run the game as
# ("nobody" under root) can reach and read the folder.
player_can_read() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups test -r "$1" -a -x "$1"
    else
        test -r "$1" -a -x "$1"
    fi
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    command=$1 path_file=$2
    # The folder an earlier run left, should it have been cut short.
    if [ -s "$path_file" ]; then
        old=$(cat "$path_file")
        case $old in */desktop-shared | "${TMPDIR:-/tmp}"/vorantel-desktop-shared.*) rm -rf "$old" ;; esac
        rm -f "$path_file"
    fi
    case $command in
        setup)
            shift 2
            build_folder=$(dirname "$path_file")
            if player_can_read "$build_folder"; then
                folder="$build_folder/desktop-shared"
                mkdir -p "$folder"
            else
                folder=$(mktemp -d "${TMPDIR:-/tmp}/vorantel-desktop-shared.XXXXXX")
            fi
            chmod 755 "$folder"
            shared_setup "$folder" "$@"
            player_can_read "$folder/game" || { echo "the player cannot read $folder" >&2; exit 1; }
            echo "$folder" >"$path_file"
            echo "the desktop tests' shared folder: $folder"
            ;;
        cleanup) ;;
        *) echo "usage: $0 setup|cleanup PATH-FILE ..." >&2; exit 2 ;;
    esac
fi

# A private desktop session for the real program, sourced by the tests that
# start it: a scratch folder, an X server on a free display, runtime and home
# folders of its own, no session bus (Qt's accessibility bridge would wait on a
# stalled one without a time limit) and a sound server address that leads
# nowhere, so the cues stay silent. Needs fail() from the caller.

# new_work_dir <name>: sets work to a fresh scratch folder and pids to none;
# when the script exits, every process in pids is ended and the folder goes.
new_work_dir() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/vorantel-$1.XXXXXX")
    pids=()
    trap end_session EXIT
}

end_session() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}

#   start_session <work dir>
start_session() {
    local work=$1
    mkdir -m 700 "$work/runtime" "$work/home"
    exec 3>"$work/display"
    # -noreset: without it the server resets when its last client leaves, and
    # a program that connects during that reset (the first xdotool query can
    # come and go before a loaded machine has the game connected) is turned
    # away with "could not connect to display".
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    exec 3>&-
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.2; done
    [ -s "$work/display" ] || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
    export DISPLAY=":$(head -n 1 "$work/display")" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
    export PULSE_SERVER="unix:$work/runtime/no-sound-server" QT_QPA_PLATFORM=xcb
    export DBUS_SESSION_BUS_ADDRESS=disabled:
    # The XDG folders default to the private home: the player's records
    # among them ($HOME/.local/share/vorantel).
    unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME WAYLAND_DISPLAY
}

# wait_for_window <pid> <title> <seconds> <log>: prints the id of the visible
# window of that title that process <pid> opens; fails if the process ends.
wait_for_window() {
    local pid=$1 title=$2 seconds=$3 log=$4 window
    for _ in $(seq $((seconds * 2))); do
        kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; fail "the program ended"; }
        for window in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
            if [ "$(xdotool getwindowname "$window")" = "$title" ]; then
                echo "$window"
                return 0
            fi
        done
        sleep 0.5
    done
    return 1
}

# wait_for_popup <pid> <visible windows before> <seconds>: waits until process
# <pid> shows one more window than before (a menu that has opened).
wait_for_popup() {
    local pid=$1 before=$2 seconds=$3
    for _ in $(seq $((seconds * 10))); do
        [ "$(visible_windows "$pid")" -gt "$before" ] && return 0
        sleep 0.1
    done
    return 1
}

# visible_windows <pid>: how many mapped windows process <pid> has.
visible_windows() {
    xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l
}

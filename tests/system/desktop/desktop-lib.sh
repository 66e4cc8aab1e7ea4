# Shared by the desktop tests (sourced): an unprivileged player with a home
# and runtime folder of its own in a temporary folder, its own session bus,
# the game's state read from its accessibility tree, the steps every desktop
# plays with the game (its start and end, the menus, a lesson, the next key,
# the dialogs' places) and a clean-up that ends every process the test
# started, even when a check fails.
#
# Each desktop's script supplies what its shell does its own way:
#   shell_windows_json    the shell's windows as a JSON list of objects, each
#                         with at least title, focused (bool) and whatever
#                         else the script's own checks read
#   shell_activate TITLE  asks the shell to give that window the keyboard
#   shell_screenshot FILE ARGS...  a screenshot into FILE (PNG)
#   game_backend          what the game's main window runs on: "native"
#                         (Wayland) or, through X, "xwayland" (or "x11")
# and starts its client of keys (start_client), which answers "key
# COMBO..." and "text TEXT" lines, or defines keys and type_chars itself.
#
# Input-method servers refuse to run as root (Mozc's server exits) and so
# does sway: as root the test runs them, and the game, as the account
# "nobody"; as any other user it runs them as that user.

fail() {
    echo "FAIL: $*" >&2
    local log
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- ${log##*/}" >&2; tail -n 25 "$log" >&2; }
    done
    exit 1
}
figure() { echo "[ figures  ] $*"; }
# A step the harness took again because the desktop was not yet where the
# step needs it (a key sent before the window could take it, a screenshot
# of a screen still changing): counted by their mark.
retry() { echo "[ RETRY    ] $*"; }
retake() { echo "[ RETAKE   ] $*"; }
# check CONDITION-COMMAND... -- MESSAGE: a check that lets the test go on
# when it fails, so one run shows every check that fails; the test fails at
# its end (finish_checks). (The message follows the last "--".)
failed_checks=()
check() {
    local cond=() last=0 i
    for ((i = 1; i <= $#; i++)); do [ "${!i}" = -- ] && last=$i; done
    for ((i = 1; i < last; i++)); do cond+=("${!i}"); done
    shift "$last"
    if "${cond[@]}"; then
        echo "ok: $*"
    else
        echo "CHECK FAILED: $*" >&2
        failed_checks+=("$*")
    fi
}
finish_checks() {
    if [ ${#failed_checks[@]} -gt 0 ]; then
        printf 'failed: %s\n' "${failed_checks[@]}" >&2
        fail "${#failed_checks[@]} check(s) failed"
    fi
}

# How long a state may take to come. What takes a second on an idle machine
# (a window mapped, a menu up, a key judged) may take many on two busy cores
# with a compositor drawing in software beside the game; a deadline is only
# reached when the state never comes, so it is generous. Servers starting
# (a compositor, the shell with its XWayland) get longer.
deadline=90
start_deadline=180
# How long a key the game was never sent is waited for before it is sent
# again (see keys_until): long enough that the shell has long dispatched it.
resend_after=20

# wait_for SECONDS WHAT COMMAND...: runs COMMAND in this shell (so what it
# reads stays set) until it succeeds, every 0.1 s; after SECONDS without,
# says that WHAT did not come and is false. The one way the tests wait.
wait_for() {
    local limit=$1 what=$2
    shift 2
    local end=$((SECONDS + limit))
    until "$@"; do
        if [ "$SECONDS" -ge "$end" ]; then
            echo "waited $limit s in vain for: $what" >&2
            return 1
        fi
        sleep 0.1
    done
}

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/vorantel-desktop.XXXXXX")
# The run's own name: the script and its first arguments (mode, scale).
run_name="$(basename "$0" .sh)-${1:-}-${2:-}"
chmod 755 "$work"
groups_started=()

# Ends each process group the test started, then any process that still
# carries this test's marker in its environment (what a session bus or an
# input method started on its own, detached from those groups). With
# VORANTEL_DESKTOP_KEEP naming a folder, a failed test's logs and pictures
# are kept there.
cleanup() {
    local status=$? group pid
    for group in "${groups_started[@]}"; do kill -TERM -- "-$group" 2>/dev/null || true; done
    for _ in $(seq 30); do
        local alive=false
        for group in "${groups_started[@]}"; do kill -0 -- "-$group" 2>/dev/null && alive=true; done
        $alive || break
        sleep 0.1
    done
    for group in "${groups_started[@]}"; do kill -KILL -- "-$group" 2>/dev/null || true; done
    for pid in $(grep -lz "^VORANTEL_DESKTOP_TEST=$work\$" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3); do
        [ "$pid" != $$ ] && kill -KILL "$pid" 2>/dev/null || true
    done
    if [ -n "${VORANTEL_DESKTOP_KEEP:-}" ] && { [ "$status" != 0 ] || [ -n "${VORANTEL_DESKTOP_KEEP_ALL:-}" ]; }; then
        local kept="$VORANTEL_DESKTOP_KEEP/${run_name//\//_}-${work##*.}"
        mkdir -p "$kept"
        (cd "$work" && find . \( -path ./runtime -o -path ./home/.cache \) -prune -o -type f \
            \( -name '*.log' -o -name '*.png' -o -name '*.json' -o -name '*.txt' \) -print0 |
            xargs -0r cp --parents -t "$kept") 2>/dev/null || true
        echo "kept the logs and pictures in $kept"
    fi
    [ -n "${keep_work:-}" ] && { echo "kept $work"; return; }
    rm -rf "$work"
}
trap cleanup EXIT

if [ "$(id -u)" -eq 0 ]; then
    player=nobody
    player_group=$(id -gn nobody)
    as_player=(setpriv --reuid=nobody --regid="$player_group" --clear-groups)
else
    player=$(id -un)
    as_player=()
fi

home="$work/home" runtime="$work/runtime"
mkdir -p "$home" "$runtime"
chmod 700 "$home" "$runtime"
[ "$player" = nobody ] && chown -R "nobody:$player_group" "$home" "$runtime"

# The player's environment: nothing of the caller's desktop leaks in. A
# Japanese locale where the machine has one. The XDG folders are the
# player's home's, private to this test: so is the records file the game
# keeps every finished lesson in ($records_file), which no other test reads
# or writes.
lang=C.UTF-8
locale -a 2>/dev/null | grep -qix 'ja_JP.utf8' && lang=ja_JP.UTF-8
player_env=(env -i "PATH=/usr/bin:/bin" "HOME=$home" "XDG_RUNTIME_DIR=$runtime" "XDG_CONFIG_HOME=$home/.config"
            "XDG_DATA_HOME=$home/.local/share" "XDG_CACHE_HOME=$home/.cache" "LANG=$lang"
            "VORANTEL_DESKTOP_TEST=$work" "PULSE_SERVER=unix:$runtime/no-sound-server")
records_file="$home/.local/share/vorantel/records.dat"

# as_player VAR=value... -- command...: runs a command as the player.
as_player() {
    local extra=()
    while [ "$1" != -- ]; do extra+=("$1"); shift; done
    shift
    "${as_player[@]}" "${player_env[@]}" "${extra[@]}" "$@"
}

# The programs, scripts and data every desktop test hands the player, set up
# once per run by the ctest fixture "desktop_shared" (desktop-shared.sh) in
# a folder the player can read; VORANTEL_DESKTOP_SHARED names the file that
# holds its path. Run by hand, without it, a test sets the same up in its
# own folder.
#   $shared/game       the game as the package installs it: vorantel, its
#                      help file beside it, and vorantel-quick-clock
#   $shared/bin        the helper programs: our virtual keyboard, the input
#                      method's control, kwin_wayland without its file
#                      capability
#   $shared/support    the helper scripts of tests/support/desktop
#   $shared/data       the desktop entry and hicolor icons, as installed
#   $shared/sanitizer  the sanitizer's suppression files
. "$here/desktop-shared.sh"
shared=""
if [ -n "${VORANTEL_DESKTOP_SHARED:-}" ] && [ -s "$VORANTEL_DESKTOP_SHARED" ]; then
    shared=$(cat "$VORANTEL_DESKTOP_SHARED")
fi
# use_shared PROGRAM QUICK-CLOCK KEYBOARD IME-CONTROL DESKTOP-ENTRY HICOLOR-DIR:
# the shared folder of this run, or (run by hand) one of the test's own.
use_shared() {
    if [ -z "$shared" ]; then
        shared="$work/shared"
        shared_setup "$shared" "$@"
    fi
    as_player -- test -x "$shared/game/vorantel" || fail "$player cannot run $shared/game/vorantel"
}

# The sanitizer build's settings reach the game, with the suppressions read
# from the shared folder.
sanitizer_env() {
    local name value
    for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
        value=${!name:-}
        [ -n "$value" ] || continue
        if [[ $value =~ suppressions=([^:]+) ]]; then
            value=${value/suppressions=${BASH_REMATCH[1]}/suppressions=$shared/sanitizer/$name.supp}
        fi
        printf -v "$name" '%s' "$value"
        player_env+=("$name=$value")
    done
    leak_env=()
    if [ -n "${ASAN_OPTIONS:-}" ]; then
        # Whole stacks for the leaks (the toolkit's libraries keep no frame
        # pointers, so the fast unwinder stops a frame above the allocator).
        leak_env=("ASAN_OPTIONS=$ASAN_OPTIONS:abort_on_error=0:fast_unwind_on_malloc=0"
            "LSAN_OPTIONS=${LSAN_OPTIONS:-}:exitcode=23")
    fi
}

# start_group NAME VAR=value... -- command...: starts a command as the
# player in a process group of its own (ended by cleanup); its output goes
# to NAME.log; sets started_pid.
start_group() {
    local name=$1
    shift
    local args=() arg
    for arg in "$@"; do [ "$arg" = -- ] || args+=("$arg"); done
    if [ -n "${client_in:-}" ]; then
        # (Without the ends of the client's pipes: the client must see its
        # input end when this shell closes it.)
        setsid "${as_player[@]}" "${player_env[@]}" "${args[@]}" >"$work/$name.log" 2>&1 </dev/null \
            {client_in}>&- {client_out}<&- &
    else
        setsid "${as_player[@]}" "${player_env[@]}" "${args[@]}" >"$work/$name.log" 2>&1 </dev/null &
    fi
    started_pid=$!
    groups_started+=("$started_pid")
}

# The player's own session bus: input methods, the accessibility bus, dconf.
start_session_bus() {
    start_group session-bus -- dbus-daemon --session --nofork --address="unix:path=$runtime/bus"
    wait_for "$start_deadline" "the session bus" test -S "$runtime/bus" || fail "the session bus did not start"
    player_env+=("DBUS_SESSION_BUS_ADDRESS=unix:path=$runtime/bus")
}

# start_client -- COMMAND...: the player's client of the desktop (our
# virtual keyboard, or the GNOME shell's client), which prints "ready", then
# reads one command a line and answers one line ("ok ..." or why not); it
# stays connected for the whole test, through two named pipes this shell
# holds open (its subshells share them).
start_client() {
    shift
    mkfifo "$work/client-in" "$work/client-out"
    chmod 666 "$work/client-in" "$work/client-out"
    setsid "${as_player[@]}" "${player_env[@]}" "$@" <"$work/client-in" >"$work/client-out" 2>"$work/client.log" &
    client_pid=$!
    groups_started+=("$client_pid")
    exec {client_in}>"$work/client-in" {client_out}<"$work/client-out"
    local reply
    read -r -t "$start_deadline" reply <&"$client_out" && [ "$reply" = ready ] || fail "the desktop's client ($1) did not start"
}
# client LINE: sends the line and prints the answer after "ok ".
client() {
    echo "$*" >&"$client_in"
    local answer
    read -r -t "$deadline" answer <&"$client_out" || fail "the desktop's client did not answer '$*'"
    [ "${answer:0:2}" = ok ] || fail "the desktop's client could not '$*': $answer"
    printf '%s' "${answer:3}"
}
keys() { client key "$@" >/dev/null; } # COMBO...: taps them; back once the shell has them
type_chars() { client text "$1" >/dev/null; } # TEXT
# end_client: closes the client's input; it must leave by itself, cleanly.
end_client() {
    exec {client_in}>&-
    wait_for "$deadline" "the desktop's client to leave" bash -c "! kill -0 $client_pid 2>/dev/null" ||
        fail "the desktop's client did not leave"
    local status=0
    wait "$client_pid" || status=$?
    check test "$status" = 0 -- "the desktop's client left with status $status"
}

# The game's environment on top of the player's: the toolkit publishes its
# accessibility tree on the session bus without waiting for a screen reader.
game_env=("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1")
# What the game is sent, in its log: natively the toolkit's Wayland events,
# through X its X events. Read to tell a key the shell never passed on from
# one the game was sent (keys_until) and when a menu is up (menu_up).
game_env+=("WAYLAND_DEBUG=client" "QT_LOGGING_RULES=qt.qpa.events=true")

# state_is [CONDITION]: one reading of the game's state (of $game) as shell
# variables (prompt, total, correct, misses, message, windows,
# start_enabled, window_sizes, modal_windows, options...); true when the
# condition holds. Its reason, when the game is not readable, in
# state-reader.err.
state_is() {
    local out status=0
    out=$(as_player -- /usr/bin/python3 "$shared/support/game-state.py" "$game" "${1:-True}" 0 \
        2>"$work/state-reader.err") || status=$?
    [ -n "$out" ] && eval "$out"
    return $status
}
# game_shows CONDITION [SECONDS]: waits for the game's state to meet the
# condition; fails the test when it never does.
game_shows() {
    wait_for "${2:-$deadline}" "the game to show $1" state_is "$1" ||
        fail "the game never showed: $1 ($(cat "$work/state-reader.err"))"
}
# read_state: the game's state now.
read_state() { state_is || fail "the game's state could not be read ($(cat "$work/state-reader.err"))"; }

# The shell's windows, as a Python expression over them: views (the list
# shell_windows_json gives) and of(TITLE) (those with that title).
win() {
    shell_windows_json >"$work/windows.json" || return 1
    /usr/bin/python3 -c '
import json, sys
views = json.load(open(sys.argv[2]))
result = eval(sys.argv[1], {"views": views, "of": lambda title: [v for v in views if v["title"] == title]})
print(result if not isinstance(result, bool) else int(result))' "$1" "$work/windows.json"
}
win_is() { [ "$(win "$1")" = "$2" ]; } # EXPRESSION VALUE
shown() { win_is "len(of('$1'))" 1; } # TITLE
gone() { win_is "len(of('$1'))" 0; } # TITLE
focused() { win_is "int(any(v['focused'] for v in of('$1')))" 1; } # TITLE
main_title='Vorantel Ver. 1.0'

# give_keyboard TITLE: asks the shell to give that window the keyboard, as a
# click on it would, and waits until the shell says it has it; asks again
# where it does not come to. The one way a test hands a window the keys.
give_keyboard() {
    local attempt
    for attempt in 1 2 3 4 5; do
        shell_activate "$1"
        wait_for "$resend_after" "the shell to give '$1' the keyboard" focused "$1" && return 0
        retry "give_keyboard: the shell did not give '$1' the keyboard (attempt $attempt): asked again"
    done
    fail "the shell never gave '$1' the keyboard (windows: $(win "[(v['title'], v['focused']) for v in views]"))"
}

# key_presses: how many key presses the game has been sent so far.
key_presses() {
    if [ "$backend" = native ]; then
        grep -c 'wl_keyboard@[0-9]*\.key([0-9]*, [0-9]*, [0-9]*, 1)' "$game_log" || true
    else
        grep -c 'XCB_KEY_PRESS' "$game_log" || true
    fi
}
# send_until STATE WHAT TITLE -- COMMAND...: with window TITLE given the
# keyboard (none when "-"), runs COMMAND (keys, type_chars or the test's
# own sequence of them) and waits for STATE (a command line, evaluated) to
# come. Keys the shell never passed to the game (after a while none of them
# is in the game's log: they came before the window could take them) are
# sent again, at most twice; once the game was sent any of them, none is
# sent again: then the state must come by the deadline.
send_until() {
    local state=$1 what=$2 target=$3 attempt before
    shift 4
    for attempt in 1 2 3; do
        [ "$target" = - ] || give_keyboard "$target"
        before=$(key_presses)
        "$@"
        wait_for "$resend_after" "$what" eval "$state" && return 0
        if [ "$(key_presses)" -gt "$before" ]; then
            wait_for "$deadline" "$what" eval "$state"
            return
        fi
        retry "send_until: $what: the game was never sent the keys of '$*' (attempt $attempt): sent again"
    done
    return 1
}
keys_until() { # STATE WHAT TITLE -- COMBO...
    local state=$1 what=$2 target=$3
    shift 4
    send_until "$state" "$what" "$target" -- keys "$@"
}
text_until() { send_until "$1" "$2" "$3" -- type_chars "$4"; } # STATE WHAT TITLE TEXT

# The game's menus: natively, the popups the compositor has configured so
# far (keys stay with the main window's surface and the toolkit hands them
# to the menu once it has taken the configure event that comes before
# them), and those open now; through X, the game's override-redirect
# windows X shows now (its menus; its other windows are the shell's).
menus_shown() {
    if [ "$backend" = native ]; then
        grep -c 'xdg_popup@[0-9]*\.configure(' "$game_log" || true
    else
        menus_open
    fi
}
menus_open() {
    if [ "$backend" = native ]; then
        echo $(($(grep -c 'get_popup(new id xdg_popup' "$game_log" || true) - $(grep -c 'xdg_popup@[0-9]*\.destroy()' "$game_log" || true)))
    else
        local id n=0
        for id in $(as_player -- xdotool search --onlyvisible --classname "^$game_instance\$" 2>/dev/null || true); do
            as_player -- xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && n=$((n + 1))
        done
        echo "$n"
    fi
}
menus_above() { [ "$(menus_shown)" -gt "$1" ]; }
# choose MENU-KEY ITEM-KEY TITLE: Alt+MENU-KEY on the main window, then,
# once the menu is up, ITEM-KEY; true once the shell shows window TITLE.
choose() {
    local before
    before=$(menus_shown)
    keys_until "menus_above $before" "Alt+$1 to open its menu" "$main_title" -- "alt+$1" || return 1
    keys_until "shown '$3'" "$2 in the menu of Alt+$1 to open '$3'" - -- "$2"
}

# game_round_trip: the game has handled everything it was sent before:
# keys sent now, which arrive after all of it, open its version window
# (Alt+H, A), and Esc closes it again, leaving the main window as it was.
game_round_trip() {
    choose h a バージョン情報 || fail "Alt+H, A opened no version window"
    keys_until "gone バージョン情報" "Esc to close the version window" バージョン情報 -- Escape ||
        fail "Esc did not close the version window"
    give_keyboard "$main_title"
}

# start_game PROGRAM NAME: starts the game (as the player, log NAME.log);
# once it shows its main window ready for a lesson and the shell shows it
# with the keyboard, game_backend (the script's) names its backend.
start_game() {
    start_group "$2" "${platform[@]}" "${game_env[@]}" -- "$1"
    game=$started_pid game_log="$work/$2.log"
    game_shows 'start_enabled == 1' "$start_deadline"
    wait_for "$deadline" "the shell to show the main window" shown "$main_title" ||
        fail "the shell shows no main window (windows: $(win "[v['title'] for v in views]"))"
    backend=$(game_backend)
    game_instance=""
    if [ "$backend" = xwayland ]; then
        local xid
        xid=$(as_player -- xdotool search --name "^${main_title//./\\.}\$" 2>/dev/null | head -1 || true)
        game_instance=$(as_player -- xprop -id "$xid" WM_CLASS 2>/dev/null | sed -n 's/^[^"]*"\([^"]*\)".*/\1/p')
        [ -n "$game_instance" ] || fail "the main window's X11 class could not be read"
    fi
    give_keyboard "$main_title"
}
game_ended() { ! kill -0 "$game" 2>/dev/null; }
# end_game: Alt+G, E, then Enter for Yes, the default: the game ends with
# status 0 (or what exit_status_ok allows). A result window the lesson's
# clock opened is closed first.
end_game() {
    if state_is "'レッスン結果' in windows"; then
        keys_until "gone 'レッスン結果'" "Enter (OK) to close the result window" 'レッスン結果' -- Return ||
            fail "the result window did not close on Enter"
    fi
    if choose g e Vorantel; then
        keys_until game_ended "the game to end on Yes" Vorantel -- Return || fail "the game did not end on Yes"
    else
        check false -- "Alt+G, E asks whether to quit"
        kill -TERM "$game" 2>/dev/null || true
        wait_for "$deadline" "the game to end" game_ended || fail "the game did not end"
    fi
    local status=0
    wait "$game" || status=$?
    check exit_status_ok "$status" "$game_log" -- "the game ended with status $status"
}

# Under LeakSanitizer the toolkit's Wayland plugin leaves its Wayland objects
# (libwayland-client's proxies), a buffer of a plugin it has unloaded and,
# on mutter, the xdg-activation token request it made, and the buffers Mesa's
# EGL driver made when the plugin set up its EGL buffers, at exit. Natively the
# game's leak report then ends it with status 23 instead of an abort, and the
# report is read: exit_status_ok STATUS LOG: status 0, or (sanitizer build,
# natively) a leak report whose every direct leak was allocated by those: in
# libwayland-client or a plugin no longer loaded (<unknown module>) right
# above the allocator, or within the toolkit's xdg-activation or EGL set-up
# (Mesa's driver is unloaded by then: its frames read <unknown module>, or,
# once the address was taken again, another library's). An
# indirect leak is a block reachable only from other leaked blocks, so with
# every direct leak the toolkit's, it is the toolkit's too (on a loaded host
# the activation request still open at exit left its QObject and private
# parts, allocated in QtCore, beside the request itself).
# (leak_env is set by sanitizer_env, from the settings it has pointed at
# the shared folder's suppressions.)
exit_status_ok() {
    [ "$1" = 0 ] && return 0
    [ "$1" = 23 ] && [ "$backend" = native ] && [ -n "${ASAN_OPTIONS:-}" ] || return 1
    local leaks others
    leaks=$(grep -cE '^(Direct|Indirect) leak' "$2" || true)
    others=$(awk '/^Indirect leak/ { leak = 0; next }
                  /^Direct leak/ { leak = 1; ours = 0; next }
                  leak && /^ +#1 / && /libwayland-client\.so|<unknown module>/ { ours = 1 }
                  leak && /^ +#[1-4] / && /QWaylandXdgActivationV1/ { ours = 1 }
                  leak && /^ +#[0-9]+ / && /QWaylandEglClientBufferIntegration::initialize/ { ours = 1 }
                  leak && /^$/ { if (!ours) n++; leak = 0 }
                  END { print n + 0 }' "$2")
    figure "LeakSanitizer's report at exit: $leaks leaks, $others direct ones not the toolkit's Wayland leftovers"
    [ "$leaks" -gt 0 ] && [ "$others" = 0 ]
}

# expected_after PROMPT KEYS: what judging KEYS one by one against PROMPT
# gives, as "correct misses rest" (a match takes the first character off).
expected_after() {
    local prompt=$1 keys=$2 correct=0 misses=0 i
    for ((i = 0; i < ${#keys}; i++)); do
        if [ -n "$prompt" ] && [ "${keys:i:1}" = "${prompt:0:1}" ]; then
            prompt=${prompt:1}
            correct=$((correct + 1))
        else
            misses=$((misses + 1))
        fi
    done
    echo "$correct $misses"
}

# next_key_judged WHAT: the prompt's next character, typed at the main
# window, is judged now.
next_key_judged() {
    read_state
    local first=${prompt:0:1} before=$correct
    if text_until "state_is 'correct == $((before + 1))'" "the next key '$first' judged $1" "$main_title" "$first"; then
        check true -- "$1: the next key '$first' is judged"
    else
        check false -- "$1: the next key '$first' was not judged (correct stays $before)"
    fi
}

# play_lesson [WHAT]: Space starts a lesson; the letters the prompt starts with
# (all but its last character, so the prompt stays) are judged correct, and
# q and Q are judged, as misses where the prompt does not go on with them.
play_lesson() {
    keys_until "state_is 'start_enabled == 0 and prompt != \"\"'" "Space to start a lesson" "$main_title" -- space ||
        fail "Space started no lesson"
    check true -- "Space starts a lesson${1:+ $1} (prompt '$prompt')"
    letters=$(grep -o '^[a-z]*' <<<"${prompt:0:$((${#prompt} - 1))}" | head -c 6 || true)
    [ -n "$letters" ] || letters=${prompt:0:1}
    text_until "state_is 'total == ${#letters}'" "the keys '$letters' judged" - "$letters" || true
    check test "$total" = "${#letters}" -a "$correct" = "${#letters}" -a "$misses" = 0 -- \
        "the keys '$letters' are judged correct ($total keys, $correct correct, $misses misses)"
    local m
    read -r _ m <<<"$(expected_after "$prompt" qQ)"
    keys_until "state_is 'total == ${#letters} + 2'" "q and Q judged" - -- q Q || true
    check test "$total" = $((${#letters} + 2)) -a "$misses" = "$m" -- \
        "q and Q are judged, $m of them as misses ($total keys, $misses misses)"
}

# not_counted WHAT COMBO...: keys that type no character are not counted.
# After them, the prompt's next character: keys arrive in order, so once it
# is judged the keys before it have been handled.
not_counted() {
    local what=$1
    shift
    read_state
    local first=${prompt:0:1} before_total=$total before_correct=$correct before_misses=$misses
    keys_then_text() { keys "$@"; type_chars "$first"; }
    if send_until "state_is 'correct == $before_correct + 1'" "'$first' judged after $what" "$main_title" -- \
        keys_then_text "$@"; then
        check test "$total" = $((before_total + 1)) -a "$misses" = "$before_misses" -- \
            "$what: not counted (then '$first': keys $before_total -> $total, misses $before_misses -> $misses)"
    else
        check false -- "$what: the prompt's next character '$first' typed after them was not judged" \
            "(keys $before_total -> $total, correct $before_correct -> $correct)"
    fi
}

# modal_closes TITLE WHAT CLOSE-KEY MARK -- KEY...: the dialog TITLE is
# modal: the main window, asked for the keyboard, takes none of the KEYs
# while it is open; then CLOSE-KEY, sent to the dialog, closes it. MARK is
# the test's own mark of a key taken (a command whose output would change:
# the game's counts, its menus shown). Whether a key did nothing cannot be
# waited for: the key that closes the dialog comes after them, and keys
# arrive in order, so once the dialog is gone the keys before have been
# handled, and the mark tells whether any of them acted.
modal_closes() {
    local title=$1 what=$2 close=$3 mark=$4 before after
    shift 5
    before=$($mark)
    shell_activate "$main_title"
    figure "$what open, the main window asked for the keyboard: the shell gives it to '$(win "','.join(v['title'] for v in views if v['focused'])")'"
    keys "$@"
    check shown "$title" -- "$what is still open after $*"
    if keys_until "gone '$title'" "$close to close $what" "$title" -- "$close"; then
        after=$($mark)
        check true -- "$close closes $what"
        check test "$after" = "$before" -- "with $what open the main window takes no keys ($*: $before -> $after)"
        return 0
    fi
    check false -- "$close closes $what (the main window's mark $before -> $($mark))"
    return 1
}

# still_shot NAME CROP ARGS...: a screenshot (shell_screenshot FILE ARGS...)
# into $work/NAME.png taken once the picture is still: shots are taken until
# two in a row are alike, pixel for pixel, in CROP (WxH+X+Y in the picture's
# pixels, or "all"), the deadline at most. A window being drawn, moved or
# animated by the shell gives unlike shots; those are kept beside it
# (NAME.unlike-N-a.png and -b.png) and each retake is told.
still_shot() {
    local name=$1 crop=$2 n=1 difference region=""
    shift 2
    [ "$crop" = all ] || region="[$crop]"
    local end=$((SECONDS + deadline)) previous="$work/$name.shot-0.png" current
    shell_screenshot "$previous" "$@"
    while :; do
        current="$work/$name.shot-$n.png"
        shell_screenshot "$current" "$@"
        difference=$(compare -metric AE "$previous$region" "$current$region" null: 2>&1 || true)
        [ "$difference" = 0 ] && break
        retake "still_shot: $name: screenshot $n unlike the one before in $crop ($difference pixels): taken again"
        mv "$previous" "$work/$name.unlike-$n-a.png"
        cp "$current" "$work/$name.unlike-$n-b.png"
        [ "$SECONDS" -lt "$end" ] || fail "the screen never kept still for $name"
        previous=$current
        n=$((n + 1))
    done
    mv "$current" "$work/$name.png"
    rm -f "$previous"
    chmod a+r "$work/$name.png"
}
measure() { as_player -- /usr/bin/python3 "$shared/support/picture-measures.py" "$@"; }

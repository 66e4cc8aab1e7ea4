# Shared by the desktop tests (sourced): an unprivileged player with a home
# and runtime folder of its own in a temporary folder, its own session bus,
# the game's state read from its accessibility tree, and a clean-up that
# ends every process the test started, even when a check fails.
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
# check CONDITION-COMMAND... -- MESSAGE: a check that lets the test go on
# when it fails, so one run shows every check that fails; the test fails at
# its end (finish_checks).
failed_checks=()
check() {
    local cond=()
    while [ "$1" != -- ]; do cond+=("$1"); shift; done
    shift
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

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
game_state_reader="$here/../../support/desktop/game-state.py"

work=$(mktemp -d "${TMPDIR:-/tmp}/vorantel-desktop.XXXXXX")
chmod 755 "$work"
groups_started=()

# Ends each process group the test started, then any process that still
# carries this test's marker in its environment (what a session bus or an
# input method started on its own, detached from those groups).
cleanup() {
    local group pid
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
# Japanese locale where the machine has one.
lang=C.UTF-8
locale -a 2>/dev/null | grep -qix 'ja_JP.utf8' && lang=ja_JP.UTF-8
player_env=(env -i "PATH=/usr/bin:/bin" "HOME=$home" "XDG_RUNTIME_DIR=$runtime" "XDG_CONFIG_HOME=$home/.config"
            "XDG_DATA_HOME=$home/.local/share" "XDG_CACHE_HOME=$home/.cache" "LANG=$lang"
            "VORANTEL_DESKTOP_TEST=$work" "PULSE_SERVER=unix:$runtime/no-sound-server")
# The sanitizer build's settings reach the game; a suppressions file the
# player could not read (under root's home) is copied where it can, or the
# sanitizer would stop the game at its start.
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    value=${!name:-}
    [ -n "$value" ] || continue
    if [[ $value =~ suppressions=([^:]+) ]]; then
        cp "${BASH_REMATCH[1]}" "$work/$name.supp" && chmod a+r "$work/$name.supp"
        value=${value/suppressions=${BASH_REMATCH[1]}/suppressions=$work/$name.supp}
    fi
    printf -v "$name" '%s' "$value"
    player_env+=("$name=$value")
done

# as_player VAR=value... -- command...: runs a command as the player.
as_player() {
    local extra=()
    while [ "$1" != -- ]; do extra+=("$1"); shift; done
    shift
    "${as_player[@]}" "${player_env[@]}" "${extra[@]}" "$@"
}

# start_group NAME VAR=value... -- command...: starts a command as the
# player in a process group of its own (ended by cleanup); its output goes
# to NAME.log; sets started_pid.
start_group() {
    local name=$1
    shift
    local args=() arg
    for arg in "$@"; do [ "$arg" = -- ] || args+=("$arg"); done
    setsid "${as_player[@]}" "${player_env[@]}" "${args[@]}" >"$work/$name.log" 2>&1 </dev/null &
    started_pid=$!
    groups_started+=("$started_pid")
}

# wait_until SECONDS COMMAND...: polls every 0.1 s until the command succeeds.
wait_until() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    until "$@"; do
        [ $SECONDS -ge $end ] && return 1
        sleep 0.1
    done
}

# player_runs VARIABLE...: each variable names a program or script the
# player must run. Where the player cannot (a build folder under root's own
# home, as in a CI clone), a copy in the test's folder stands in for it, with
# the help file the game reads beside it; the variable then names the copy.
player_runs() {
    local name path copy
    mkdir -p "$work/bin"
    chmod 755 "$work/bin"
    for name in "$@"; do
        path=${!name}
        if as_player -- test -r "$path" && { [ ! -x "$path" ] || as_player -- test -x "$path"; }; then
            continue
        fi
        copy="$work/bin/$(basename "$path")"
        cp "$path" "$copy" || fail "cannot copy $path for $player"
        chmod a+rX "$copy"
        if [ -f "$(dirname "$path")/vorantel.chm" ] && [ ! -e "$work/bin/vorantel.chm" ]; then
            cp "$(dirname "$path")/vorantel.chm" "$work/bin/vorantel.chm"
            chmod a+r "$work/bin/vorantel.chm"
        fi
        printf -v "$name" '%s' "$copy"
        as_player -- test -r "$copy" || fail "$player cannot read $copy"
    done
}

# The player's own session bus: input methods, the accessibility bus.
start_session_bus() {
    start_group session-bus -- dbus-daemon --session --nofork --address="unix:path=$runtime/bus"
    wait_until 20 test -S "$runtime/bus" || fail "the session bus did not start"
    player_env+=("DBUS_SESSION_BUS_ADDRESS=unix:path=$runtime/bus")
}

# The game's environment on top of the player's: the toolkit publishes its
# accessibility tree on the session bus without waiting for a screen reader.
game_env=("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1")

# read_state PID [CONDITION [SECONDS]]: the game's state, as shell variables
# (prompt, total, correct, misses, message, windows, start_enabled...);
# fails the test when the condition does not come to hold.
read_state() {
    local out
    out=$(as_player -- /usr/bin/python3 "$game_state_reader" "$@" 2>"$work/state-reader.err") || {
        echo "$out" >&2
        fail "the game never showed: ${2:-its window} ($(cat "$work/state-reader.err"))"
    }
    eval "$out"
}

# state_holds CONDITION SECONDS: whether the game's state (of $game) comes
# to meet the condition in time; the state read last is kept either way.
state_holds() {
    local out status=0
    out=$(as_player -- /usr/bin/python3 "$game_state_reader" "$game" "$1" "$2" 2>/dev/null) || status=$?
    eval "$out"
    return $status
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

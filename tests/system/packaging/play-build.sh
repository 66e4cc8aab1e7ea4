#!/usr/bin/env bash
# The README's play and package commands need nothing but the packages of the
# `run` group: with every package that only the tests, benchmarks or fuzzers
# bring hidden from CMake and pkg-config, the play preset still configures,
# builds the game and its Debian package, and the game opens its main window.
#   play-build.sh <source dir> <preset>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/layout.sh"
. "$here/session.sh"

source_dir=$1 preset=$2
for tool in cmake apt-cache dpkg-query pkg-config Xvfb xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps test)"
done

new_work_dir play

# list_packages <group...>: the packages the install script's lists name for
# those groups, one a line.
list_packages() {
    local group list
    for group in "$@"; do
        for list in "$source_dir"/scripts/deps/"$group"*.txt; do
            [ -e "$list" ] || continue
            sed 's/#.*//' "$list" | awk 'NF {print $1}'
        done
    done | LC_ALL=C sort -u
}

# What a fresh machine gets from `install-deps run`: the run lists and
# everything they pull in.
list_packages run >"$work/run-lists"
apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
    --no-enhances $(cat "$work/run-lists") 2>/dev/null \
    | sed -n 's/^ *\(Pre\)\{0,1\}Depends: <\{0,1\}\([^ >:]*\).*/\2/p; s/^\([a-z0-9][^ :]*\)$/\1/p' \
    | cat "$work/run-lists" - | LC_ALL=C sort -u >"$work/run-closure"
[ "$(wc -l <"$work/run-closure")" -gt "$(wc -l <"$work/run-lists")" ] \
    || fail "apt-cache found none of the packages the run lists pull in"
list_packages test bench fuzz | LC_ALL=C comm -23 - "$work/run-closure" >"$work/hidden-packages"

# The CMake package names and pkg-config modules those packages install.
cmake_names=() pc_hidden=()
while read -r pkg; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || continue
    while read -r path; do
        case "$path" in
            */cmake/*/*[Cc]onfig.cmake)
                name=${path%/*}
                cmake_names+=("${name##*/}") ;;
            */pkgconfig/*.pc)
                pc_hidden+=("$(basename "$path")") ;;
        esac
    done < <(dpkg -L "$pkg")
done <"$work/hidden-packages"

# pkg-config sees every module of the machine but the hidden ones.
mkdir "$work/pkgconfig"
IFS=: read -r -a pc_dirs <<<"$(pkg-config --variable pc_path pkg-config)"
for dir in "${pc_dirs[@]}"; do
    for pc in "$dir"/*.pc; do
        [ -e "$pc" ] || continue
        name=$(basename "$pc")
        [ -e "$work/pkgconfig/$name" ] && continue
        printf '%s\n' "${pc_hidden[@]}" | grep -qxF "$name" && continue
        ln -s "$pc" "$work/pkgconfig/$name"
    done
done
export PKG_CONFIG_LIBDIR="$work/pkgconfig" PKG_CONFIG_PATH=

disable=()
for name in $(printf '%s\n' "${cmake_names[@]}" | LC_ALL=C sort -u); do
    disable+=("-DCMAKE_DISABLE_FIND_PACKAGE_$name=ON")
done
echo "--- hidden: $(tr '\n' ' ' <"$work/hidden-packages")"
echo "--- CMake packages: ${disable[*]#-DCMAKE_DISABLE_FIND_PACKAGE_}"
echo "--- pkg-config modules: ${pc_hidden[*]}"
[ ${#disable[@]} -gt 0 ] || fail "no CMake package hidden: the test would prove nothing"

echo "--- configure, build, package"
build="$work/build"
(cd "$source_dir" && cmake --preset "$preset" -B "$build" "${disable[@]}") >"$work/configure.log" 2>&1 \
    || { cat "$work/configure.log"; fail "the $preset preset does not configure without the test packages"; }
cmake --build "$build" >"$work/build.log" 2>&1 \
    || { tail -n 40 "$work/build.log"; fail "the $preset preset does not build without the test packages"; }
cmake --build "$build" --target package >"$work/package.log" 2>&1 \
    || { tail -n 40 "$work/package.log"; fail "the package does not build without the test packages"; }
ls "$build"/vorantel_*.deb >/dev/null || fail "no package in $build"

echo "--- the game"
start_session "$work"
"$build/vorantel" >"$work/program.log" 2>&1 &
program=$!
pids+=("$program")
wait_for_window "$program" "Vorantel Ver. 1.0" 60 "$work/program.log" >/dev/null \
    || fail "no main window within 60 s"
echo "PASS: the $preset preset configures, builds, packages and opens the game without ${#disable[@]} CMake packages and ${#pc_hidden[@]} pkg-config modules of the test, bench and fuzz lists"

#!/usr/bin/env bash
# The manual page vorantel(6) renders without a warning from its sources and
# once installed, and `man vorantel` and `man -L ja vorantel` find the English
# and the Japanese page in the installed tree, each with every section a
# player looks for.
#   manual-page.sh <source dir> <build dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/layout.sh"

source_dir=$1 build=$2
for tool in cmake man groff; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps test)"
done
work=$(mktemp -d "${TMPDIR:-/tmp}/vorantel-man.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8 MANWIDTH=80 MAN_DISABLE_SECCOMP=1

# checked <what> <command...>: runs it and fails on any warning it prints.
checked() {
    local what=$1
    shift
    "$@" >"$work/out" 2>"$work/err" || { cat "$work/err"; fail "$what failed"; }
    [ ! -s "$work/err" ] || { cat "$work/err"; fail "$what warns"; }
}

echo "--- sources"
for page in "$source_dir"/packaging/man/vorantel.6 "$source_dir"/packaging/man/vorantel.ja.6; do
    checked "groff -ww $(basename "$page")" groff -ww -man -Tutf8 -K utf8 "$page"
done

echo "--- installed"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }
# language  sections that must be there, in order
while read -r lang sections; do
    MANPATH="$prefix/share/man" checked "man -L $lang" man --warnings -L "$lang" -P cat vorantel
    headings=$(grep -E '^[^ ]' "$work/out" | sed 1d | sed '$d' | tr '\n' '|')
    [ "$headings" = "$sections" ] || fail "man -L $lang: sections '$headings', not '$sections'"
    grep -q 'vorantel.chm' "$work/out" || fail "man -L $lang does not name the help file"
    grep -q 'records.dat' "$work/out" || fail "man -L $lang does not name the records file"
    grep -q -- '--export-records' "$work/out" || fail "man -L $lang does not give --export-records"
done <<'EOF_PAGES'
en NAME|SYNOPSIS|DESCRIPTION|OPTIONS|HOW TO PLAY|KEYS|FILES|ENVIRONMENT|EXIT STATUS|SEE ALSO|
ja 名前|書式|説明|オプション|遊び方|キー|ファイル|環境変数|終了ステータス|関連項目|
EOF_PAGES
echo "PASS: vorantel(6) in English and Japanese renders without warnings and is found by man"

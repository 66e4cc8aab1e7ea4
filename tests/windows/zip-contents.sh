#!/usr/bin/env bash
# The Windows zip holds exactly the program, its help file, the licence and
# the read-me, each whole: the program and help file byte for byte as built,
# the two texts as Notepad reads them (UTF-8 with a byte-order mark, CRLF).
#   zip-contents.sh <zip> <program.exe> <help.chm> <LICENSE> <expected entry>...
set -euo pipefail
zip=$1 program=$2 help=$3 licence=$4
shift 4
expected=$(printf '%s\n' "$@" | sort)
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -f "$zip" ] || fail "$zip was not built"
unzip -tq "$zip" >/dev/null || fail "$zip does not pass unzip -t"
listed=$(unzip -Z1 "$zip" | sort)
[ "$listed" = "$expected" ] || fail "$zip holds
$listed
instead of
$expected"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
cmp "$work/vorantel.exe" "$program" || fail "vorantel.exe differs from the program built"
cmp "$work/vorantel.chm" "$help" || fail "vorantel.chm differs from the help file"
for text in LICENSE.txt README.txt; do
    [ "$(head -c3 "$work/$text" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$text has no UTF-8 byte-order mark"
    iconv -f UTF-8 -t UTF-8 "$work/$text" >/dev/null || fail "$text is not UTF-8"
    lines=$(wc -l <"$work/$text")
    crlf=$(grep -c $'\r$' "$work/$text" || true)
    [ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] || fail "$text has $lines lines, $crlf of them with CRLF"
done
tail -c +4 "$work/LICENSE.txt" | tr -d '\r' | cmp - "$licence" || fail "LICENSE.txt is not the licence"
grep -q "タイピング" "$work/README.txt" && grep -q "typing" "$work/README.txt" && ! grep -q "@VERSION@" "$work/README.txt" ||
    fail "README.txt is not in Japanese and English"
echo "$zip: $(unzip -Z1 "$zip" | wc -l) entries as expected"

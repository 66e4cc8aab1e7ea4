#!/usr/bin/env bash
# A records file made by the Windows build (under Wine) is read by the Linux
# build and the other way round; both builds write the same bytes for the
# same records and derive the same figures from them; each adds to a file the
# other made; a file damaged on one is set aside by the other with its bytes
# kept; two Windows games writing at once keep each other's records.
#   records-across-builds.sh <wine-run> <windows tool> <linux tool> <work folder>
set -euo pipefail
wine_run=$1 windows=$2 linux=$3 work=$4
rm -rf "$work"
mkdir -p "$work/linux" "$work/windows"
onWindows() { "$wine_run" "$windows" "$@"; }
# The Windows side opens the same files through drive Z:, Wine's root.
z() { echo "Z:$1"; }
fail() { echo "FAIL: $*"; exit 1; }

# Seed 0 is the largest record a lesson can make; 1..40 are varied.
"$linux" expect 0 41 >"$work/expected.csv"
onWindows expect 0 41 >"$work/expected-on-windows.csv"
cmp "$work/expected.csv" "$work/expected-on-windows.csv" || fail "the builds derive different figures"

"$linux" write "$work/linux/records.dat" 0 41
onWindows write "$(z "$work/windows/records.dat")" 0 41
cmp "$work/linux/records.dat" "$work/windows/records.dat" || fail "the builds write different bytes"

onWindows csv "$(z "$work/linux/records.dat")" >"$work/linux-read-on-windows.csv"
cmp "$work/expected.csv" "$work/linux-read-on-windows.csv" || fail "Windows reads the Linux file differently"
"$linux" csv "$work/windows/records.dat" >"$work/windows-read-on-linux.csv"
cmp "$work/expected.csv" "$work/windows-read-on-linux.csv" || fail "Linux reads the Windows file differently"

# Each adds to the other's file; both files stay alike, and read alike.
onWindows write "$(z "$work/linux/records.dat")" 100 5
"$linux" write "$work/windows/records.dat" 100 5
cmp "$work/linux/records.dat" "$work/windows/records.dat" || fail "the files differ after adding across builds"
{ "$linux" expect 0 41; "$linux" expect 100 5 | tail -n +2; } >"$work/expected-more.csv"
"$linux" csv "$work/linux/records.dat" >"$work/more-on-linux.csv"
onWindows csv "$(z "$work/windows/records.dat")" >"$work/more-on-windows.csv"
cmp "$work/expected-more.csv" "$work/more-on-linux.csv" || fail "Linux misreads the file Windows added to"
cmp "$work/expected-more.csv" "$work/more-on-windows.csv" || fail "Windows misreads the file Linux added to"

# A damaged copy for the last check, and a cut entry at the end of another,
# as a stopped writer leaves it: Windows cuts it away and adds.
cp "$work/linux/records.dat" "$work/damaged-source.dat"
head -c 100 "$work/linux/records.dat" | tail -c 40 >>"$work/damaged-source.dat"  # not an entry's start: damage
printf '\xa7\x52\x1a\x00\x01\x02' >"$work/tail"                        # the first bytes of an entry
cp "$work/linux/records.dat" "$work/cut.dat"
cat "$work/tail" >>"$work/cut.dat"
onWindows write "$(z "$work/cut.dat")" 200 1
{ cat "$work/expected-more.csv"; "$linux" expect 200 1 | tail -n +2; } >"$work/expected-cut.csv"
"$linux" csv "$work/cut.dat" >"$work/cut-on-linux.csv"
cmp "$work/expected-cut.csv" "$work/cut-on-linux.csv" || fail "the cut end was not cut away on Windows"

# A damaged file made on Linux, set aside by Windows: bytes kept, told once.
cp "$work/damaged-source.dat" "$work/damaged.dat.orig"
mkdir -p "$work/damaged"
cp "$work/damaged-source.dat" "$work/damaged/records.dat"
status=0
onWindows csv "$(z "$work/damaged/records.dat")" >"$work/damaged-on-windows.csv" 2>"$work/damaged-notice.txt" || status=$?
[ "$status" = 3 ] || fail "Windows did not tell of the damaged file (status $status)"
grep -q "成績ファイルが壊れていて" "$work/damaged-notice.txt" || fail "no Japanese notice: $(cat "$work/damaged-notice.txt")"
aside=$(ls "$work/damaged" | grep '^records.dat.broken-' || true)
[ -n "$aside" ] || fail "nothing set aside: $(ls "$work/damaged")"
cmp "$work/damaged.dat.orig" "$work/damaged/$aside" || fail "the set-aside file is not the damaged one"
cmp "$work/expected-more.csv" "$work/damaged-on-windows.csv" || fail "Windows did not keep what could be read"
"$linux" csv "$work/damaged/records.dat" >"$work/damaged-then-linux.csv" || fail "Linux tells again of a file already set aside"
cmp "$work/expected-more.csv" "$work/damaged-then-linux.csv" || fail "Linux reads the new file differently"
# Two Windows games writing at once (one a byte at a time, so that their
# writes overlap) lose none of each other's records.
mkdir -p "$work/two"
onWindows write "$(z "$work/two/records.dat")" 10000 100 &
fast=$!
onWindows write-slowly "$(z "$work/two/records.dat")" 20000 100 &
slow=$!
wait "$fast" || fail "the first Windows writer failed"
wait "$slow" || fail "the second Windows writer failed"
{ "$linux" expect 10000 100 | tail -n +2; "$linux" expect 20000 100 | tail -n +2; } | sort >"$work/two-expected.csv"
"$linux" csv "$work/two/records.dat" | tail -n +2 | sort >"$work/two-read.csv"
cmp "$work/two-expected.csv" "$work/two-read.csv" || fail "two Windows games at once lost records"

echo "PASS: records files cross between the builds: same bytes, same figures, torn ends cut, damage set aside"

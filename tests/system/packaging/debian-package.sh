#!/usr/bin/env bash
# The Debian package CPack makes holds exactly the installed game, owned by
# root with plain modes, under the prefix the program was built for; it
# depends on the package of every library the program links (the X11 platform
# plugin's among them) and on Qt's Japanese texts, recommends the font, Qt's
# Wayland plugin and a sound server, passes lintian without an error or a
# warning; its unpacked files pass the validators and its program is stripped.
#   debian-package.sh <build dir> <app id> <install prefix> <version> <icon sizes...>
# Exits 77 (skipped) where dpkg's tools are not installed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/layout.sh"

build=$1 id=$2 prefix=$3 version=$4
shift 4
sizes=("$@")

for tool in dpkg dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
for tool in cpack file readelf ldd desktop-file-validate appstreamcli lintian; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps test)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vorantel-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; fail "cpack"; }
deb="$work/out/vorantel_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/out")"

field() { dpkg-deb -f "$deb" "$1"; }
# The package names in a relationship field, one a line, without versions.
names_in() { field "$1" | tr ',|' '\n\n' | sed 's/(.*)//; s/^ *//; s/ *$//' | grep -v '^$' | sort -u; }

echo "--- control fields"
[ "$(field Package)" = vorantel ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ "$(field Recommends)" = "fonts-ipafont-gothic, qt6-wayland, pulseaudio | pipewire-pulse" ] \
    || fail "Recommends: $(field Recommends)"
[[ $(field Maintainer) != *@localhost* ]] || fail "Maintainer at localhost: $(field Maintainer)"
depends=$(names_in Depends)
grep -qx qt6-translations-l10n <<<"$depends" || fail "Depends lacks qt6-translations-l10n: $(field Depends)"
# Each platform plugin the relations stand for comes from the package named:
# X11's from a dependency, Wayland's from the recommended qt6-wayland.
owner_of() { dpkg -S "$1" 2>/dev/null | sed -n 's/:.*//p' | head -n 1; }
xcb=$(owner_of '*/qt6/plugins/platforms/libqxcb.so')
[ -n "$xcb" ] || fail "no installed package holds Qt's X11 platform plugin"
grep -qx "$xcb" <<<"$depends" || fail "Depends lacks $xcb, which holds the X11 platform plugin: $(field Depends)"
wayland=$(owner_of '*/qt6/plugins/platforms/libqwayland-generic.so')
[ "$wayland" = qt6-wayland ] || fail "the Wayland platform plugin comes from '${wayland:-no package}', not qt6-wayland"

echo "--- lintian"
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1 \
    || { cat "$work/lintian.log"; fail "lintian"; }
grep -v 'running with root privileges' "$work/lintian.log" || true

echo "--- contents"
listing=$(dpkg-deb -c "$deb")
files=$(awk '$1 ~ /^-/ {print $6}' <<<"$listing" | sed "s|^\./${prefix#/}/||" | LC_ALL=C sort)
expected=$(expected_layout "$id" "${sizes[@]}")
[ "$files" = "$expected" ] || fail "packaged files differ (under $prefix):
$(diff <(echo "$expected") <(echo "$files") || true)"
odd=$(awk '$1 !~ /^[-d]/ || $2 != "root/root"' <<<"$listing")
[ -z "$odd" ] || fail "entries that are not plain files and folders owned by root: $odd"
modes=$(awk '$1 ~ /^-/ {print $1, $6}' <<<"$listing" | awk -v bin="./${prefix#/}/bin/vorantel" \
    '($2 == bin && $1 != "-rwxr-xr-x") || ($2 != bin && $1 != "-rw-r--r--")')
[ -z "$modes" ] || fail "unexpected modes: $modes"

echo "--- unpacked"
dpkg-deb -x "$deb" "$work/root"
root="$work/root$prefix"
validate_desktop_files "$root/share/applications/$id.desktop" "$root/share/metainfo/$id.metainfo.xml"
program="$root/bin/vorantel"
[[ $(file -b "$program") == *", stripped"* ]] || fail "the packaged program is not stripped: $(file -b "$program")"
libraries=$(ldd "$program")
! grep -q 'not found' <<<"$libraries" || fail "unresolved libraries: $libraries"
# Every library the program names itself must come from a package it depends on.
for needed in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(awk -v lib="$needed" '$1 == lib {print $3}' <<<"$libraries")
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null || true)
    owner=${owner%%:*}
    [ -n "$owner" ] || fail "no package owns $needed ($path)"
    grep -qx "$owner" <<<"$depends" || fail "Depends lacks $owner, which provides $needed: $(field Depends)"
done
echo "PASS: $(basename "$deb"): $(wc -l <<<"$files") files, Depends: $(field Depends)"

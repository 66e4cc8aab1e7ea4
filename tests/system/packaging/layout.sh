# What an installation of the game consists of, file by file, relative to its
# prefix; sourced by the install and package tests so both hold the same list.
#   expected_layout <app id> <icon sizes...>
expected_layout() {
    local id=$1 size
    shift
    {
        echo "bin/vorantel"
        echo "share/vorantel/vorantel.chm"
        echo "share/applications/$id.desktop"
        echo "share/metainfo/$id.metainfo.xml"
        echo "share/doc/vorantel/copyright"
        echo "share/doc/vorantel/changelog.gz"
        echo "share/man/man6/vorantel.6.gz"
        echo "share/man/ja/man6/vorantel.6.gz"
        for size in "$@"; do
            echo "share/icons/hicolor/${size}x${size}/apps/$id.png"
        done
    } | LC_ALL=C sort
}

# The width and height a PNG file declares in its header, as "WxH".
png_size() {
    local words
    words=$(od -An -tu1 -j16 -N8 -- "$1" | tr -s ' \n' ' ')
    set -- $words
    echo "$(( ($1 << 24) | ($2 << 16) | ($3 << 8) | $4 ))x$(( ($5 << 24) | ($6 << 16) | ($7 << 8) | $8 ))"
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Value of key in the [Desktop Entry] group of a desktop file.
desktop_key() {
    sed -n "s/^$2=//p" "$1" | head -n 1
}

# Both validators, with warnings counted as failures.
validate_desktop_files() {
    local desktop=$1 metainfo=$2 out
    out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
    [ -z "$out" ] || fail "desktop-file-validate warns: $out"
    out=$(appstreamcli validate --no-net --strict "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
}

#!/usr/bin/env bash
# The source folders include one way only: the Qt front end uses the help
# reader, the sound player, the records, the design and the lesson core; the
# Win32 front end the sound player, the records, the design and the core;
# neither front end uses the other; the sound player and the records use the
# core, the design the core and the records (the records window's key colours
# follow the records' steps); the core and the help reader use nothing of ours; no product folder reaches into the tests, and no
# include climbs out of its folder with "..".
#   include-graph.sh <source dir>
set -euo pipefail
src=$1/src
declare -A allowed=(
    [lesson]=""
    [help]=""
    [sound]="lesson"
    [records]="lesson"
    [design]="lesson records"
    [qt]="lesson sound help design records"
    [win32]="lesson sound design records"
)
fail=0
for folder in "$src"/*/; do
    folder=$(basename "$folder")
    if [ -z "${allowed[$folder]+set}" ]; then
        echo "FAIL: src/$folder is a folder the include rules do not know"
        fail=1
        continue
    fi
    while IFS=: read -r file line include; do
        target=${include%%/*}
        case " $folder ${allowed[$folder]} " in
            *" $target "*) ;;
            *) echo "FAIL: ${file#"$1"/}:$line includes \"$include\" (src/$folder may include only: ${allowed[$folder]:-nothing of ours})"
               fail=1 ;;
        esac
    done < <(grep -rnoE '#include "[^"]+/[^"]+"' "$src/$folder" | sed -E 's/#include "([^"]+)"/\1/')
done
if grep -rnE '#include "(\.\./|support/)' "$src"; then
    echo "FAIL: product code includes the tests or climbs out of its folder"
    fail=1
fi
[ "$fail" = 0 ] || exit 1
echo "PASS: src includes one way: qt -> help, sound, records, design, lesson; win32 -> sound, records, design, lesson; design -> records, lesson; sound -> lesson; records -> lesson"

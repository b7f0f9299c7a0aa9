#!/usr/bin/env bash
# The layers stay as drawn (docs/layout.md): every folder under src/ and
# every tool includes only from the folders its row below allows, every
# library links only the libraries its row allows, the batch tools carry no
# symbol of the screens they do not use, and the core's test programs need
# no terminal, window or image library. A folder that does not exist (yet)
# is skipped.
set -euo pipefail
src=${KORMELIN_SOURCE:?}/src
tools=${KORMELIN_SOURCE:?}/tools
build=${KORMELIN_BUILD:?}
failed=0

# folder          may include from (besides itself)
allowed_edges='
platform          -
data              -
time              data
orbit             data time
cli               platform data time orbit
radio             platform data time orbit
pictures          data time orbit radio
station           platform data time orbit radio
net               platform data
screen            platform data time orbit radio
reports           platform data time orbit screen
realtime          platform data time orbit radio screen pictures
maps              platform data time orbit radio screen
editors           platform data time orbit screen
serial            platform data time orbit screen
shell             platform data time orbit cli radio net screen reports realtime maps editors serial pictures
'

# tool            may include from
tool_edges='
kormelin-data     platform data time orbit cli net
kormelin-report   platform data time orbit cli radio screen reports pictures
kormelin-rotor    platform data time orbit cli radio screen
kormelin-station  platform data time orbit radio station
mapview           platform data time orbit screen maps mapgen
mkmaps            mapgen
'

# Headers every folder may include: the calendar (time/calendar.h) is
# header only, on std::chrono, and includes nothing of ours, so that the
# data readers and the clock share it with the time layer.
leaf_headers='time/calendar\.h'

# Prints the #include "folder/..." lines of the given files whose folder is
# not in the allowed list.
bad_includes() {
    local allowed=$1; shift
    grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "$@" |
        grep -vE "#[[:space:]]*include[[:space:]]*\"($allowed)/" |
        grep -vE "#[[:space:]]*include[[:space:]]*\"($leaf_headers)\"" || true
}

while read -r folder uses; do
    [ -n "$folder" ] || continue
    [ -d "$src/$folder" ] || continue
    allowed=$folder
    [ "$uses" = "-" ] || allowed="$folder|${uses// /|}"
    mapfile -t files < <(find "$src/$folder" -name '*.h' -o -name '*.cpp' | sort)
    [ ${#files[@]} -gt 0 ] || continue
    bad=$(bad_includes "$allowed" "${files[@]}")
    if [ -n "$bad" ]; then
        echo "src/$folder may include only from ${allowed//|/, }:"
        echo "$bad"
        failed=1
    fi
done <<< "$allowed_edges"

# A header every folder may include includes nothing of ours.
for header in ${leaf_headers//\\/}; do
    if grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$src/$header" 2>/dev/null; then
        echo "src/$header is included below its layer and may include nothing of ours"
        failed=1
    fi
done

# A folder under src/ that the table does not know is a layer nobody drew.
for dir in "$src"/*/; do
    folder=$(basename "$dir")
    if ! grep -qE "^$folder[[:space:]]" <<< "$allowed_edges"; then
        echo "src/$folder has no row in the layering table (tests/checks/layering.sh, docs/layout.md)"
        failed=1
    fi
done

while read -r tool uses; do
    [ -n "$tool" ] || continue
    [ -f "$tools/$tool.cpp" ] || continue
    bad=$(bad_includes "${uses// /|}" "$tools/$tool.cpp")
    if [ -n "$bad" ]; then
        echo "tools/$tool may include only from $uses:"
        echo "$bad"
        failed=1
    fi
done <<< "$tool_edges"

# Links: CMake writes each library's direct link libraries to
# layering_links.txt ("folder: lib lib ..."); each must be an allowed edge.
links=$build/layering_links.txt
if [ ! -f "$links" ]; then
    echo "missing $links"
    failed=1
else
    while read -r folder libs; do
        folder=${folder%:}
        row=$(grep -E "^$folder[[:space:]]" <<< "$allowed_edges" || true)
        [ -n "$row" ] || { echo "library kormelin_$folder has no row in the layering table"; failed=1; continue; }
        read -r _ uses <<< "$row"
        for lib in $libs; do
            case $lib in kormelin_*) ;; *) continue ;; esac
            used=${lib#kormelin_}
            [ "$used" = options ] || [ "$used" = frontends ] && continue
            if ! grep -qwE "$used" <<< "$uses"; then
                echo "kormelin_$folder links $lib, which its row does not allow (allowed: $uses)"
                failed=1
            fi
        done
    done < "$links"
fi

# The report tool carries nothing of the screens it does not use.
report=$build/tools/kormelin-report
if [ -x "$report" ]; then
    symbols=$(nm -C "$report" | grep -E ' (maps|realtime|editors|shell|serial)::' | head -5 || true)
    if [ -n "$symbols" ]; then
        echo "kormelin-report carries symbols of screens it does not use:"
        echo "$symbols"
        failed=1
    fi
else
    echo "missing $report"
    failed=1
fi

# Only the tools that fetch element sets link libcurl; the program does not.
if ldd "$build/kormelin" | grep -q libcurl; then
    echo "kormelin links libcurl"
    failed=1
fi

for program in unit_data unit_time unit_orbit; do
    binary=$build/tests/$program
    [ -x "$binary" ] || { echo "missing $binary"; failed=1; continue; }
    libs=$(ldd "$binary" | grep -iE 'ncurses|tinfo|SDL|png' || true)
    if [ -n "$libs" ]; then
        echo "$program (core only) links:"
        echo "$libs"
        failed=1
    fi
done
# The orbit layer's files form no include cycle: a module (x.h with x.cpp)
# that includes another's header depends on it, and no module may depend
# on itself through others. tsort names the modules of a loop.
orbit_edges=$(for f in "$src"/orbit/*.h "$src"/orbit/*.cpp; do
    [ -e "$f" ] || continue
    from=$(basename "$f"); from=${from%.*}
    grep -oE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"orbit/[A-Za-z0-9_]+\.h"' "$f" |
        sed -E 's|.*"orbit/([A-Za-z0-9_]+)\.h"|\1|' |
        while read -r to; do [ "$from" = "$to" ] || echo "$from $to"; done
done | sort -u)
if [ -n "$orbit_edges" ] && ! loops=$(tsort <<< "$orbit_edges" 2>&1 >/dev/null); then
    echo "src/orbit has an include cycle among these modules:"
    echo "$loops" | grep -v 'input contains a loop' | sed 's/^tsort: /  /' | sort -u
    failed=1
fi

# Which orbit engine runs is decided in one file: every other one asks the
# model's engine table or the chooser's questions (orbit/engine.h), never
# compares engines or names one.
engine_chooser=$src/orbit/engine.cpp
dispatch=$(grep -rnE 'Engine::(Classic|Sgp4)|\bengine[[:space:]]*[!=]=|[!=]=[[:space:]]*[A-Za-z_:.()]*engine\b' \
    "$src" "$tools" --include='*.h' --include='*.cpp' | grep -v "^$engine_chooser:" |
    grep -vE 'engine[[:space:]]*[!=]=[[:space:]]*"' || true)
if [ -n "$dispatch" ]; then
    echo "engine tests outside ${engine_chooser#"${KORMELIN_SOURCE}"/}:"
    echo "$dispatch"
    failed=1
fi
exit $failed

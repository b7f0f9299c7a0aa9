#!/usr/bin/env bash
# The layers stay as drawn: src/data includes nothing else of ours; the core
# (src/time, src/orbit) includes only data, time and orbit; and the core's
# test programs, which link only the core, need no terminal, window or
# image library.
set -euo pipefail
src=${KORMELIN_SOURCE:?}/src
build=${KORMELIN_BUILD:?}
failed=0

check_includes() {
    local dir=$1 allowed=$2 bad
    bad=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$src/$dir" |
          grep -vE "#[[:space:]]*include[[:space:]]*\"($allowed)/" || true)
    if [ -n "$bad" ]; then
        echo "src/$dir includes from outside ${allowed//|/, }:"
        echo "$bad"
        failed=1
    fi
}
check_includes data 'data'
check_includes time 'data|time'
check_includes orbit 'data|time|orbit'
# The radio logic and its links: no screen.
check_includes radio 'platform|data|time|orbit|radio'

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
exit $failed

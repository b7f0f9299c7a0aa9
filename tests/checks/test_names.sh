#!/usr/bin/env bash
# Every test has a readable name that stays the same from build to build: a
# parameterised case is named for what it tries, not a bare index or a dump
# of its parameter's bytes (which holds memory addresses).
set -uo pipefail
build=${KORMELIN_BUILD:?}

names=$(cd "$build" && ctest -N | sed -n 's/^ *Test *#[0-9]*: //p')
[ -n "$names" ] || { echo "ctest -N listed no tests"; exit 1; }

# A space or '#' (the list's "# GetParam() =" comment), the bytes of an
# object, or '<' (a dump or a type); and the cases of a parameterised test
# that are only its indices 0, 1, 2, ... (no name generator).
bad=$(grep -E '[[:space:]#<>]|byte object' <<<"$names")
indexed=$(awk -F/ 'NF >= 2 && $NF ~ /^[0-9]+$/ {
    test = substr($0, 1, length($0) - length($NF) - 1)
    count[test]++; if ($NF + 0 > top[test] + 0) top[test] = $NF + 0
  }
  END { for (t in count) if (top[t] + 1 == count[t]) print t "/0 ... /" top[t] }' <<<"$names")
bad=$(printf '%s\n%s' "$bad" "$indexed" | sed '/^$/d')
if [ -n "$bad" ]; then
  echo "$(wc -l <<<"$bad") of $(wc -l <<<"$names") test names (or numbered suites) are not readable; give the cases names"
  echo "(INSTANTIATE_TEST_SUITE_P with a name generator, see tests/support/case_names.h):"
  head -20 <<<"$bad"
  exit 1
fi
echo "$(wc -l <<<"$names") test names, all readable"

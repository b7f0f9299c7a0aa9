#!/usr/bin/env bash
# Every test has a readable name that stays the same from build to build: a
# parameterised case is named for what it tries, not a bare index or a dump
# of its parameter's bytes (which holds memory addresses).
set -uo pipefail
build=${KORMELIN_BUILD:?}

names=$(cd "$build" && ctest -N | sed -n 's/^ *Test *#[0-9]*: //p')
[ -n "$names" ] || { echo "ctest -N listed no tests"; exit 1; }

# A space or '#' (the list's "# GetParam() =" comment), the bytes of an
# object, '<' (a dump or a type), or a case that is only a number.
bad=$(grep -E '[[:space:]#<>]|byte object|/[0-9]+$' <<<"$names")
if [ -n "$bad" ]; then
  echo "$(wc -l <<<"$bad") of $(wc -l <<<"$names") test names are not readable; give the cases names"
  echo "(INSTANTIATE_TEST_SUITE_P with a name generator, see tests/support/case_names.h):"
  head -20 <<<"$bad"
  exit 1
fi
echo "$(wc -l <<<"$names") test names, all readable"

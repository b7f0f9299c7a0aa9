#!/usr/bin/env bash
# The manual pages render without warnings at 80 columns, have the sections
# a reader looks for, and carry the README's settings table.
source "$(dirname "$0")/../e2e/lib/harness.bash"
require_tools man
pages="$KORMELIN_BUILD/man"

for page in kormelin kormelin-data kormelin-report kormelin-rotor mapview; do
  file="$pages/$page.1"
  [ -f "$file" ] || { fail "$page.1 was not generated"; continue; }
  expect_eq "$page warnings" "$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)" ""
  MANWIDTH=80 man -l "$file" >"$WORK/$page.txt" 2>/dev/null
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -qx "$section" "$WORK/$page.txt" || fail "$page has no $section section"
  done
  zcat "$file.gz" | cmp -s - "$file" || fail "$page.1.gz is not $page.1"
  expect_eq "$page width" "$(LC_ALL=C.UTF-8 grep -E '^.{81,}' "$WORK/$page.txt" | head -3)" ""
done

# Every variable of the README's settings table, with its default, is in
# kormelin(1); kormelin-rotor(1) and kormelin-data(1) carry their own rows.
table=$(sed -n '/^### Settings (environment variables)/,/^#/p' "$KORMELIN_SOURCE/README.md" | grep '^| `')
[ -n "$table" ] || fail "no settings table in the README"
environment() { sed -n '/^ENVIRONMENT$/,/^FILES$/p' "$WORK/$1.txt"; }
while IFS= read -r row; do
  names=$(echo "$row" | cut -d'|' -f2 | grep -o 'KORMELIN_[A-Z0-9_]*')
  default=$(echo "$row" | cut -d'|' -f3 | sed 's/`//g; s/^ *//; s/ *$//; s/\\|/|/g')
  for name in $names; do
    environment kormelin | grep -qw "$name" || fail "kormelin(1) lacks $name"
  done
  if [ -n "$default" ]; then
    environment kormelin | tr -s ' \n' ' ' | grep -qF "Default: $default" || fail "kormelin(1) lacks the default of $names: $default"
  fi
done <<<"$table"
environment kormelin-rotor | grep -q "Default: 127.0.0.1:4533." || fail "kormelin-rotor(1) lacks KORMELIN_ROTOR"
environment kormelin-data | grep -qw KORMELIN_DATA_DIR || fail "kormelin-data(1) lacks KORMELIN_DATA_DIR"

finish

#!/usr/bin/env bash
# The manual pages render without warnings at 80 columns, have the sections
# a reader looks for, and carry the README's settings table.
source "$(dirname "$0")/../e2e/lib/harness.bash"
require_tools man
pages="$KORMELIN_BUILD/man"

for page in kormelin kormelin-data kormelin-report kormelin-rotor kormelin-station mapview; do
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
environment kormelin-rotor | grep -qw KORMELIN_ROTOR_BEAM || fail "kormelin-rotor(1) lacks KORMELIN_ROTOR_BEAM"
# The systemd example names the program where the package installs it.
prefix=$(sed -n 's/^set(CPACK_PACKAGING_INSTALL_PREFIX \(.*\))$/\1/p' "$KORMELIN_SOURCE/cmake/install.cmake")
expect_eq "package prefix" "$prefix" "/usr"
expect_eq "kormelin-data(1) ExecStart" "$(LC_ALL=C MANWIDTH=80 man -l "$pages/kormelin-data.1" 2>/dev/null | grep -o 'ExecStart=.*')" \
  "ExecStart=$prefix/bin/kormelin-data update"

# ascii PAGE: the page rendered in plain ASCII, for looking up words.
ascii() { LC_ALL=C MANWIDTH=80 man -l "$pages/$1.1" 2>/dev/null; }
# section PAGE NAME: one section of the ASCII page, heading excluded.
section() { ascii "$1" | sed -n "/^$2\$/,/^[A-Z]/p" | sed '1d;$d'; }

# kormelin(1) names every entry of the program's main menu, and no letter
# is said to do nothing.
use_sample_data
run_kormelin "{wait Q = Quit}{snap menu}q"
letters=$(head -16 "$SNAP/menu.txt" | grep -oE '(^| )[A-Z][0-9]? = ' | tr -d ' =')
[ "$(wc -w <<<"$letters")" -ge 18 ] || fail "main menu entries not found on the screen: [$letters]"
menu=$(section kormelin "MAIN MENU")
[ -n "$menu" ] || fail "kormelin(1) has no MAIN MENU section"
for letter in $letters; do
  grep -qE "^ +$letter( |\$)" <<<"$menu" || fail "kormelin(1) MAIN MENU lacks the letter $letter"
done
ascii kormelin | grep -qi "do nothing" && fail "kormelin(1) says some letters do nothing"

# kormelin-report(1) describes every report and option its usage names.
words=$("$KORMELIN_BUILD/tools/kormelin-report" --help |
        grep -oE -- '(^|[][ (|])--?[a-z]+|\b(schedule|track|visual|mutual|eqx|grid|groupgrid|all)\b' |
        sed 's/^[][ (|]//' | sort -u)
[ "$(wc -w <<<"$words")" -ge 20 ] || fail "kormelin-report --help names too few words: [$words]"
report_page=$(ascii kormelin-report)
for word in $words; do
  grep -qwe "$word" <<<"$report_page" || fail "kormelin-report(1) lacks $word"
done
for report in schedule track visual mutual eqx grid groupgrid; do
  section kormelin-report REPORTS | grep -qE "^       $report( |\$)" || fail "kormelin-report(1) REPORTS lacks $report"
done

finish

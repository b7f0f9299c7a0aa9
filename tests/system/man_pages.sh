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


# kormelin(1) explains every screen's keys and every column heading: the
# screens are run, and what they name is looked up in the page's source.
# roff PAGE: the generated page's source.
roff() { cat "$pages/$1.1"; }
# tag_lines SECTION [SUBSECTION]: the tags (.TP) of one section of
# kormelin(1), or of one subsection of it, with the font requests, quotes
# and escapes taken out.
tag_lines() {
  roff kormelin | awk -v sh="$1" -v ss="${2:-}" '
    /^\.SH / { t = $0; sub(/^\.SH +/, "", t); gsub(/"/, "", t); in_sh = (t == sh); in_ss = (ss == ""); take = 0; next }
    /^\.SS / { t = $0; sub(/^\.SS +/, "", t); gsub(/"/, "", t); if (ss != "") in_ss = (t == ss); take = 0; next }
    in_sh && in_ss && take { print; take = 0; next }
    in_sh && in_ss && /^\.TP/ { take = 1 }' |
    sed -E 's/^\.(B|BR|RB|I|IR) //; s/\\-/-/g; s/\\%//g; s/\\e/\\/g; s/"//g'
}
# body SECTION [SUBSECTION]: the whole text of a section or subsection, its
# lines joined, requests, quotes and repeated blanks taken out.
body() {
  roff kormelin | awk -v sh="$1" -v ss="${2:-}" '
    /^\.SH / { t = $0; sub(/^\.SH +/, "", t); gsub(/"/, "", t); in_sh = (t == sh); in_ss = (ss == ""); next }
    /^\.SS / { t = $0; sub(/^\.SS +/, "", t); gsub(/"/, "", t); if (ss != "") in_ss = (t == ss); next }
    in_sh && in_ss { print }' |
    sed -E 's/^\.[A-Z]+ ?//; s/\\-/-/g; s/\\%//g; s/"//g' | tr '\n' ' ' | tr -s ' '
}
# heading_words: the words of headings on standard input, split at blanks
# and slashes, a closing colon dropped, numbers left out.
heading_words() { tr ' /,' '\n\n\n' | sed -E 's/:$//' | grep -vE '^[-+0-9.:]*$' | sort -u; }
# key_words: the words of key tags, split at blanks and commas.
key_words() { tr ' ,' '\n\n' | grep -v '^$' | sort -u; }
# cut_rows NAME FIRST LAST [COL LEN]: rows of a text snapshot (NAME.txt or a
# graphics snapshot's NAME.text), whole or from COL for LEN characters.
cut_rows() {
  local file="$SNAP/$1.txt"
  [ -f "$file" ] || file="$SNAP/$1.text"
  [ -f "$file" ] || { fail "no snapshot $1"; return; }
  if [ $# -ge 5 ]; then sed -n "$2,$3p" "$file" | cut -c"$4-$(($4 + $5 - 1))"; else sed -n "$2,$3p" "$file"; fi
}
# has_key WORDS KEY: the key is among the words (a key of more than one
# character in any case: the screens write Alt-E and alt-E, PGUP and PgUp).
has_key() {
  grep -qxF -- "$2" <<<"$1" && return 0
  [ ${#2} -gt 1 ] && grep -qixF -- "$2" <<<"$1"
}
# expect_keys WHERE WORDS KEYS...: every key is explained.
expect_keys() {
  local where=$1 words=$2; shift 2
  [ $# -gt 0 ] || fail "$where: no keys found on the screen"
  for key in "$@"; do has_key "$words" "$key" || fail "kormelin(1) $where lacks the key $key"; done
}
# pairs TEXT: the keys of a footer "KEY=WHAT,KEY = WHAT", one a line.
pair_keys() { grep -oE '[^ ,.]+ ?= ?' <<<"$1" | sed -E 's/ ?= ?$//'; }

EP="{wait Edit date}<Home>21JAN2018 120000<Enter>"
MENU="{wait Q = Quit}"
run_kormelin "${MENU}a{wait page key}1<Enter>{wait page key}{snap selcity}<Enter>$EP{wait Q=RETURN}{snap a}q\
${MENU}b{wait page key}1<Enter>{wait page key}<Enter>$EP{wait TIME STEP}<Enter>{wait Q=RETURN}{snap b}8{wait Strike any}{snap bw}xq\
${MENU}c{wait page key}1<Enter>{wait page key}1<Enter>{wait page key}4<Enter>$EP{wait Q=RETURN}{snap c}q\
${MENU}i{wait page key}1<Enter>$EP{wait Q=RETURN}{snap i}q\
${MENU}j{wait page key}1<Enter>$EP{wait:300 Q=RETURN}{snap j}q\
${MENU}k{wait page key}1<Enter>{wait page key}<Enter>$EP{wait:300 Q=RETURN}{snap k}q\
${MENU}l$EP{wait page key}<Enter>{wait:300 Q=RETURN}{snap l}q${MENU}q"
expect_eq "reports status" "$STATUS" 0
run_kormelin "${MENU}d{wait page key}1<Enter>$EP{wait Subfunctions}s{wait Duration}i{wait Updated}c{wait Rx (km)}r{wait R.A.}{sleep 1}{snap d}q\
${MENU}f$EP{wait to AOS}{snap f}q${MENU}h{wait page key}1<Enter>$EP{wait Subfunction(d,q)}{snap h}q\
${MENU}e{wait page key}1<Enter>$EP{sleep 2}{snap e}q${MENU}g$EP{sleep 4}{snap g}q${MENU}{snap menu}q"
expect_eq "displays status" "$STATUS" 0
run_kormelin "${MENU}m{wait Quit}{snap m}1{wait page key}1<Enter>{wait Ins=}{snap mform}<Del>{wait page key}q{wait Quit}q\
${MENU}n{wait Insert}{snap n}<Del>${MENU}o{wait page key}1<Enter>{wait Ins =}{snap o}<Del>{wait page key}q\
${MENU}tCOM1:9600,N,8,1<Enter>{wait Alt-X}{snap t}<Alt-X>${MENU}q"
expect_eq "editors status" "$STATUS" 0
sed "s/^graphics = .*/graphics = CGA/" "$KORMELIN_SOURCE/data/station.txt" >station.txt
"$KORMELIN_BUILD/tools/kormelin-data" station station.txt qthfile >/dev/null || fail "a CGA station file"
run_kormelin "${MENU}e{wait page key}1<Enter>$EP{sleep 2}{snap ecga}q${MENU}g$EP{sleep 4}{snap gcga}q${MENU}q"
expect_eq "CGA maps status" "$STATUS" 0

# The glossary has a tag for every word of every heading.
glossary=$(tag_lines GLOSSARY | heading_words)
[ "$(wc -l <<<"$glossary")" -ge 40 ] || fail "kormelin(1) has no GLOSSARY, or a short one: [$glossary]"
headings=$( {
  for shot in a b c i j k l; do cut_rows $shot 2 2; done  # the reports' heading rows
  cut_rows bw 5 5 41 32                                   # B's city window
  cut_rows d 2 2; cut_rows d 5 5; cut_rows d 8 8; cut_rows d 15 20
  cut_rows d 1 1 61 10; cut_rows d 10 10 1 4; cut_rows d 11 11 1 12; cut_rows d 12 13 1 4; cut_rows d 14 14 1 8; cut_rows d 22 22 37 7
  cut_rows f 2 2; cut_rows h 3 3
  cut_rows e 24 24; cut_rows e 1 1 40 4; cut_rows g 24 24   # EGA maps
  cut_rows ecga 22 25; cut_rows ecga 1 1 12 5; cut_rows gcga 22 25
  cut_rows menu 18 25 1 4                                 # the status panel
  cut_rows n 9 9 20 8                                     # CH. AN.
} | heading_words)
[ "$(wc -l <<<"$headings")" -ge 60 ] || fail "too few heading words on the screens: [$headings]"
for word in $headings; do
  grep -qxF -- "$word" <<<"$glossary" || fail "kormelin(1) GLOSSARY lacks the heading word $word"
done

# The report prompt's keys and their names.
footer=$(cut_rows a 25 25; cut_rows b 25 25; cut_rows l 25 25)
report_keys=$(tag_lines "REPORT KEYS" | key_words)
expect_keys "REPORT KEYS" "$report_keys" $(tr ',' '\n' <<<"$footer" | tr -d ' ' | tr '=' '\n' | sed 's/^TOEND$/TO/' | sort -u)
has_key "$report_keys" END || fail "kormelin(1) REPORT KEYS lacks TO END"

# The real-time displays' Subfunction letters, each in the display's own
# subsection (or, for D and F, among the keys of a live pass).
subfunctions() { cut_rows "$1" 25 25 | grep -oE 'Subfunctions?\([^)]*\)' | sed -E 's/^[^(]*\(//; s/\)$//' | tr ',' '\n'; }
live=$(tag_lines "LIVE PASSES")
expect_keys "D keys" "$({ tag_lines "REAL-TIME KEYS" "D: REAL TIME 1 SAT (Text)"; echo "$live"; } | key_words)" $(subfunctions d)
expect_keys "F keys" "$({ tag_lines "REAL-TIME KEYS" "F: REALTIME MULTISAT (Text)"; echo "$live"; } | key_words)" $(subfunctions f)
expect_keys "H keys" "$(tag_lines "REAL-TIME KEYS" "H: MULTIOBSVR 1 SAT" | key_words)" $(subfunctions h)

# The selection menu's, the editors' and the terminal's keys from their
# prompts and bottom rows; the forms' labels in the editor's subsection.
expect_keys "SELECTION MENUS" "$(tag_lines "SELECTION MENUS" | key_words)" $(pair_keys "$(cut_rows selcity 24 24)")
expect_keys "KEPLERIAN EDITOR" "$(tag_lines "EDITOR KEYS" "M: KEPLERIAN EDITOR" | key_words)" \
  $(cut_rows m 5 13 20 2 | tr -d ': ') $(pair_keys "$(cut_rows mform 25 25)")
expect_keys "QTH EDITOR" "$(tag_lines "EDITOR KEYS" "N: QTH EDITOR" | key_words)" $(pair_keys "$(cut_rows n 24 25)")
expect_keys "CITY EDITOR" "$(tag_lines "EDITOR KEYS" "O: CITY EDITOR" | key_words)" $(pair_keys "$(cut_rows o 24 25)")
expect_keys "TERMINAL KEYS" "$(tag_lines "TERMINAL KEYS" | key_words)" $(pair_keys "$(cut_rows t 25 25 20 61)")
labels() { cut_rows "$1" 4 23 20 20 | sed -E 's/ +$//' | grep -v '^$'; }
for form in "mform M: KEPLERIAN EDITOR" "n N: QTH EDITOR" "o O: CITY EDITOR"; do
  shot=${form%% *} sub=${form#* }
  text=$(body "EDITOR KEYS" "$sub")
  found=$(labels "$shot")
  [ "$(wc -l <<<"$found")" -ge 5 ] || fail "$sub: no labels on the form: [$found]"
  while IFS= read -r label; do
    grep -qF -- "$label" <<<"$text" || fail "kormelin(1) $sub lacks the field $label"
  done <<<"$found"
done

finish

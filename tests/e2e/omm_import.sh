#!/usr/bin/env bash
# Mean-elements messages in every form, compared with python3-sgp4's own
# reading of the samples it ships; six- and nine-digit catalogue numbers
# kept whole, shown whole, and predicting the same passes as the same
# elements under a five-digit number; OMM through the keplerian editor.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
tool="$KORMELIN_BUILD/tools/kormelin-data"
report="$KORMELIN_BUILD/tools/kormelin-report"
FIX="$KORMELIN_SOURCE/tests/fixtures/omm"
SGP4=/usr/lib/python3/dist-packages/sgp4
compare="$KORMELIN_SOURCE/tests/e2e/lib/omm_compare.py"
printf 'name,groups\n' >groups.csv

# Each form, read by kormelin-data, against sgp4's reading of the set it
# was made from (the JSON and KVN fixtures come from sample_omm.csv).
while read -r input kind source; do
  name=$(basename "$input")
  "$tool" satellites "$input" groups.csv "k_$name" 2>err || fail "$name: $(cat err)"
  "$tool" show sats "k_$name" >"s_$name"
  /usr/bin/python3 "$compare" "$kind" "$source" "k_$name.omm.csv" "s_$name" >cmp 2>&1 ||
    fail "$name against sgp4.omm: $(cat cmp)"
done <<CASES
$SGP4/sample_omm.csv csv $SGP4/sample_omm.csv
$SGP4/sample_omm.xml xml $SGP4/sample_omm.xml
$FIX/sample_omm.json csv $SGP4/sample_omm.csv
$FIX/sample_omm_quoted.json csv $SGP4/sample_omm.csv
$FIX/sample_omm.kvn csv $SGP4/sample_omm.csv
$FIX/six_digit.csv csv $FIX/six_digit.csv
$FIX/sample_omm_spacetrack.csv csv $SGP4/sample_omm.csv
CASES
# The same sets in CelesTrak's and in Space-Track's column order: the same satellite file.
cmp -s k_sample_omm.csv k_sample_omm_spacetrack.csv || fail "Space-Track's column order gave another satellite file"

# Six and nine digits, whole in the listing.
"$tool" show sats k_six_digit.csv >six
grep -q '^  1 SIX DIGIT       148493 El.#  999    epoch' six || fail "six digits: $(sed -n 1p six)"
grep -q '^  2 NINE DIGIT      123456789 El.#  999 epoch' six || fail "nine digits: $(sed -n 2p six)"

# Their passes equal those of the same elements under number 5.
for k in k_sample_omm.csv k_six_digit.csv; do
  "$report" schedule --sat 1 --epoch '13OCT2020 000000' --lines 12 -k "$k" >"passes_$k" 2>err ||
    fail "schedule from $k: $(cat err)"
done
[ "$(wc -l <passes_k_sample_omm.csv)" -ge 12 ] || fail "too few pass lines: $(cat passes_k_sample_omm.csv)"
cmp -s passes_k_sample_omm.csv passes_k_six_digit.csv || fail "six-digit passes differ: $(diff passes_k_sample_omm.csv passes_k_six_digit.csv | head)"
"$report" schedule --sat 2 --epoch '13OCT2020 000000' --lines 12 -k k_six_digit.csv >passes_nine 2>err
cmp -s passes_k_sample_omm.csv passes_nine || fail "nine-digit passes differ"

[ -s err ] && fail "fresh elements gave a warning: $(cat err)"
# A month after the epoch the report warns on the error output, and still reports.
"$report" schedule --sat 1 --epoch '13NOV2020 000000' --lines 2 -k k_six_digit.csv >late 2>err || fail "late schedule"
expect_eq "old elements warning" "$(cat err)" \
  "kormelin-report: warning: the elements of SIX DIGIT are 31 days older than the report's start"
[ -s late ] || fail "no report after the warning"

# A group list name longer than a record keeps matches the record; a name
# that matches nothing is named.
printf 'name,groups\nSAUDISAT 1C (SO-50),B\nNOBODY,C\n' >long.csv
"$tool" satellites "$KORMELIN_SOURCE/data/satellites.tle" long.csv k_long 2>err || fail "long group names"
grep -q '^ *[0-9]* SAUDISAT 1C (SO .* groups B age' <("$tool" show sats k_long) || fail "long name did not match"
expect_eq "unmatched name" "$(cat err)" 'kormelin-data: long.csv: line 3: no satellite named "NOBODY"'

# More sets than slots: 200 kept, the rest counted.
{
  head -1 "$FIX/six_digit.csv"
  for n in $(seq 1001 1205); do sed -n 2p "$FIX/six_digit.csv" | sed "s/148493/$n/; s/^SIX DIGIT/S$n/"; done
} >many.csv
"$tool" satellites many.csv groups.csv k_many 2>err || fail "many sets"
expect_eq "left out" "$(cat err)" "kormelin-data: many.csv: 5 sets left out: the satellite file holds 200"
expect_eq "kept" "$("$tool" show sats k_many | wc -l | tr -d ' ')" 200

# Pages and replies that are no element sets are refused.
printf '<!DOCTYPE html><html><body>Document Moved</body></html>\n' >page.html
"$tool" satellites page.html groups.csv k_page 2>err && fail "an HTML page became a satellite file"
grep -q "holds an HTML page, not element sets" err || fail "HTML message: $(cat err)"
[ -e k_page ] && fail "an HTML page wrote a file"

# The keplerian editor: OMM CSV through "update all" (whatever the format
# answer), the nine-digit number whole in the form, the companion written.
cp "$FIX/six_digit.csv" six.csv
run_kormelin "{wait Q = Quit}M{wait Enter Selection:}3{wait NASA/NORAD}N{wait Input File}six.csv<Enter>{wait Write changes}{snap question}Y{wait Enter Selection:}
1{wait Satellite Selection Menu}28<Enter>{wait Satellite Name:}{snap form}<Del>{wait Satellite Selection Menu}Q{wait Enter Selection:}Q{wait Q = Quit}Q"
expect_eq "editor status" "$STATUS" 0
expect_eq "six added" "$(grep -c '^SIX DIGIT added' "$SNAP/question.txt")" 1
expect_eq "nine added" "$(grep -c '^NINE DIGIT added' "$SNAP/question.txt")" 1
expect_eq "form name" "$(snap_text form 4 40 10)" "NINE DIGIT"
expect_eq "form number" "$(snap_text form 5 40 20)" "123456789 El.#  999 "
grep -q ',123456789,999,21814,' kepfile.omm.csv || fail "the editor's import wrote no companion row"
expect_eq "companion rows" "$(($(wc -l <kepfile.omm.csv) - 1))" 2

# A broken OMM file: its reason shown, nothing changed.
cp kepfile before.kep
head -c 300 "$FIX/sample_omm.json" >broken.json
run_kormelin "{wait Q = Quit}M{wait Enter Selection:}3{wait NASA/NORAD}N{wait Input File}broken.json<Enter>{wait Error in OMM file}{snap broken} {wait Enter Selection:}Q{wait Q = Quit}Q"
expect_eq "broken status" "$STATUS" 0
expect_eq "broken message" "$(snap_text broken 3 1 39)" "Error in OMM file: not valid JSON (cut "
cmp -s kepfile before.kep || fail "a broken OMM file changed kepfile"

# JSON nested 100,000 levels deep (it ended the program with SIGSEGV and
# left the terminal raw) and UTF-16 text: each named, nothing changed.
/usr/bin/python3 - "$KORMELIN_SOURCE/data/satellites.tle" <<'PY'
import sys
open("deep.json", "w").write("[" * 100000 + "]" * 100000)
open("utf16.tle", "wb").write(open(sys.argv[1]).read().encode("utf-16"))
PY
cp kepfile.omm.csv before.omm
run_kormelin "{wait Q = Quit}M{wait Enter Selection:}3{wait NASA/NORAD}N{wait Input File}deep.json<Enter>{wait Error in OMM file}{snap deep} {wait Enter Selection:}3{wait NASA/NORAD}N{wait Input File}utf16.tle<Enter>{wait The file holds}{snap utf16} {wait Enter Selection:}Q{wait Q = Quit}Q"
expect_eq "deep status" "$STATUS" 0
expect_eq "deep message" "$(snap_text deep 3 1 62)" "Error in OMM file: nested more than 32 levels deep (mean-eleme"
expect_eq "utf16 message" "$(snap_text utf16 3 1 70)" "The file holds UTF-16 text (little-endian), not ASCII or UTF-8 text.  "
cmp -s kepfile before.kep || fail "a deep or UTF-16 file changed kepfile"
cmp -s kepfile.omm.csv before.omm || fail "a deep or UTF-16 file changed the companion"

finish

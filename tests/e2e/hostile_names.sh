#!/usr/bin/env bash
# Satellite names with terminal escape sequences (a downloaded element set
# may carry them): every tool writes them escaped as \xNN, never raw, in
# kormelin-data's listings and update lines, kormelin-report's block
# headings, age warnings, reasons and grid rows, and kormelin-rotor show.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
DATA="$KORMELIN_BUILD/tools/kormelin-data"
REPORT="$KORMELIN_BUILD/tools/kormelin-report"
ROTOR="$KORMELIN_BUILD/tools/kormelin-rotor"

# Retitles the window and clears the screen; another rings the bell.
TITLE=$'\e]0;PWN\a\e[2J'
TITLE_SHOWN='\x1b]0;PWN\x07\x1b[2J'
BELL=$'GEO\a\e[5m'
BELL_SHOWN='GEO\x07\x1b[5m'

# no_raw NAME FILE: the file holds no ESC, BEL or other control byte but
# the line end.
no_raw() {
  if LC_ALL=C grep -q '[[:cntrl:]]' <(tr -d '\n' <"$2"); then
    fail "$1: raw control bytes: $(LC_ALL=C grep -n '[[:cntrl:]]' "$2" | head -2 | cat -v)"
  fi
}

# ISS (slot 1, groups AW) and METEOSAT-10 (slot 21, geostationary: the
# schedule refuses it) renamed.
/usr/bin/python3 - "$TITLE" "$BELL" <<'PY'
import sys
with open("kepfile", "r+b") as f:
    for slot, name in ((1, sys.argv[1]), (21, sys.argv[2])):
        f.seek((slot - 1) * 222)
        f.write(name.encode().ljust(16, b"\0")[:16])
PY

# kormelin-data show sats (it always escaped them).
"$DATA" show sats kepfile >sats 2>err
no_raw "show sats" sats
grep -qF "  1 $TITLE_SHOWN " sats || fail "show sats: $(head -1 sats)"

# kormelin-report: block headings, the reason a satellite has no lines, and
# the age warnings a month after the sets' epochs.
"$REPORT" schedule --sat 1,21 --epoch '21FEB2018 120000' --lines 2 >report 2>report.err
expect_eq "report status" "$?" 1
no_raw "report" report
no_raw "report errors" report.err
expect_eq "block heading" "$(head -1 report)" "# 1 $TITLE_SHOWN"
grep -qxF "# 21 $BELL_SHOWN" report || fail "second heading: $(grep '^#' report)"
grep -qF "kormelin-report: warning: the elements of $TITLE_SHOWN are " report.err || fail "age warning: $(cat report.err)"
grep -qF "kormelin-report: 21 $BELL_SHOWN: " report.err || fail "reason: $(cat report.err)"
# One satellite: its warning and reason the same way.
"$REPORT" schedule --sat 21 --epoch '21FEB2018 120000' --lines 2 >report 2>report.err
no_raw "one satellite's errors" report.err
grep -qF "the elements of $BELL_SHOWN are " report.err || fail "one satellite's warning: $(cat report.err)"
# Grid rows are labelled with the names.
"$REPORT" groupgrid --group A --epoch '21JAN2018 120000' --days 1 >grid 2>grid.err
no_raw "group grid" grid
grep -qF '\x1b]0;P' grid || fail "group grid row: $(head -3 grid)"

# kormelin-data update: the "added" line of a new set so named.
sed 's/^NEW SIX,/NEW\x1b]0;X\x07SIX,/' "$KORMELIN_SOURCE/tests/fixtures/omm/update.csv" >hostile.csv
/usr/bin/python3 "$KORMELIN_SOURCE/tests/e2e/lib/gp_server.py" port hostile.csv &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$WORK"' EXIT
for _ in $(seq 100); do [ -s port ] && break; sleep 0.1; done
KORMELIN_CLOCK=2018-01-26T00:00:00Z "$DATA" update --url "http://127.0.0.1:$(cat port)/ok.csv" >out 2>err ||
  fail "update: $(cat err)"
no_raw "update" out
no_raw "update errors" err
expect_eq "added line" "$(head -1 out)" 'NEW\x1b]0;X\x07SIX added'

# kormelin-rotor show: a table entry whose name holds escapes.
/usr/bin/python3 - "$TITLE" <<'PY'
import struct, sys
name = sys.argv[1].encode()[:8].ljust(8, b"\0")
entry = struct.pack("<HBBBBBhh", 2018, 1, 21, 19 | 0x80, 4, 0, 5, 140) + name + struct.pack("<i", 145800000)
entry += b"\0" * (28 - len(entry)) + b"\x07"
open("rotor.tbl", "wb").write(entry)
PY
"$ROTOR" show --table rotor.tbl >table 2>&1 || fail "rotor show: $(cat table)"
no_raw "rotor show" table
grep -qF '\x1b]0;PWN\x07' table || fail "rotor show: $(cat -v table)"

finish

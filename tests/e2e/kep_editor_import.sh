#!/usr/bin/env bash
# Menu M: imports through the real program, the panel afterwards, and an
# import quit at an error that must leave the satellite file alone.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
FIX="$KORMELIN_SOURCE/tests/fixtures"

# Satellite group 0 (every satellite) and an empty satellite file.
printf '\x00' | dd of=qthfile bs=1 seek=104 conv=notrunc 2>/dev/null
: >kepfile

# M, 3, N, a file name, Y: the panel then shows the imported satellites.
run_kormelin "{wait Q = Quit}M{wait Enter Selection:}{snap menu}3{wait NASA/NORAD}{snap format}N{wait Input File}
$FIX/amateur.tle<Enter>{wait Write changes}{snap question}Y{wait Enter Selection:}{sleep 2}{snap after}Q{wait Q = Quit}Q"
expect_eq "import status" "$STATUS" 0
expect_eq "menu title" "$(snap_row menu 2)" "$(printf '%30s%-50s' '' "OBRA's KORMELIN 5.0")"
expect_eq "menu title colour" "$(snap_fg menu 2 31)" F
expect_eq "menu entry 5" "$(snap_text menu 9 20 59)" "5: RELOAD ALL satellites from a file (warning replaces all)"
expect_eq "menu prompt" "$(snap_text menu 15 15 44)" "Choose keplerian editing function you desire"
expect_eq "menu prompt colour" "$(snap_fg menu 16 15)" E
expect_eq "panel rule" "$(snap_text menu 17 1 77)" "$(printf '%077d' 0 | tr 0 -)"
expect_eq "format question" "$(snap_text format 1 1 36)" "A=AMSAT format, N=NASA/NORAD: ? . . "
expect_eq "last added" "$(grep -c '^PICSAT added' "$SNAP/question.txt")" 1
expect_eq "write question" "$(grep -c 'End of file.  Write changes (Y/N) ? . .' "$SNAP/question.txt")" 1
expect_eq "panel first name" "$(snap_text after 18 1 14)" "Sat: OSCAR 7 ("
expect_eq "panel second name" "$(snap_text after 18 16 9)" "UOSAT 2 ("
expect_eq "panel shows angles" "$(snap_text after 19 1 4)" "Az :"
if ! snap_text after 19 6 7 | grep -Eq '^ *[0-9]+\.[0-9]{3}$'; then fail "panel azimuth: [$(snap_text after 19 6 7)]"; fi
expect_eq "kepfile size" "$(stat -c %s kepfile)" 44400

# An import quit at an error prompt discards what it merged: the squeeze
# that follows writes the file as it was.
cp kepfile kepfile.before
run_kormelin "{wait Q = Quit}M{wait Enter Selection:}5N{wait Input File}$FIX/bad.tle<Enter>{wait Error in NASA file}
{snap error}q{wait Enter Selection:}7{wait Squeezed}<Enter>{wait Enter Selection:}Q{wait Q = Quit}Q"
expect_eq "quit status" "$STATUS" 0
expect_eq "merged before the error" "$(snap_text error 2 1 20)" "OSCAR 7 (AO-7) added"
expect_eq "error name" "$(snap_text error 3 1 15)" "UOSAT 2 (UO-11)"
expect_eq "error prompt" "$(snap_text error 4 1 20)" "Error in NASA file. "
expect_eq "error prompt 2" "$(snap_text error 5 1 37)" "CRC doesn't check or fields corrupted"
expect_eq "error prompt 3" "$(snap_text error 6 1 44)" "Strike C key to continue any other to quit  "
if ! cmp -s kepfile kepfile.before; then fail "the squeeze after a quit import changed the satellite file"; fi

# An element file that cannot be opened.
run_kormelin "{wait Q = Quit}M{wait Enter Selection:}3N{wait Input File}no-such-file<Enter>{wait Ooops}{snap nofile} {wait Enter Selection:}Q{wait Q = Quit}Q"
expect_eq "no file status" "$STATUS" 0
expect_eq "no file message" "$(snap_text nofile 2 1 45)" "Ooops strike a key: No such file or directory"

finish

#!/usr/bin/env bash
# Menu M functions 6 (decayed satellites), 7 (squeeze) and 8 (swap) through
# the real program, on the sample satellites at 2018-01-21 12:00 UTC.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
cp kepfile kepfile.sample

# 'N' keeps the decayed satellites and writes nothing.
run_kormelin "{wait Q = Quit}M{wait Enter Selection:}6{wait Write changes to kepfile ?}{snap decayed}N{wait Enter Selection:}Q{wait Q = Quit}Q"
expect_eq "decay status" "$STATUS" 0
expect_eq "first decayed" "$(snap_text decayed 1 1 17)" "OSNSAT is decayed"
expect_eq "second decayed" "$(snap_text decayed 2 1 24)" "IRIDIUM 6 [-] is decayed"
expect_eq "question place" "$(snap_text decayed 18 15 26)" "Write changes to kepfile ?"
if ! cmp -s kepfile kepfile.sample; then fail "'N' changed the satellite file"; fi

# 'y' removes them; a second look finds none and asks nothing.
run_kormelin "{wait Q = Quit}M{wait Enter Selection:}6{wait Write changes to kepfile ?}y{wait Enter Selection:}
6{wait Enter Selection:}{snap none}Q{wait Q = Quit}Q"
expect_eq "removal status" "$STATUS" 0
expect_eq "no question" "$(grep -c 'Write changes' "$SNAP/none.txt")" 0
if cmp -s kepfile kepfile.sample; then fail "'y' did not write the satellite file"; fi
expect_eq "slot of OSNSAT empty" "$(dd if=kepfile bs=222 skip=23 count=1 2>/dev/null | head -c 1 | od -An -tu1 | tr -d ' ')" 0

# Squeeze: the satellites behind the freed slots move up.
run_kormelin "{wait Q = Quit}M{wait Enter Selection:}7{wait Squeezed! Strike a key}{snap squeezed}x{wait Enter Selection:}Q{wait Q = Quit}Q"
expect_eq "squeeze text" "$(snap_text squeezed 14 13 52)" "Keplerian & City Element File Squeezed! Strike a key"
expect_eq "slot 24 after squeeze" "$(dd if=kepfile bs=222 skip=23 count=1 2>/dev/null | head -c 15)" "IRIDIUM 136 [+]"

# Swap slots 1 and 2.
run_kormelin "{wait Q = Quit}M{wait Enter Selection:}8{wait Strike any key when ready}{snap swap}x{wait Satellite Selection Menu}1<Enter>
{wait Satellite Selection Menu}2<Enter>{wait Enter Selection:}Q{wait Q = Quit}Q"
expect_eq "swap text" "$(snap_text swap 2 1 54)" "positions will be swapped.  Strike any key when ready."
expect_eq "slot 1 after swap" "$(head -c 14 kepfile)" "OSCAR 7 (AO-7)"
expect_eq "slot 2 after swap" "$(dd if=kepfile bs=222 skip=1 count=1 2>/dev/null | head -c 11)" "ISS (ZARYA)"

# Function 2: one satellite; a wrong format key is complained about in red.
run_kormelin "{wait Q = Quit}M{wait Enter Selection:}2{wait Satellite Selection Menu}2<Enter>{wait NASA/NORAD}x
{wait Type a A or an N}{snap typeaa}x{wait NASA/NORAD}N{wait Input File}$KORMELIN_SOURCE/tests/fixtures/mixed.tle<Enter>
{wait Write changes}{snap one}n{wait Enter Selection:}Q{wait Q = Quit}Q"
expect_eq "one status" "$STATUS" 0
expect_eq "complaint" "$(snap_text typeaa 1 1 46)" "Type a A or an N!!!: Strike any key when ready"
expect_eq "complaint colour" "$(snap_fg typeaa 1 1)" C
expect_eq "same epoch" "$(snap_text one 2 1 51)" "ISS (ZARYA) not updated, later elements in the file"
expect_eq "one question" "$(snap_text one 4 1 26)" " Write changes (Y/N)? . . "

# Q or Esc at the format question goes back to the editor menu, with the
# satellite file untouched (functions 3 to 5, and 2 after its satellite).
cp kepfile kepfile.before
for keys in "3 q" "4 <Esc>" "5 Q" "2{wait Satellite Selection Menu}2<Enter> <Esc>"; do
  run_kormelin "{wait Q = Quit}M{wait Enter Selection:}${keys% *}{wait NASA/NORAD}${keys#* }{wait Enter Selection:}{snap back}Q{wait Q = Quit}Q"
  expect_eq "leave [$keys] status" "$STATUS" 0
  expect_eq "leave [$keys] menu" "$(snap_text back 16 15 16)" "Enter Selection:"
  cmp -s kepfile kepfile.before || fail "leaving [$keys] changed the satellite file"
done
finish

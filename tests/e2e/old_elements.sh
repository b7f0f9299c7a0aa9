#!/usr/bin/env bash
# Started on today's date with the bundled 2018 element sets, the program
# names them once on the start screen: their passes look believable.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
unset KORMELIN_CLOCK

# The note stays until a key is struck: a minute later it is still there.
run_kormelin "{wait Note:}{sleep 60}{snap note}x{wait Q = Quit}Q"
expect_eq "status" "$STATUS" 0
grep -q "^Note: 26 of 26 element sets are more than 30 days old (the oldest [0-9]* days)\. *$" "$SNAP/note.txt" ||
  fail "note: $(grep -A2 Note: "$SNAP/note.txt")"
grep -q "^Their passes look believable but are wrong\. *$" "$SNAP/note.txt" || fail "second line"
grep -q "^Fresh sets: kormelin-data update (see man kormelin-data) *$" "$SNAP/note.txt" || fail "third line"
grep -q "^Strike a key to go on *$" "$SNAP/note.txt" || fail "the note does not wait for a key"

finish

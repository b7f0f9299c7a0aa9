#!/usr/bin/env bash
# The satellite and city selection menus as the schedule (menu A) shows them.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data

# 0 and 201 redraw the satellite menu with the number cleared; PgUp on the
# first page shows the third; a decayed satellite blinks in light red.
run_kormelin "{wait Q = Quit}a{wait Satellite Selection Menu}{snap first}0{snap typed}<Enter>{sleep 1}{snap zero}201<Enter>{sleep 1}{snap big}<PgUp>{wait 145. }{snap third}q{wait Q = Quit}q"
expect_eq "status" "$STATUS" 0
expect_eq "title" "$(snap_text first 2 25 24)" "Satellite Selection Menu"
expect_eq "first entry" "$(snap_text first 3 1 20)" "  1. ISS (ZARYA)    "
expect_eq "entry 19 (column 2)" "$(snap_text first 3 21 20)" " 19. CLUSTER II-FM5 "
expect_eq "empty slot" "$(snap_text first 10 41 20)" " 44.                "
expect_eq "typed echo" "$(snap_text typed 25 16 1)" "0"
expect_eq "zero cleared" "$(snap_text zero 25 16 4)" "    "
expect_eq "201 cleared" "$(snap_text big 25 16 4)" "    "
expect_eq "third page" "$(snap_text third 3 1 9)" "145.     "
expect_eq "prompt" "$(snap_text first 24 10 57)" "Enter the number of the selection, page key, or Q to quit"
# IRIDIUM 6 (slot 25) is decayed at this date: the sweep paints it steady light red.
run_kormelin "{wait Q = Quit}a{wait Satellite Selection Menu}{sleep 3}{snap swept}q{wait Q = Quit}q"
expect_eq "decayed colour" "$(snap_fg swept 9 21)" C
expect_eq "decayed steady" "$(snap_bg swept 9 21)" 0

# A city menu for the chosen satellite; Enter without a number is "your QTH"
# and the schedule goes on to its epoch entry.
run_kormelin "{wait Q = Quit}a{wait Satellite Selection Menu}1<Enter>{wait City Selection Menu}{snap city}<Enter>{sleep 1}{snap after}q{wait Q = Quit}q"
expect_eq "city title" "$(snap_text city 2 28 19)" "City Selection Menu"
expect_eq "city prompt" "$(snap_text city 24 10 58)" "Enter number to select or page key, enter=your QTH, Q=Quit"
expect_eq "first city" "$(snap_text city 3 1 20)" "  1. London         "
[ "$(grep -c 'City Selection Menu' "$SNAP/after.txt")" = 0 ] || fail "Enter in the city menu did not leave it"

finish

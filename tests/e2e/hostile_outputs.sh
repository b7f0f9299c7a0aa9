#!/usr/bin/env bash
# Output names that are no regular files: FIFOs (read by someone or not)
# named like the dump file, the printer file and the station editor's old
# temporary file. The program says why and goes on; nothing waits for a
# reader. Each run is guarded by a timeout: before, every one of them hung.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data

# run_guarded SCRIPT: run_kormelin that gives up after 120 s (a hang).
run_guarded() {
  KORMELIN_KEYS="$1" timeout 120 "$KORMELIN_BIN" >"$WORK/out" 2>"$WORK/err"
  STATUS=$?
}

START="{wait Q = Quit}a{wait page key}1<Enter>{wait enter=your QTH}<Enter>{wait Edit date}"

# The dump file: a FIFO no one reads.
mkfifo schedule.dmp
run_guarded "${START}F<Enter>{wait cannot be opened}{snap dump} {wait:600 Q=RETURN}q{wait Q = Quit}q"
expect_eq "dump FIFO status" "$STATUS" 0
expect_eq "dump FIFO message" "$(snap_row dump 25 | sed 's/ *$//')" \
  "Dump file schedule.dmp cannot be opened: Not a regular file - strike a key"
[ -p schedule.dmp ] || fail "the dump FIFO was replaced"

# The printer file: a FIFO someone holds open for reading (its writes would
# wait on that reader).
mkfifo printer.prn
exec 3<>printer.prn
run_guarded "${START}P<Enter>{wait cannot be opened}{snap printer} {wait:600 Q=RETURN}q{wait Q = Quit}q"
exec 3>&-
expect_eq "printer FIFO status" "$STATUS" 0
expect_eq "printer FIFO message" "$(snap_row printer 25 | sed 's/ *$//')" \
  "Printer cannot be opened: printer.prn: Not a regular file - strike a key"

# The station editor's save: a FIFO at the old fixed temporary name is
# never opened (a planted link there is tested in atomic_save_test).
mkfifo qthfile.tmp
before=$(cksum <qthfile)
run_guarded "{wait Q = Quit}n{wait QTH Data Editor}<Down><Down><Down>1<Enter><Ins>{wait Q = Quit}q"
expect_eq "station save status" "$STATUS" 0
[ -p qthfile.tmp ] || fail "the FIFO at qthfile.tmp was replaced"
[ -f qthfile ] && [ ! -L qthfile ] || fail "qthfile is no longer a regular file"
[ "$(cksum <qthfile)" != "$before" ] || fail "the station was not saved"
# The lock file beside it stays, as it must for the next writer.
leftovers=$(find . -maxdepth 1 -name '.qthfile.*' ! -name '.qthfile.lock' | wc -l)
expect_eq "no temporary left" "$leftovers" 0

finish

#!/usr/bin/env bash
# The satellite file and its companion when the files are not what they
# seem: links, devices, FIFOs, directories, a full disk, one satellite at
# several epochs. Nothing hangs, nothing is created beside a file that is
# no regular file, and the pair is written whole or not at all.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
cp "$KORMELIN_BUILD/run/kepfile.omm.csv" .
tool="$KORMELIN_BUILD/tools/kormelin-data"
report="$KORMELIN_BUILD/tools/kormelin-report"
pair="$KORMELIN_SOURCE/tests/e2e/lib/element_pair.py"
FIX="$KORMELIN_SOURCE/tests/fixtures/omm"

/usr/bin/python3 "$KORMELIN_SOURCE/tests/e2e/lib/gp_server.py" port "$FIX/update.csv" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$WORK"' EXIT
for _ in $(seq 100); do [ -s port ] && break; sleep 0.1; done
[ -s port ] || { fail "the test server did not start"; finish; }
base="http://127.0.0.1:$(cat port)"
# A run that would hang is cut off and counted as a failure.
guard() { timeout 30 "$@"; }

# A linked satellite file: the companion, the fetch log and the lock go
# beside the file it points to, not beside the link.
mkdir real && cp kepfile kepfile.omm.csv real/ && ln -s real/kepfile linked
"$tool" update --url "$base/ok.csv" -k linked >out 2>err || fail "update through a link: $(cat err)"
[ -L linked ] || fail "the link was replaced by a file"
for beside in linked.omm.csv linked.fetched .linked.lock; do
  [ -e "$beside" ] && fail "$beside written beside the link"
done
[ -e real/kepfile.fetched ] || fail "no fetch log beside the target"
/usr/bin/python3 "$pair" real/kepfile --has "$FIX/update.csv" >pair.out || fail "linked pair: $(cat pair.out)"

# Names that are no regular file: refused with a message and status 1,
# nothing made beside them. kind|name
mkdir adir && mkfifo afifo && ln -s /dev/null devnull
while IFS='|' read -r kind name; do
  guard "$tool" update --url "$base/ok.csv" -k "$name" >out 2>err
  expect_eq "update -k $kind status" "$?" 1
  grep -qF "kormelin-data: cannot use $name: " err || fail "update -k $kind message: $(cat err)"
  guard "$tool" show sats "$name" >out 2>err
  expect_eq "show $kind status" "$?" 1
  grep -qF "kormelin-data: cannot read $name: " err || fail "show $kind message: $(cat err)"
  for beside in "$name.fetched" "$name.omm.csv" ".$name.lock"; do
    [ -e "$beside" ] && fail "$beside made beside the $kind"
  done
done <<'CASES'
directory|adir
FIFO|afifo
link to /dev/null|devnull
CASES
guard "$tool" update --url "$base/ok.csv" -k /dev/null >out 2>err
expect_eq "update -k /dev/null status" "$?" 1
[ -e /dev/null.fetched ] && { rm -f /dev/null.fetched /dev/null.omm.csv; fail "/dev/null.fetched made"; }

# A companion that is no regular file is refused at once by the SGP4
# engine (a FIFO hung it, /dev/zero grew it without bound).
schedule() { guard "$report" schedule --sat 1 --epoch '21JAN2018 120000' --lines 1 --engine sgp4 >out 2>err; }
cp kepfile.omm.csv companion.keep
for kind in fifo zero dir; do
  rm -rf kepfile.omm.csv
  case $kind in
    fifo) mkfifo kepfile.omm.csv ;;
    zero) ln -s /dev/zero kepfile.omm.csv ;;
    dir) mkdir kepfile.omm.csv ;;
  esac
  schedule
  expect_eq "companion $kind status" "$?" 1
  grep -qE "kepfile.omm.csv: (Not a regular file|Is a directory)" err || fail "companion $kind message: $(cat err)"
done
rm -rf kepfile.omm.csv && cp companion.keep kepfile.omm.csv

# A fetch log that is a FIFO neither holds the update up nor is written
# through.
rm -f kepfile.fetched && mkfifo kepfile.fetched
guard "$tool" update --url "$base/ok.csv" --force >out 2>err
expect_eq "FIFO fetch log status" "$?" 0
grep -qF "kepfile.fetched: Not a regular file" err || fail "FIFO fetch log message: $(cat err)"
[ -p kepfile.fetched ] || fail "the FIFO fetch log was replaced"

# A companion that cannot be written leaves the satellite file as it was,
# and the fetch is not remembered: the next run asks again.
cp kepfile before.kep
rm -f kepfile.fetched
mv kepfile.omm.csv companion.keep && mkdir kepfile.omm.csv
"$tool" update --url "$base/ok.csv" >out 2>err
expect_eq "companion directory status" "$?" 1
grep -qF "cannot write kepfile and its companion: $WORK/kepfile.omm.csv: Is a directory; both are unchanged" err || fail "companion directory message: $(cat err)"
cmp -s kepfile before.kep || fail "kepfile written though its companion was not"
grep -qF "$base/ok.csv" kepfile.fetched 2>/dev/null && fail "a fetch whose write failed was remembered"
rmdir kepfile.omm.csv && mv companion.keep kepfile.omm.csv
"$tool" update --url "$base/ok.csv" >out 2>err || fail "retry after a failed write: $(cat err)"
grep -q "not again within 2 hours" err && fail "a retry after a failed write was refused"
/usr/bin/python3 "$pair" kepfile --has "$FIX/update.csv" >pair.out || fail "pair after the retry: $(cat pair.out)"

# A full disk (a file size limit stands in for it): 172 new sets with long
# names make a companion larger than the satellite file. Neither changes.
cp "$KORMELIN_BUILD/run/kepfile" "$KORMELIN_BUILD/run/kepfile.omm.csv" .
rm -f kepfile.fetched
/usr/bin/python3 - <<'EOF'
header = open('kepfile.omm.csv').readline()
with open('many.csv', 'w') as f:
    f.write(header)
    for i in range(172):
        name = 'LONG NAME %03d ' % i + 'X' * 200
        f.write('%s,2018-100A,2018-01-21T00:00:00.000000,14.5,.001,98.2,%d,20,30,0,U,%d,5,100,2e-05,1e-06,0\n'
                % (name, i, 50000 + i))
EOF
cp kepfile before.kep && cp kepfile.omm.csv before.omm
(trap '' XFSZ; ulimit -f 44; exec "$tool" update --url "$base/files/many.csv" >out 2>err)
expect_eq "full disk status" "$?" 1
grep -q "File too large" err || fail "full disk message: $(cat err)"
cmp -s kepfile before.kep || fail "full disk: kepfile changed"
cmp -s kepfile.omm.csv before.omm || fail "full disk: the companion changed"
ls -a | grep -qE '^\.kepfile(\.omm\.csv)?\.[A-Za-z0-9]{6}$' && fail "temporary files left: $(ls -a)"
"$tool" update --url "$base/files/many.csv" >out 2>err || fail "the same update with room: $(cat err)"
/usr/bin/python3 "$pair" kepfile --has many.csv >pair.out || fail "pair with long names: $(cat pair.out)"
expect_eq "pair with long names" "$(tail -1 pair.out)" "198 slots, 198 rows"

# One satellite at three epochs: each slot keeps its own full set and B*.
/usr/bin/python3 - <<'EOF'
header = open('kepfile.omm.csv').readline()
with open('three.csv', 'w') as f:
    f.write(header)
    for day, bstar in ((20, '1e-05'), (21, '2e-05'), (22, '3e-05')):
        f.write('SAME %d,1998-067A,2018-01-%dT00:00:00.000000,15.54,.0002,51.64,100,30,329,0,U,25544,%d,10000,%s,1.6e-05,0\n'
                % (day, day, day, bstar))
EOF
printf 'name,groups\n' >groups.csv
"$tool" satellites three.csv groups.csv threes >out 2>err || fail "satellites of three epochs: $(cat err)"
/usr/bin/python3 "$pair" threes --has three.csv >pair.out || fail "three epochs: $(cat pair.out)"
expect_eq "three epochs" "$(tail -1 pair.out)" "3 slots, 3 rows"
expect_eq "three B*" "$(cut -d, -f15 threes.omm.csv | tail -3 | tr '\n' ' ')" "1e-05 2e-05 3e-05 "

finish

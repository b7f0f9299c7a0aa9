#!/usr/bin/env bash
# Writers of the satellite file at the same time lose no set: two real
# `kormelin-data update` runs against a stand-in GP server (the first one's
# reply held back until the second has written), and a save of the
# keplerian editor whose tables were read before an update wrote the file.
# Each time the file and its companion stay a consistent pair.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
cp "$KORMELIN_BUILD/run/kepfile.omm.csv" .
tool="$KORMELIN_BUILD/tools/kormelin-data"
pair="$KORMELIN_SOURCE/tests/e2e/lib/element_pair.py"

/usr/bin/python3 "$KORMELIN_SOURCE/tests/e2e/lib/gp_server.py" port /dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$WORK"' EXIT
for _ in $(seq 100); do [ -s port ] && break; sleep 0.1; done
[ -s port ] || { fail "the test server did not start"; finish; }
base="http://127.0.0.1:$(cat port)"

# newer.csv: every sample set a day later with its own B*; one.csv: a
# satellite the sample does not have.
/usr/bin/python3 - <<'EOF'
import csv, datetime
rows = list(csv.DictReader(open('kepfile.omm.csv', newline='')))
fields = list(rows[0].keys())
with open('newer.csv', 'w', newline='') as f:
    out = csv.DictWriter(f, fields, lineterminator='\n')
    out.writeheader()
    for r in rows:
        when = datetime.datetime.strptime(r['EPOCH'], '%Y-%m-%dT%H:%M:%S.%f') + datetime.timedelta(days=1)
        r['EPOCH'] = when.strftime('%Y-%m-%dT%H:%M:%S.%f')
        r['ELEMENT_SET_NO'] = str(int(r['ELEMENT_SET_NO']) + 1)
        r['BSTAR'] = '%.4e' % (float(r['BSTAR']) + 1e-5)
        out.writerow(r)
with open('one.csv', 'w') as f:
    f.write(','.join(fields) + '\n')
    f.write('NEWCOMER,2018-099A,2018-01-21T00:00:00.000000,14.5,.001,98.2,10,20,30,0,U,43999,5,100,2e-05,1e-06,0\n')
EOF
wc -l <newer.csv | grep -qx 27 || fail "newer.csv: $(wc -l <newer.csv) lines"

# A asks first and gets its one set only after B has merged all 26.
"$tool" update --url "$base/hold/one.csv" >a.out 2>a.err &
a=$!
for _ in $(seq 300); do [ -e one.csv.asked ] && break; sleep 0.1; done
[ -e one.csv.asked ] || fail "update A never asked the server"
"$tool" update --url "$base/files/newer.csv" >b.out 2>b.err
expect_eq "update B status" "$?" 0
expect_eq "update B summary" "$(tail -1 b.out)" "kepfile: 26 updated, 0 already current, 0 added"
touch one.csv.go
wait "$a"
expect_eq "update A status" "$?" 0
expect_eq "update A summary" "$(tail -1 a.out)" "kepfile: 0 updated, 0 already current, 1 added"
"$tool" show sats kepfile >sats
expect_eq "satellites after both" "$(wc -l <sats | tr -d ' ')" 27
grep -q '^ 27 NEWCOMER ' sats || fail "A's set is missing: $(tail -1 sats)"
/usr/bin/python3 "$pair" kepfile --has newer.csv >pair.out || fail "B's sets lost or the pair broken: $(cat pair.out)"
expect_eq "pair after both" "$(tail -1 pair.out)" "27 slots, 27 rows"
for url in "$base/hold/one.csv" "$base/files/newer.csv"; do
  grep -qF " $url" kepfile.fetched || fail "fetch of $url not kept"
done

# The keplerian editor read the files before an update wrote them; its
# save of the same sets ("3", an element file with nothing new) must not
# put the old epochs back. The element file is a FIFO, so that the editor
# waits inside the import while the update runs.
cp "$KORMELIN_BUILD/run/kepfile" "$KORMELIN_BUILD/run/kepfile.omm.csv" .
rm -f kepfile.fetched
mkfifo feed
KORMELIN_KEYS="{wait Q = Quit}M{wait Enter Selection:}3{wait NASA/NORAD}N{wait Input File}$WORK/feed<Enter>
{wait Write changes}Y{wait Strike a key}{snap stale}x{wait Enter Selection:}8{wait Strike any key when ready}x
{wait Satellite Selection Menu}1<Enter>{wait Satellite Selection Menu}2<Enter>{wait Enter Selection:}Q{wait Q = Quit}Q" \
  "$KORMELIN_BIN" >out 2>err &
editor=$!
exec 3<>feed  # a writer, so that the editor's reading waits for the end of the file
for _ in $(seq 300); do
  ls -l "/proc/$editor/fd" 2>/dev/null | grep -qF "$WORK/feed" && break
  sleep 0.1
done
ls -l "/proc/$editor/fd" 2>/dev/null | grep -qF "$WORK/feed" || fail "the editor never opened the element file"
"$tool" update --url "$base/files/newer.csv" >b.out 2>b.err
expect_eq "update under the editor" "$?" 0
exec 3>&-  # end of the element file: the editor asks whether to write
wait "$editor"
expect_eq "editor status" "$?" 0
[ -s "$SNAP/stale.txt" ] || fail "the editor said nothing: $(tail -5 err)"
grep -q "Could not write kepfile: changed by another program since it was read" "$SNAP/stale.txt" ||
  fail "stale save message: $(head -8 "$SNAP/stale.txt")"
/usr/bin/python3 "$pair" kepfile --has newer.csv >pair.out || fail "the editor's save lost the update: $(cat pair.out)"
# The editor read the files again: its swap afterwards keeps every new set.
expect_eq "slot 1 after the swap" "$(head -c 14 kepfile)" "OSCAR 7 (AO-7)"
expect_eq "pair after the swap" "$(tail -1 pair.out)" "26 slots, 26 rows"

finish

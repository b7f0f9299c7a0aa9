#!/usr/bin/env bash
# kormelin-data update against a stand-in GP server on the loopback address:
# a good reply is merged by catalogue number, every failure leaves the
# satellite file and its companion byte-identical and says why, and the
# same address is not asked again within two hours.
source "$(dirname "$0")/lib/harness.bash"
use_sample_data
cp "$KORMELIN_BUILD/run/kepfile.omm.csv" .
tool="$KORMELIN_BUILD/tools/kormelin-data"
FIX="$KORMELIN_SOURCE/tests/fixtures/omm"

/usr/bin/python3 "$KORMELIN_SOURCE/tests/e2e/lib/gp_server.py" port "$FIX/update.csv" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$WORK"' EXIT
for _ in $(seq 100); do [ -s port ] && break; sleep 0.1; done
[ -s port ] || { fail "the test server did not start"; finish; }
base="http://127.0.0.1:$(cat port)"

# Failures first, on the sample files: nothing may change.
# path, what the message says, extra options
while IFS='|' read -r path says options; do
  cp kepfile before.kep; cp kepfile.omm.csv before.omm
  # shellcheck disable=SC2086
  "$tool" update --url "$base$path" $options >out 2>err
  status=$?
  [ "$status" -ne 0 ] || fail "$path: exit status 0"
  grep -qF "$base$path" err || fail "$path: the message does not name the address: $(cat err)"
  grep -qF "$says" err || fail "$path: no [$says] in: $(cat err)"
  grep -qF "kepfile is unchanged" err || fail "$path: does not say kepfile is unchanged: $(cat err)"
  cmp -s kepfile before.kep || fail "$path: kepfile changed"
  cmp -s kepfile.omm.csv before.omm || fail "$path: the companion file changed"
  # A failed fetch is not remembered: asked again at once, it fails again
  # for its own reason instead of being skipped for two hours.
  grep -qF "$base$path" kepfile.fetched 2>/dev/null && fail "$path: the failed fetch was remembered"
  # shellcheck disable=SC2086
  "$tool" update --url "$base$path" $options >out 2>err
  [ "$?" -ne 0 ] || fail "$path again: exit status 0"
  grep -qF "$says" err || fail "$path again: no [$says] in: $(cat err)"
done <<'CASES'
/forbidden|HTTP 403|
/missing|HTTP 404|
/html|an HTML page|
/nogp|No GP data found|
/truncated|cut short|
/badorbit|error in Mean Motion|
/deep|OMM JSON: nested more than 32 levels deep|
/utf16|holds UTF-16 text (little-endian)|
/silent|timed out|--timeout 2
/hugeheader|the reply's header is larger than 64 kB|
/hugeline|the reply's header is larger than 64 kB|
CASES

# Several addresses, one of them failing: nothing is merged.
"$tool" update --url "$base/ok.csv" --url "$base/missing" --force >out 2>err && fail "a failed address among several succeeded"
cmp -s kepfile before.kep || fail "a failed address among several changed kepfile"

# A good reply, reached through a redirect: the ISS gets its later set, the
# six-digit newcomer a free slot, and both their full sets the companion.
"$tool" update --url "$base/moved" >out 2>err || fail "update through a redirect: $(cat err)"
expect_eq "update summary" "$(tail -1 out)" "kepfile: 1 updated, 0 already current, 1 added"
expect_eq "added line" "$(head -1 out)" "NEW SIX added"
"$tool" show sats kepfile >sats
grep -q '^  1 ISS (ZARYA)     25544 El.#  999 *epoch 2458144.00000000 ' sats || fail "ISS not updated: $(head -1 sats)"
grep -q '^ 27 NEW SIX         148493 El.#   12 ' sats || fail "six-digit set not added: $(tail -2 sats)"
expect_eq "sat count" "$(wc -l <sats | tr -d ' ')" 27
grep -q '^ISS (ZARYA),1998-067A,2018-01-25T12:00:00.000000,15.54302871,.*,25544,999,10000,2.5341e-05,' kepfile.omm.csv ||
  fail "companion row of the ISS: $(grep ZARYA kepfile.omm.csv)"
grep -q ',148493,12,100,1e-04,1.23e-05,0$' kepfile.omm.csv || fail "companion row of the newcomer"
expect_eq "companion rows" "$(($(wc -l <kepfile.omm.csv) - 1))" 27
grep -q "$base/moved" kepfile.fetched || fail "fetch time not kept"

# The same address within two hours: not asked again, nothing changes.
cp kepfile after.kep; cp kepfile.omm.csv after.omm
"$tool" update --url "$base/moved" >out 2>err || fail "a guarded update failed"
grep -q "not again within 2 hours" err || fail "guard message: $(cat err)"
cmp -s kepfile after.kep || fail "a guarded update changed kepfile"
# Three hours later it is fetched again; the sets are now current.
KORMELIN_CLOCK=2018-01-21T15:00:00Z "$tool" update --url "$base/moved" >out 2>err || fail "update 3 hours later: $(cat err)"
expect_eq "second summary" "$(tail -1 out)" "kepfile: 0 updated, 2 already current, 0 added"
# Sets that changed nothing were still an answer: the guard holds.
KORMELIN_CLOCK=2018-01-21T15:30:00Z "$tool" update --url "$base/moved" >out 2>err || fail "guarded after no change"
grep -qF "$base/moved was fetched 30 min ago; not again within 2 hours" err || fail "guard after no change: $(cat err)"
# --force fetches at once.
"$tool" update --url "$base/moved" --force >out 2>err || fail "forced update: $(cat err)"
grep -q "not again" err && fail "--force was guarded"

# A month later every set but the fresh ones is reported as old.
KORMELIN_CLOCK=2018-02-25T00:00:00Z "$tool" update --url "$base/ok.csv" >out 2>err || fail "late update"
grep -q "warning: the elements of OSCAR 7 (AO-7) are 35 days old" err || fail "age warning: $(head -3 err)"

# Bad options are refused before anything is fetched.
"$tool" update --group 'amateur&FORMAT=tle' 2>err; expect_eq "bad group status" "$?" 2
"$tool" update --url file:///etc/passwd 2>err; expect_eq "file url status" "$?" 2
"$tool" update --url "$base/ok.csv" -k no-such-kepfile 2>err; expect_eq "missing kepfile status" "$?" 1

finish

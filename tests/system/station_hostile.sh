#!/usr/bin/env bash
# The unattended station against a rotator that floods, one that never
# answers and one that sends no line end, with an AOS hook that never ends
# and a feed client that never reads: each run works its pass, ends at
# --until with status 0, and leaves a journal of whole JSON lines.
source "$(dirname "$0")/../e2e/lib/harness.bash"
require_tools python3
cd "$WORK"
STATION="$KORMELIN_BUILD/tools/kormelin-station"
cp "$KORMELIN_BUILD/run/qthfile" "$KORMELIN_BUILD/run/kepfile" "$KORMELIN_BUILD/run/kepfile.omm.csv" .
source "$(dirname "$0")/../e2e/lib/hamlib.bash"
FEED_PORT=$(free_port)
cat >station.toml <<TOML
[feed]
listen = "127.0.0.1:$FEED_PORT"
[hooks]
aos = { command = "exec sleep 100000" }
[[satellite]]
name = "40967"
TOML
export KORMELIN_ENGINE=sgp4 KORMELIN_RIG=127.0.0.1:1

PEER= RUN= CLIENT=
trap 'kill $PEER $RUN $CLIENT 2>/dev/null; wait $PEER $RUN 2>/dev/null; rm -rf "$WORK"' EXIT
for mode in flood silent nonewline; do
  rm -f port journal.jsonl
  /usr/bin/python3 "$(dirname "$0")/peers/hostile_rotor.py" "$mode" port "$mode.log" &
  PEER=$!
  for _ in $(seq 100); do [ -s port ] && break; sleep 0.05; done
  export KORMELIN_ROTOR=127.0.0.1:$(cat port)
  # AO-85 passes 18:21:57 to 18:35:48.
  timeout 120 "$STATION" run --config station.toml --clock 2018-01-21T18:15:00Z --rate 240 \
    --until 2018-01-21T18:40:00Z >"$mode.out" 2>"$mode.err" &
  RUN=$!
  python3 -c 'import socket, sys, time
for _ in range(100):
    try:
        s = socket.create_connection(("127.0.0.1", int(sys.argv[1]))); break
    except OSError:
        time.sleep(0.05)
time.sleep(60)' "$FEED_PORT" &
  CLIENT=$!
  wait $RUN
  expect_eq "$mode: status" $? 0
  RUN=
  kill $PEER $CLIENT 2>/dev/null; wait $PEER $CLIENT 2>/dev/null; PEER= CLIENT=
  python3 - journal.jsonl >"$mode.check" 2>&1 <<'PY' || fail "$mode: $(cat "$mode.check")"
import datetime, json, sys
lines = open(sys.argv[1]).read().split("\n")
assert lines[-1] == "", "the journal does not end with a whole line"
events = [json.loads(l)["event"] for l in lines[:-1]]
for e in ("started", "ended", "stopped"):
    assert e in events, (e, events)
assert "link" in events, events
# The AOS hook that never ends is stopped at LOS, though no LOS hook is set.
ends = [json.loads(l) for l in lines[:-1] if '"hook_ended"' in l]
assert ends and ends[0]["stopped"], ends
ended = [json.loads(l) for l in lines[:-1] if '"event":"ended"' in l][0]
t = lambda s: datetime.datetime.strptime(s, "%Y-%m-%dT%H:%M:%SZ")
assert t(ends[0]["time"]) <= t(ended["los"]) + datetime.timedelta(seconds=30), (ends[0], ended["los"])
PY
done
finish

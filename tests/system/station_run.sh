#!/usr/bin/env bash
# The unattended station over six hours of the sample sets in simulated
# time, with the real rotctld and rigctld dummies: three satellites, two of
# them with names that would run commands if a shell ever read them. The
# journal's passes are the plan's, their AOS and LOS the schedule's, the
# hooks ran with the pass in their environment, the feed's lines are JSON
# while one client never reads and one floods, and SIGTERM parks.
source "$(dirname "$0")/../e2e/lib/harness.bash"
require_tools rigctld rotctld python3
cd "$WORK"
DATA_TOOL="$KORMELIN_BUILD/tools/kormelin-data"
STATION="$KORMELIN_BUILD/tools/kormelin-station"
REPORT="$KORMELIN_BUILD/tools/kormelin-report"

mkdir data
"$DATA_TOOL" station "$KORMELIN_SOURCE/data/station.txt" data/qthfile >/dev/null || fail "station file"
cp "$KORMELIN_BUILD/run/cityfile" data/
# ISS and FO-29 renamed: a shell reading either name would create x, y or z.
sed -e 's/^ISS (ZARYA) *$/$(touch x);`y`/' -e 's/^JAS-2 (FO-29) *$/`touch y`;>z/' \
  "$KORMELIN_SOURCE/data/satellites.tle" >hostile.tle
grep -qF '$(touch x)' hostile.tle && grep -qF '`touch y`' hostile.tle || fail "names not replaced"
cat >groups.csv <<'CSV'
name,groups,mode,frequency
AO-85,A,000B,B145.9800/435.1700
CSV
"$DATA_TOOL" satellites hostile.tle groups.csv data/kepfile 2>/dev/null || fail "kepfile"

cat >hook.sh <<'SH'
#!/bin/sh
# One line per run with the pass's environment; the AOS hook never ends by
# itself (it is stopped at LOS).
printf '%s|%s|%s|%s|%s|%s|%s|%s\n' "$KORMELIN_EVENT" "$KORMELIN_SATELLITE" "$KORMELIN_CATALOG_NUMBER" \
  "$KORMELIN_AOS" "$KORMELIN_LOS" "$KORMELIN_MAX_ELEVATION" "$KORMELIN_DOWNLINK_HZ" "$KORMELIN_UPLINK_HZ" >>"$HOOK_LOG"
[ "$KORMELIN_EVENT" = aos ] && exec sleep 100000
exit 3
SH
chmod +x hook.sh
export HOOK_LOG="$WORK/hooks.log"

source "$(dirname "$0")/../e2e/lib/hamlib.bash"
RIGCTLD= ROTCTLD= RUN= CLIENTS=
trap 'kill $RUN $CLIENTS $RIGCTLD $ROTCTLD 2>/dev/null; wait $RIGCTLD $ROTCTLD 2>/dev/null; rm -rf "$WORK"' EXIT
start_dummy rigctld || fail "rigctld"
RIGCTLD=$DUMMY_PID RIG_PORT=$DUMMY_PORT
start_dummy rotctld || fail "rotctld"
ROTCTLD=$DUMMY_PID ROT_PORT=$DUMMY_PORT
export KORMELIN_RIG=127.0.0.1:$RIG_PORT KORMELIN_ROTOR=127.0.0.1:$ROT_PORT
export KORMELIN_ENGINE=sgp4 KORMELIN_LINK_LOG="$WORK/links.log"
FEED_PORT=$(free_port)

cat >data/station.toml <<TOML
[station]
journal = "journal.jsonl"
[feed]
listen = "127.0.0.1:$FEED_PORT"
clients = 3
[hooks]
pre_aos = { seconds = 60, command = "$WORK/hook.sh" }
aos = { command = "$WORK/hook.sh" }
los = { command = "$WORK/hook.sh" }
[[satellite]]
name = "40967"
priority = 1
transponder = "B"
[[satellite]]
name = "25544"
priority = 2
[[satellite]]
name = "24278"
priority = 3
min_elevation = 5
TOML

T0=2018-01-21T18:10:00Z
END=$(( $(date -u -d "$T0" +%s) + 6 * 3600 ))
"$STATION" plan --config data/station.toml --epoch $T0 --hours 24 --format json >plan.json 2>plan.err ||
  fail "plan: $(cat plan.err)"
"$STATION" plan --config data/station.toml --epoch $T0 --hours 6 >plan.txt || fail "plan text"
grep -q '^skip .*overlaps the pass of AO-85' plan.txt || fail "no overlap skip in the plan: $(cat plan.txt)"

# With a skyline of 20 degrees all round: low passes never clear it, the
# others rise later and set earlier than at the horizon.
printf '# az el\n0 20\n180 20\n' >data/skyline.txt
sed 's/^journal = .*/&\nhorizon = "skyline.txt"/' data/station.toml >data/masked.toml
"$STATION" plan --config data/masked.toml --epoch $T0 --hours 6 --format json >masked.json || fail "plan with the mask"
python3 - plan.json masked.json >masked.out 2>&1 <<'PY' || fail "mask: $(cat masked.out)"
import json, sys
flat = json.load(open(sys.argv[1]))["passes"]
masked = json.load(open(sys.argv[2]))["passes"]
assert any(p.get("reason") == "never clears the horizon mask" for p in masked), masked
for p in masked:
    f = [x for x in flat if x["catalog_number"] == p["catalog_number"] and x["max_elevation_time"] == p["max_elevation_time"]][0]
    if p.get("reason") == "never clears the horizon mask":
        assert f["max_elevation"] < 20, (p, f)
    else:
        assert f["max_elevation"] >= 20 and f["aos"] < p["aos"] and p["los"] < f["los"], (p, f)
PY

"$STATION" run --config data/station.toml --clock $T0 --rate 240 >run.out 2>run.err &
RUN=$!

# Feed clients: one reads and keeps three lines, one never reads, one floods.
python3 - "$FEED_PORT" >feed.lines 2>feed.err <<'PY' &
import socket, sys, time
port = int(sys.argv[1])
def connect():
    for _ in range(100):
        try:
            return socket.create_connection(("127.0.0.1", port), timeout=5)
        except OSError:
            time.sleep(0.1)
    raise SystemExit("no feed")
silent = connect()
flood = connect()
reader = connect()
flood.setblocking(False)
data = b""
end = time.time() + 20
while time.time() < end and data.count(b"\n") < 3:
    try:
        flood.send(b"x" * 65536)
    except OSError:
        pass
    reader.settimeout(0.2)
    try:
        data += reader.recv(65536)
    except socket.timeout:
        pass
sys.stdout.write(data.decode())
time.sleep(60)
PY
CLIENTS=$!

# The run goes on until the clock passes T0 + 6 h: the journal then holds
# an event of the last pass before it.
last_los=$(python3 -c '
import json, sys, datetime
end = int(sys.argv[2])
p = [x for x in json.load(open(sys.argv[1]))["passes"] if x["work"]]
t = lambda s: int(datetime.datetime.strptime(s, "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=datetime.timezone.utc).timestamp())
print(max(x["los"] for x in p if t(x["los"]) < end))' plan.json "$END")
for _ in $(seq 1500); do
  grep -q "\"event\":\"ended\",\"los\":\"$last_los\"" data/journal.jsonl 2>/dev/null && break
  kill -0 $RUN 2>/dev/null || break
  sleep 0.1
done
sleep 0.5
kill -TERM $RUN
wait $RUN
expect_eq "status after SIGTERM" $? 0
RUN=
[ -s run.err ] && fail "run wrote to stderr: $(head -3 run.err)"

# Every line of the journal is JSON; the passes planned and worked are the plan's.
python3 - data/journal.jsonl plan.json "$END" >check.out 2>&1 <<'PY' || fail "journal: $(cat check.out)"
import json, sys, datetime
t = lambda s: int(datetime.datetime.strptime(s, "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=datetime.timezone.utc).timestamp())
journal = [json.loads(l) for l in open(sys.argv[1])]
plan = json.load(open(sys.argv[2]))["passes"]
end = int(sys.argv[3])
key = lambda p: (p["catalog_number"], p["aos"], p["los"], p["work"], p.get("start"))
want = sorted(key(p) for p in plan if t(p["aos"]) < end)
got = sorted(key(e) for e in journal if e["event"] in ("planned", "skipped") and t(e["aos"]) < end)
assert got == want, f"planned {got} != plan {want}"
worked = sorted(key(p) for p in plan if p["work"] and t(p["los"]) < end)
started = sorted(key(e) for e in journal if e["event"] == "started" and t(e["los"]) < end)
ended = sorted(key(e) for e in journal if e["event"] == "ended" and t(e["los"]) < end)
assert started == worked, f"started {started} != {worked}"
assert ended == worked, f"ended {ended} != {worked}"
assert len(worked) >= 6, worked
assert journal[-1]["event"] == "stopped" and journal[-1]["parked"] is True, journal[-1]
# Every AOS hook never ended by itself: stopped at its LOS hook.
aos_ends = [e for e in journal if e["event"] == "hook_ended" and e["hook"] == "aos"]
assert len(aos_ends) >= len(worked) and all(e["stopped"] for e in aos_ends), aos_ends
los_ends = [e for e in journal if e["event"] == "hook_ended" and e["hook"] == "los"]
assert los_ends and all(e.get("status") == 3 for e in los_ends), los_ends
# The hooks ran at their times (the clock runs 240 times as fast: 30 s is an eighth of a second).
for e in journal:
    if e["event"] != "hook_started":
        continue
    p = [x for x in plan if x["work"] and x["aos"] == e["aos"]][0]
    due = {"pre_aos": t(p["start"]) - 60, "aos": t(p["start"]), "los": t(p["los"])}[e["hook"]]
    assert 0 <= t(e["time"]) - due <= 30, (e, due)
print(len(worked), "passes")
PY

# AOS and LOS are the schedule's for every pass of the three.
for sat in 40967 25544 24278; do
  slot=$("$DATA_TOOL" show sats data/kepfile | awk -v c="$sat" '$0 ~ " " c " El" { print $1 }')
  (cd data && "$REPORT" schedule --sat "$slot" --epoch '21JAN2018 180000' --days 0.3) |
    awk 'NF > 5 { print $2, $4 }' >>schedule.txt
done
python3 - plan.json schedule.txt "$END" >sched.out 2>&1 <<'PY' || fail "schedule: $(cat sched.out)"
import json, sys, datetime
t = lambda s: int(datetime.datetime.strptime(s, "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=datetime.timezone.utc).timestamp())
hms = lambda s: int(s[:2]) * 3600 + int(s[2:4]) * 60 + int(s[4:6])
lines = [tuple(hms(x) for x in l.split()) for l in open(sys.argv[2]) if l.strip()]
for p in json.load(open(sys.argv[1]))["passes"]:
    if t(p["aos"]) >= int(sys.argv[3]):
        continue
    a, l = t(p["aos"]) % 86400, t(p["los"]) % 86400
    assert any(abs(a - x) <= 1 and abs(l - y) <= 1 for x, y in lines), (p["satellite"], p["aos"], p["los"])
PY

# The hooks saw the names as data, never as commands.
for evidence in x y z data/x data/y data/z; do
  [ -e "$evidence" ] && fail "a satellite's name ran as a command: $evidence exists"
done
grep -qF '|$(touch x);`y`|25544|' hooks.log || fail "the ISS hook lacks its name: $(head -3 hooks.log)"
grep -qF '|`touch y`;>z|24278|' hooks.log || fail "the FO-29 hook lacks its name"
grep -qE '^aos\|AO-85\|40967\|2018-01-21T[0-9:]+Z\|2018-01-21T[0-9:]+Z\|[0-9]+\.[0-9]\|145980000\|435170000$' hooks.log ||
  fail "the AO-85 hook's environment: $(grep AO-85 hooks.log | head -2)"
grep -q '^pre_aos|' hooks.log || fail "no pre_aos hook"

# The rotator was pointed and, at the end, parked; the radio was tuned.
grep -q ' rotor P ' links.log || fail "the rotator was never pointed"
tail -5 links.log | grep -q ' rotor K -> 0' || fail "no park at the end: $(tail -3 links.log)"
grep -q ' rig F 1459' links.log || fail "the radio was never tuned to AO-85's downlink"

# The feed: three JSON lines with the fields, while the others misbehaved.
python3 - feed.lines <<'PY' || fail "feed: $(head -c 300 feed.lines) $(cat feed.err)"
import json, sys
lines = open(sys.argv[1]).read().splitlines()
assert len(lines) >= 3, lines
for l in lines[:3]:
    j = json.loads(l)
    for k in ("time", "target", "azimuth", "elevation", "range_km", "range_rate_km_s", "downlink_hz", "uplink_hz", "next"):
        assert k in j, (k, j)
    assert len(j["next"]) == 3
PY
grep -q '"feed".*sends too much' data/journal.jsonl || fail "the flooding client was not dropped"

# SIGHUP reads the configuration again; a broken one is refused and the
# station goes on with the one before. A lost rotator is journaled and the
# station goes on.
kill $ROTCTLD; wait $ROTCTLD 2>/dev/null; ROTCTLD=
mv data/journal.jsonl first.jsonl
"$STATION" run --config data/station.toml --clock 2018-01-21T18:15:00Z --rate 240 >run2.out 2>run2.err &
RUN=$!
for _ in $(seq 100); do grep -q '"event":"planned"' data/journal.jsonl 2>/dev/null && break; sleep 0.1; done
kill -HUP $RUN
for _ in $(seq 100); do grep -q '"event":"reloaded"' data/journal.jsonl && break; sleep 0.1; done
grep -q '"event":"reloaded"' data/journal.jsonl || fail "SIGHUP did not reload"
echo 'bogus = 1' >>data/station.toml
kill -HUP $RUN
for _ in $(seq 100); do grep -q '"event":"error"' data/journal.jsonl && break; sleep 0.1; done
grep -q '"event":"error".*"kept":.*station.toml:[0-9]*: satellite.bogus: unknown key' data/journal.jsonl ||
  fail "a broken configuration on SIGHUP: $(tail -2 data/journal.jsonl)"
for _ in $(seq 100); do grep -q '"event":"started"' data/journal.jsonl && break; sleep 0.1; done
kill -0 $RUN 2>/dev/null || fail "the station ended without its rotator"
kill -TERM $RUN
wait $RUN
expect_eq "status without a rotator" $? 0
RUN=
grep -q '"event":"link","peer":"rotor"' data/journal.jsonl || fail "the lost rotator is not in the journal"
grep -q '"event":"started"' data/journal.jsonl || fail "no pass started without the rotator"
finish

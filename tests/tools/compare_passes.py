#!/usr/bin/python3
"""Passes of the SGP4 engine against skyfield's find_events.

For every satellite of a two-line file and every station: AOS, culmination
and LOS of each pass within TOLERANCE of skyfield's rise, culmination and
set at 0 degrees; no pass missed or invented. Where the two disagree on
whether a pass exists, a one-second scan of SGP4 positions (skyfield's
satellite, i.e. Debian's python3-sgp4) decides: skyfield's event finder is
known to miss some set-and-rise pairs of very eccentric orbits.

usage: compare_passes.py ENGINE_PASSES_BINARY TLE_FILE DAYS
"""
import subprocess
import sys

import numpy as np
from skyfield.api import EarthSatellite, load, wgs84

# Both sides compute with the same model (WGS-72 SGP4); what is left is the
# station's earth model (this program's ellipsoid against WGS-84: under
# 30 m), UT1 - UTC (skyfield applies it, the program takes UTC: 0.2 s of
# earth rotation in 2018, a few hundredths of a second of pass time) and
# the finders' own tolerances.
TOLERANCE = 1.0  # s
# Skyfield's event finder stops its own search up to about 1.5 s from the
# crossing of its own positions (measured: always late, by 0 to 1.5 s).
# Where it differs from ours by more than TOLERANCE, the crossing of the
# same SGP4 positions, found by bisection to a millisecond, decides: ours
# must lie within REFEREE_TOLERANCE of it.
# (0.25 s: the program takes UTC for UT1, 0.2 s apart in 2018, which moves
# a slow satellite's crossing by up to a tenth of a second.)
REFEREE_TOLERANCE = 0.25  # s
TT_MINUS_UTC = 69.184  # s, from 2017-01-01 to 2018-12-31
START_JD = 2458139.5  # 2018-01-21 00:00 UTC, the day the sets were published
STATIONS = [
    ("80N", 80.0, 0.0, 0.0),
    ("equator 2800 m", 0.0, -78.5, 2800.0),
    ("60N Greenwich", 60.0, 0.0, 0.0),
    ("70S", -70.0, 12.0, 0.0),
]


def read_sets(path):
    lines = [l.rstrip("\n") for l in open(path)]
    return [(lines[i].strip(), lines[i + 1], lines[i + 2]) for i in range(0, len(lines) - 2, 3)]


def engine_passes(binary, path, station, days):
    _, lat, lon, height = station
    out = subprocess.run([binary, path, str(lat), str(lon), str(height), str(START_JD), str(days), "sgp4"],
                         check=True, capture_output=True, text=True).stdout
    passes = {}
    for line in out.splitlines():
        cat, aos, culm, los = line.split()
        passes.setdefault(int(cat), []).append((float(aos), float(culm), float(los)))
    return passes


def utc_jd(t):
    return t.tt - TT_MINUS_UTC / 86400.0


def skyfield_passes(ts, sat, topos, days):
    """Rise, culminations and set of each complete pass within the span."""
    t0 = ts.tt_jd(START_JD + TT_MINUS_UTC / 86400.0)
    t1 = ts.tt_jd(START_JD + days + TT_MINUS_UTC / 86400.0)
    times, events = sat.find_events(topos, t0, t1, altitude_degrees=0.0)
    passes = []
    rise, culms = None, []
    for t, e in zip(times, events):
        jd = utc_jd(t)
        if e == 0:
            rise, culms = jd, []
        elif e == 1:
            culms.append(jd)
        elif e == 2 and rise is not None:
            passes.append((rise, culms, jd))
            rise = None
    return passes


def above_horizon_seconds(ts, sat, topos, jd_from, jd_to):
    """One-second scan of SGP4 positions: the seconds with positive altitude."""
    n = int((jd_to - jd_from) * 86400.0) + 1
    jd = jd_from + np.arange(n) / 86400.0
    alt, _, _ = (sat - topos).at(ts.tt_jd(jd + TT_MINUS_UTC / 86400.0)).altaz()
    return np.count_nonzero(alt.degrees > 0.0)


def altitude(ts, sat, topos, jd):
    return (sat - topos).at(ts.tt_jd(jd + TT_MINUS_UTC / 86400.0)).altaz()[0].degrees


def true_crossing(ts, sat, topos, jd, window=5.0):
    """Crossing of 0 degrees by the SGP4 positions near jd, by bisection."""
    a, b = jd - window / 86400.0, jd + window / 86400.0
    fa = altitude(ts, sat, topos, a)
    if (fa > 0) == (altitude(ts, sat, topos, b) > 0):
        return None
    while (b - a) * 86400.0 > 1e-3:
        m = (a + b) / 2
        fm = altitude(ts, sat, topos, m)
        if (fm > 0) == (fa > 0):
            a, fa = m, fm
        else:
            b = m
    return (a + b) / 2


def true_culmination(ts, sat, topos, jd, window=60.0):
    """Highest altitude of the SGP4 positions near jd (golden section)."""
    a, b = jd - window / 86400.0, jd + window / 86400.0
    g = 0.6180339887498949
    while (b - a) * 86400.0 > 1e-3:
        c, d = b - g * (b - a), a + g * (b - a)
        if altitude(ts, sat, topos, c) > altitude(ts, sat, topos, d):
            b = d
        else:
            a = c
    return (a + b) / 2


def main():
    binary, path, days = sys.argv[1], sys.argv[2], float(sys.argv[3])
    ts = load.timescale(builtin=True)
    sets = read_sets(path)
    failures = 0
    compared = 0
    worst = 0.0
    refereed = 0
    worst_referee = 0.0
    for station in STATIONS:
        name, lat, lon, height = station
        topos = wgs84.latlon(lat, lon, elevation_m=height)
        ours_all = engine_passes(binary, path, station, days)
        for title, l1, l2 in sets:
            sat = EarthSatellite(l1, l2, title, ts)
            cat = int(l1[2:7])
            theirs = skyfield_passes(ts, sat, topos, days)
            # Complete passes inside the span on our side too.
            ours = [p for p in ours_all.get(cat, []) if p[0] >= START_JD and p[2] <= START_JD + days]
            used = set()
            for aos, culm, los in ours:
                match = None
                for k, (rise, culms, set_) in enumerate(theirs):
                    if rise < los and aos < set_ and k not in used:  # the same pass: they overlap
                        match = k
                        break
                if match is None:
                    # Skyfield has no such pass: the scan decides whether it exists.
                    if above_horizon_seconds(ts, sat, topos, aos, los) == 0 and (los - aos) * 86400 > 2:
                        print(f"{name} {title}: invented pass {aos:.6f}-{los:.6f}")
                        failures += 1
                    continue
                used.add(match)
                rise, culms, set_ = theirs[match]
                d_culm = min(abs(c - culm) * 86400 for c in culms) if culms else 0.0
                compared += 1
                bad = []
                for label, ours_t, theirs_t in (("AOS", aos, rise), ("LOS", los, set_)):
                    d = abs(theirs_t - ours_t) * 86400
                    if d <= TOLERANCE:
                        worst = max(worst, d)
                        continue
                    truth = true_crossing(ts, sat, topos, ours_t)
                    off = abs(truth - ours_t) * 86400 if truth is not None else float("inf")
                    refereed += 1
                    worst_referee = max(worst_referee, off)
                    if off > REFEREE_TOLERANCE:
                        bad.append(f"{label} {d:.3f} s from skyfield, {off:.3f} s from the crossing")
                if d_culm > TOLERANCE:
                    # A flat maximum: the highest altitude of the positions decides.
                    off = abs(true_culmination(ts, sat, topos, culm) - culm) * 86400
                    refereed += 1
                    worst_referee = max(worst_referee, off)
                    if off > REFEREE_TOLERANCE:
                        bad.append(f"culmination {d_culm:.3f} s from skyfield, {off:.3f} s from the highest point")
                else:
                    worst = max(worst, d_culm)
                if bad:
                    print(f"{name} {title} pass {aos:.6f}: " + ", ".join(bad))
                    failures += 1
            for k, (rise, culms, set_) in enumerate(theirs):
                if k in used:
                    continue
                if rise < START_JD + 0.01 or set_ > START_JD + days - 0.01:
                    continue  # at the span's ends our list may hold it whole
                print(f"{name} {title}: missed pass {rise:.6f}-{set_:.6f}")
                failures += 1
    print(f"{compared} passes compared, largest difference within tolerance {worst:.3f} s; "
          f"{refereed} times more than {TOLERANCE} s from skyfield's finder, ours at most {worst_referee:.3f} s "
          f"from the crossing of the SGP4 positions there; {failures} failures")
    return 1 if failures or compared == 0 else 0


if __name__ == "__main__":
    sys.exit(main())

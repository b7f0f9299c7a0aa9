#!/usr/bin/python3
"""The classic engine's AOS and LOS difference from SGP4 by element age.

For a low (ISS), a medium (GPS) and a high (Molniya) orbit, the passes of
5 days from 51.5 N 0 E starting 0, 7, 14 and 30 days after the set's epoch,
with each engine (tests/engine_passes of a test build); prints a Markdown
table of the mean and largest absolute difference (s) of AOS and LOS.

usage: engine_differences.py BUILD_DIR
"""
import subprocess
import sys
import tempfile

SETS = {
    "low: ISS (400 km)": """ISS (ZARYA)
1 25544U 98067A   18020.89808844  .00002078  00000-0  38550-4 0  9992
2 25544  51.6424  32.9776 0003646  28.7227  39.5332 15.54190080 95614""",
    "medium: GPS (20200 km)": """GPS BIIR-2  (PRN 13)
1 24876U 97035A   18020.44858769  .00000075  00000-0  00000-0 0  9995
2 24876  55.5099 218.5673 0034717  93.9876 266.4418  2.00565175150387""",
    "high: Molniya (500 x 39700 km)": """MOLNIYA 1-91
1 25485U 98054A   18020.59692113  .00001350  00000-0  30675-3 0  9990
2 25485  61.9914  82.2968 7500781 275.3765 275.9103  2.00669830141494""",
}
AGES = (0, 7, 14, 30)
DAYS = 5
STATION = ("51.4769", "0.0", "46")


def passes(binary, path, start, engine):
    out = subprocess.run([binary, path, *STATION, repr(start), str(DAYS), engine], check=True,
                         capture_output=True, text=True).stdout
    return [tuple(float(x) for x in l.split()[1:]) for l in out.splitlines()]


def epoch_jd(line1):
    year = int(line1[18:20])
    year += 2000 if year < 57 else 1900
    jan1 = 367 * year - (7 * year) // 4 + 31 + 1721013.5
    return jan1 + float(line1[20:32]) - 1.0


def main():
    binary = sys.argv[1] + "/tests/engine_passes"
    print("| orbit | age (days) | AOS mean / max (s) | LOS mean / max (s) | passes |")
    print("|---|---|---|---|---|")
    for title, text in SETS.items():
        with tempfile.NamedTemporaryFile("w", suffix=".tle") as f:
            f.write(text + "\n")
            f.flush()
            epoch = epoch_jd(text.splitlines()[1])
            for age in AGES:
                start = epoch + age
                sgp4 = passes(binary, f.name, start, "sgp4")
                classic = passes(binary, f.name, start, "classic")
                d_aos, d_los = [], []
                for a, _, l in sgp4:
                    if a < start:
                        continue
                    match = [c for c in classic if c[0] < l and a < c[2]]
                    if match:
                        d_aos.append(abs(match[0][0] - a) * 86400)
                        d_los.append(abs(match[0][2] - l) * 86400)
                if not d_aos:
                    continue
                mean = lambda v: sum(v) / len(v)
                print(f"| {title} | {age} | {mean(d_aos):.1f} / {max(d_aos):.1f} | "
                      f"{mean(d_los):.1f} / {max(d_los):.1f} | {len(d_aos)} |")


if __name__ == "__main__":
    main()

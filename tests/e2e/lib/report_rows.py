#!/usr/bin/env python3
"""Checks kormelin-report's rows against its classic lines.

report_rows.py REPORT TEXT JSON CSV: the JSON Lines file must hold one
object per classic line (END OF PASS lines and "#" block headings left out),
each object's values, formatted as the classic line formats them, must give
that line, and the CSV file must hold the same rows under a header of the
same names.
"""
import csv
import json
import sys

MONTHS = "JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC".split()


def date_time(iso):
    """ISO 8601 UTC to the classic date text, DDMMMYY hhmmss."""
    assert iso.endswith("Z") and iso[10] == "T", iso
    year, month, day = iso[:10].split("-")
    return "%s%s%s %s" % (day, MONTHS[int(month) - 1], year[2:], iso[11:19].replace(":", ""))


def time_only(iso):
    return date_time(iso)[8:]


def f(value, width, precision):
    return "%*.*f" % (width, precision, value)


def schedule_line(r):
    kind = r["figure_kind"]
    figure = r["max_elevation_deg"] if kind == "elevation" else r["figure_km"]
    mark = {"elevation": " EL", "coverage": " * ", "distance": "   "}[kind]
    return (" " + date_time(r["aos_utc"]) + "    " + time_only(r["max_utc"]) + "     " + time_only(r["los_utc"]) +
            " " + date_time(r["los_utc"])[:7] + "   " + f(figure, 6, 0) + mark + "  " + f(r["azimuth_deg"], 6, 0) +
            "    " + f(r["orbit"], 5, 0))


def track_line(r):
    return (date_time(r["time_utc"]) + "  " + f(r["azimuth_deg"], 3, 0) + "/" + f(r["elevation_deg"], 2, 0) +
            "  " + f(r["longitude_west_deg"], 3, 0) + "/" + f(r["latitude_deg"], 3, 0) +
            "  " + f(r["range_km"], 6, 0) + "/" + f(max(r["phase_256"] - 0.5, 0.0), 3, 0) + "/" + (r["mode"] or " ") +
            " " + f(r["squint_deg"], 4, 0) + "/" + ("1" if r["eclipsed"] else "0") + "/" + ("V" if r["visible"] else " ") +
            "    " + f(r["doppler_hz"], 6, 0) + "Hz  " + f(r["earth_size_deg"], 3, 0) + "  " + f(r["sse_deg"], 3, 0))


def visual_prefix(r):
    # Right ascension, declination and sidereal time follow as sexagesimal texts.
    return (date_time(r["time_utc"]) + "   " + f(r["azimuth_deg"], 3, 0) + "/" + f(r["elevation_deg"], 2, 0) +
            "   " + f(r["longitude_west_deg"], 3, 0) + "/" + f(r["latitude_deg"], 3, 0) + "    ")


def mutual_line(r):
    return (date_time(r["aow_utc"]) + "   " + time_only(r["low_utc"]) + "  " + f(r["duration_min"], 4, 0) + " " +
            f(r["phase_aow_256"], 4, 0) + f(r["phase_low_256"], 4, 0) + "  " + time_only(r["min_squint_utc"]) + "  " +
            time_only(r["min_range_utc"]) + " " + f(r["squint_observer_deg"], 4, 0) + " " +
            f(r["squint_partner_deg"], 4, 0) + "    " + f(r["phase_min_squint_256"], 3, 0) + "    " +
            f(r["phase_min_range_256"], 3, 0))


def eqx_line(r):
    return (date_time(r["time_utc"]) + "     " + ("A" if r["event"] == "apogee" else "E") + "      " +
            f(r["longitude_west_deg"], 5, 1) + "   " + f(r["latitude_deg"], 5, 1) + "     " +
            f(r["arg_perigee_deg"], 5, 1) + "          " + f(r["increment_deg"], 6, 2) + "        " +
            f(r["period_min"], 6, 2))


def check(report, text_lines, rows):
    lines = [l for l in text_lines if not l.startswith("#") and "END OF PASS" not in l]
    assert len(lines) == len(rows), "%d lines, %d rows" % (len(lines), len(rows))
    assert rows, "no rows"
    for line, r in zip(lines, rows):
        assert isinstance(r["satellite"], str) and r["satellite"], r
        assert r["catalog_number"] is None or isinstance(r["catalog_number"], int), r
        if report == "schedule":
            assert schedule_line(r) == line, (schedule_line(r), line)
        elif report == "track":
            assert track_line(r) == line, (track_line(r), line)
        elif report == "visual":
            assert line.startswith(visual_prefix(r)), (visual_prefix(r), line)
        elif report == "mutual":
            assert mutual_line(r) == line, (mutual_line(r), line)
        elif report == "eqx":
            assert eqx_line(r) == line, (eqx_line(r), line)
        else:
            assert r["cells"] == line[7:] and r["day_utc"].endswith("T00:00:00Z"), (r, line)


def same(csv_value, json_value):
    if json_value is None:
        return csv_value == ""
    if isinstance(json_value, bool):
        return csv_value == ("true" if json_value else "false")
    if isinstance(json_value, (int, float)):
        return float(csv_value) == json_value
    return csv_value == json_value


def main():
    report, text_file, json_file, csv_file = sys.argv[1:5]
    with open(text_file, encoding="ascii") as t:
        text_lines = t.read().splitlines()
    with open(json_file, encoding="utf-8") as j:
        rows = [json.loads(l) for l in j.read().splitlines()]
    check(report, text_lines, rows)
    with open(csv_file, newline="", encoding="utf-8") as c:
        table = list(csv.reader(c))
    assert table[0] == list(rows[0].keys()), (table[0], list(rows[0].keys()))
    assert len(table) == len(rows) + 1, (len(table), len(rows))
    for record, r in zip(table[1:], rows):
        assert list(r.keys()) == table[0], r
        for name, value in zip(table[0], record):
            assert same(value, r[name]), (name, value, r[name])
    print("%s: %d rows" % (report, len(rows)))


if __name__ == "__main__":
    main()

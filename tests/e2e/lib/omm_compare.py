#!/usr/bin/python3
"""Compares what kormelin-data made of OMM sets with an independent reading
of the same sets by python3-sgp4's omm module.

usage: omm_compare.py csv|xml SOURCE COMPANION SHOW_SATS

SOURCE is read by sgp4.omm; COMPANION is the companion file kormelin-data
wrote (read here with Python's csv module); SHOW_SATS is the output of
`kormelin-data show sats`. Prints each mismatch and exits 1 on any."""

import csv
import re
import sys
from datetime import datetime, timezone

from sgp4 import omm

TEXT = ('OBJECT_NAME', 'OBJECT_ID', 'EPOCH', 'CLASSIFICATION_TYPE')
INTEGER = ('EPHEMERIS_TYPE', 'NORAD_CAT_ID', 'ELEMENT_SET_NO', 'REV_AT_EPOCH')
REAL = ('MEAN_MOTION', 'ECCENTRICITY', 'INCLINATION', 'RA_OF_ASC_NODE', 'ARG_OF_PERICENTER', 'MEAN_ANOMALY',
        'BSTAR', 'MEAN_MOTION_DOT', 'MEAN_MOTION_DDOT')

SHOW = re.compile(r'^ *\d+ (?P<name>.{15}) (?P<id>.{19}) epoch (?P<epoch>\S+) incl (?P<incl>\S+) raan (?P<raan>\S+) '
                  r'e (?P<e>\S+) argp (?P<argp>\S+) M (?P<M>\S+) n (?P<n>\S+) drag (?P<drag>\S+) rev (?P<rev>-?\d+) ')

# (show sats field, OMM keyword, half of the last digit printed)
SHOWN = (('incl', 'INCLINATION', 0.5e-4), ('raan', 'RA_OF_ASC_NODE', 0.5e-4), ('e', 'ECCENTRICITY', 0.5e-7),
         ('argp', 'ARG_OF_PERICENTER', 0.5e-4), ('M', 'MEAN_ANOMALY', 0.5e-4), ('n', 'MEAN_MOTION', 0.5e-8),
         ('drag', 'MEAN_MOTION_DOT', 0.5e-8))


def julian_day(epoch_text):
    when = datetime.fromisoformat(epoch_text.rstrip('Z')).replace(tzinfo=timezone.utc)
    j2000 = datetime(2000, 1, 1, 12, tzinfo=timezone.utc)
    return 2451545.0 + (when - j2000).total_seconds() / 86400.0


def main():
    kind, source, companion, show_path = sys.argv[1:5]
    with open(source, newline='') as f:
        expected = list(omm.parse_csv(f) if kind == 'csv' else omm.parse_xml(f))
    with open(companion, newline='') as f:
        rows = {int(r['NORAD_CAT_ID']): r for r in csv.DictReader(f)}
    shown = {}
    with open(show_path) as f:
        for line in f:
            m = SHOW.match(line)
            if not m:
                print('show sats line not understood: %r' % line)
                return 1
            shown[int(m.group('id').split()[0])] = m
    faults = []
    if not expected:
        faults.append('the source holds no sets')
    for want in expected:
        number = int(want['NORAD_CAT_ID'])
        row = rows.get(number)
        if row is None:
            faults.append('%d: no companion row' % number)
            continue
        for key in TEXT:
            if row[key] != want[key].strip():
                faults.append('%d %s: companion %r, sgp4 %r' % (number, key, row[key], want[key]))
        for key in INTEGER:
            if int(row[key]) != int(want[key]):
                faults.append('%d %s: companion %s, sgp4 %s' % (number, key, row[key], want[key]))
        for key in REAL:
            # The same decimal text read as a double both ways, and written
            # back in the shortest form that reads the same: equal exactly.
            if float(row[key]) != float(want[key]):
                faults.append('%d %s: companion %s, sgp4 %s' % (number, key, row[key], want[key]))
        m = shown.get(number)
        if m is None:
            faults.append('%d: not in show sats' % number)
            continue
        if m.group('name').rstrip() != want['OBJECT_NAME'].strip()[:15]:
            faults.append('%d name: shown %r, sgp4 %r' % (number, m.group('name'), want['OBJECT_NAME']))
        # Printed to 1e-8 day; a Julian day in a double keeps ~5e-10.
        if abs(float(m.group('epoch')) - julian_day(want['EPOCH'])) > 0.6e-8:
            faults.append('%d epoch: shown %s, sgp4 %s (%.9f)' % (number, m.group('epoch'), want['EPOCH'],
                                                                   julian_day(want['EPOCH'])))
        for field, key, half_digit in SHOWN:
            if abs(float(m.group(field)) - float(want[key])) > half_digit * 1.001:
                faults.append('%d %s: shown %s, sgp4 %s' % (number, key, m.group(field), want[key]))
        if int(m.group('rev')) != int(want['REV_AT_EPOCH']):
            faults.append('%d rev: shown %s, sgp4 %s' % (number, m.group('rev'), want['REV_AT_EPOCH']))
    for fault in faults:
        print(fault)
    print('%d sets compared, %d mismatches' % (len(expected), len(faults)))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/python3
"""Checks that a satellite file and its companion are a consistent pair:
every occupied slot with a catalogue number has the companion row of its
number and epoch, and every row belongs to a slot.

usage: element_pair.py KEPFILE [--has SETS.csv]

With --has, every set of SETS.csv (OMM in CSV) must be in the pair: a slot
and a row of its catalogue number and epoch. Prints one line per fault and
exits 1 when there is any; otherwise prints "N slots, M rows" and exits 0."""

import csv
import datetime
import struct
import sys

RECORD = 222
SLOTS = 200
ONE_SECOND = 1.0 / 86400.0
ALPHA5 = 'ABCDEFGHJKLMNPQRSTUVWXYZ'  # I and O are not used


def catalog_number(sat_id):
    word = sat_id.split(' ')[0] if sat_id else ''
    if word.isdigit():
        return int(word)
    if len(word) == 5 and word[0] in ALPHA5 and word[1:].isdigit():
        return (ALPHA5.index(word[0]) + 10) * 10000 + int(word[1:])
    return 0


def julian_day(text):
    text = text.rstrip('Z').replace(' ', 'T')
    fmt = '%Y-%m-%dT%H:%M:%S.%f' if '.' in text else '%Y-%m-%dT%H:%M:%S'
    when = datetime.datetime.strptime(text, fmt).replace(tzinfo=datetime.timezone.utc)
    return when.timestamp() / 86400.0 + 2440587.5


def main():
    kepfile = sys.argv[1]
    companion = kepfile + '.omm.csv'
    wanted = []
    if len(sys.argv) == 4 and sys.argv[2] == '--has':
        with open(sys.argv[3], newline='') as f:
            wanted = [(int(r['NORAD_CAT_ID']), julian_day(r['EPOCH']), r['OBJECT_NAME']) for r in csv.DictReader(f)]
    with open(kepfile, 'rb') as f:
        data = f.read()
    slots = []
    for i in range(min(SLOTS, len(data) // RECORD)):
        rec = data[i * RECORD:(i + 1) * RECORD]
        if rec[0] == 0:
            continue
        name = rec[0:16].split(b'\0')[0].decode('latin-1')
        sat_id = rec[16:36].split(b'\0')[0].decode('latin-1')
        epoch = struct.unpack_from('<d', rec, 36)[0]
        slots.append((i + 1, name, catalog_number(sat_id), epoch))
    with open(companion, newline='') as f:
        rows = [(int(r['NORAD_CAT_ID']), julian_day(r['EPOCH']), r['OBJECT_NAME']) for r in csv.DictReader(f)]
    faults = []
    for slot, name, number, epoch in slots:
        if number == 0:
            continue
        matching = [r for r in rows if r[0] == number and abs(r[1] - epoch) <= ONE_SECOND]
        if len(matching) != 1:
            faults.append('slot %d %s (%d, epoch %.8f): %d companion rows' % (slot, name, number, epoch, len(matching)))
    for number, epoch, name in rows:
        if not any(s[2] == number and abs(s[3] - epoch) <= ONE_SECOND for s in slots):
            faults.append('companion row %s (%d, epoch %.8f) belongs to no slot' % (name, number, epoch))
    for number, epoch, name in wanted:
        if not any(r[0] == number and abs(r[1] - epoch) <= ONE_SECOND for r in rows):
            faults.append('set %s (%d, epoch %.8f) is not in the pair' % (name, number, epoch))
    for fault in faults:
        print(fault)
    if faults:
        sys.exit(1)
    print('%d slots, %d rows' % (len(slots), len(rows)))


if __name__ == '__main__':
    main()

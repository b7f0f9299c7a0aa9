#!/usr/bin/python3
"""Writes the OMM CSV companion of a two-line file (CelesTrak's columns),
as the element imports write it beside kepfile. usage: omm_companion.py TLE CSV"""
import csv
import sys

from sgp4 import exporter
from sgp4.api import Satrec

FIELDS = ["OBJECT_NAME", "OBJECT_ID", "EPOCH", "MEAN_MOTION", "ECCENTRICITY", "INCLINATION", "RA_OF_ASC_NODE",
          "ARG_OF_PERICENTER", "MEAN_ANOMALY", "EPHEMERIS_TYPE", "CLASSIFICATION_TYPE", "NORAD_CAT_ID",
          "ELEMENT_SET_NO", "REV_AT_EPOCH", "BSTAR", "MEAN_MOTION_DOT", "MEAN_MOTION_DDOT"]

lines = [l.rstrip("\n") for l in open(sys.argv[1])]
with open(sys.argv[2], "w", newline="") as f:
    w = csv.writer(f, lineterminator="\n")
    w.writerow(FIELDS)
    for i in range(0, len(lines) - 2, 3):
        sat = Satrec.twoline2rv(lines[i + 1], lines[i + 2])
        omm = exporter.export_omm(sat, lines[i].strip())
        w.writerow([omm[k] for k in FIELDS])

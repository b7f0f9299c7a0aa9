#!/usr/bin/env python3
"""Reads the pictures kormelin-report draws and checks them against a pass.

  picture_check.py png FILE AOS_AZ AOS_EL LOS_AZ LOS_EL   the marks where the pass projects
  picture_check.py svg FILE AOS_AZ AOS_EL LOS_AZ LOS_EL   one track from AOS to LOS, and the marks
  picture_check.py size FILE                              the PNG's width and height
  picture_check.py box FILE RRGGBB                        the bounds x0 y0 x1 y1 of a colour's pixels

The sky lies on the page with its zenith at (360, 400) and the horizon 250
from it, north up and azimuth clockwise. Prints what is wrong and exits 1.
"""
import math
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

CX, CY, RADIUS = 360.0, 400.0, 250.0
AOS, LOS, MAX = (0x00, 0xB0, 0x50), (0xE0, 0x00, 0x00), (0x80, 0x00, 0xC0)
TOLERANCE = 2.0


def project(az, el):
    r = RADIUS * (90.0 - el) / 90.0
    a = math.radians(az)
    return CX + r * math.sin(a), CY - r * math.cos(a)


def read_png(path):
    """8-bit RGB or RGBA, not interlaced: what cairo writes."""
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise SystemExit(f'{path}: not a PNG')
    pos, idat, width = 8, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise SystemExit(f'{path}: PNG kind not read here')
            channels = 3 if colour == 2 else 4
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 0xFF
            elif f == 2:
                line[i] = (line[i] + b) & 0xFF
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def centroid(png, rgb):
    width, height, channels, rows = png
    xs = ys = n = 0
    for y, row in enumerate(rows):
        for x in range(width):
            if tuple(row[x * channels:x * channels + 3]) == rgb:
                xs += x + 0.5
                ys += y + 0.5
                n += 1
    return (xs / n, ys / n, n) if n else None


def check_png(path, aos, los):
    png = read_png(path)
    problems = []
    for name, rgb, where in (('AOS', AOS, aos), ('LOS', LOS, los), ('MAX', MAX, None)):
        c = centroid(png, rgb)
        if c is None or c[2] < 30:
            problems.append(f'{name} mark not found')
            continue
        if where is not None:
            want = project(*where)
            d = math.hypot(c[0] - want[0], c[1] - want[1])
            if d > TOLERANCE:
                problems.append(f'{name} mark at ({c[0]:.1f}, {c[1]:.1f}), the pass projects to '
                                f'({want[0]:.1f}, {want[1]:.1f}): {d:.1f} px off')
    return problems


def svg_colour(rgb):
    return 'rgb(' + ','.join(re.sub(r'\.?0+$', '', f'{v / 255 * 100:.6f}') + '%' for v in rgb) + ')'


def path_points(d):
    numbers = [float(v) for v in re.findall(r'-?\d+(?:\.\d+)?(?:e-?\d+)?', d)]
    return list(zip(numbers[0::2], numbers[1::2]))


def check_svg(path, aos, los):
    root = ET.parse(path).getroot()
    paths = [p for p in root.iter('{http://www.w3.org/2000/svg}path')]
    problems = []
    track = [p for p in paths if re.search(r'stroke:rgb\(0%,0%,0%\)', p.get('style', ''))]
    if len(track) != 1:
        return [f'{len(track)} track paths, not one']
    points = path_points(track[0].get('d', ''))
    if len(points) < 10:
        problems.append(f'the track has {len(points)} points')
    for name, point, where in (('first', points[0], aos), ('last', points[-1], los)):
        want = project(*where)
        if math.hypot(point[0] - want[0], point[1] - want[1]) > TOLERANCE:
            problems.append(f'the track\'s {name} point {point} is not where the pass projects ({want})')
    for name, rgb in (('AOS', AOS), ('LOS', LOS), ('MAX', MAX)):
        fill = 'fill:' + svg_colour(rgb)
        marks = [p for p in paths if fill in p.get('style', '').replace(' ', '')]
        if len(marks) != 1:
            problems.append(f'{len(marks)} {name} marks ({fill})')
    return problems


def main():
    kind, path = sys.argv[1], sys.argv[2]
    if kind == 'box':
        width, height, channels, rows = read_png(path)
        rgb = tuple(bytes.fromhex(sys.argv[3]))
        xs, ys = [], []
        for y, row in enumerate(rows):
            for x in range(width):
                if tuple(row[x * channels:x * channels + 3]) == rgb:
                    xs.append(x)
                    ys.append(y)
        print(f'{min(xs)} {min(ys)} {max(xs)} {max(ys)}' if xs else 'none')
        return 0
    if kind == 'size':
        width, height, _, _ = read_png(path)
        print(width, height)
        return 0
    v = [float(x) for x in sys.argv[3:7]]
    aos, los = (v[0], v[1]), (v[2], v[3])
    problems = check_png(path, aos, los) if kind == 'png' else check_svg(path, aos, los)
    for p in problems:
        print(f'{path}: {p}')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())

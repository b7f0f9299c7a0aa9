#!/usr/bin/env python3
"""A text snapshot of the headless harness (25 rows of characters, then their
foreground and background colours) as a PNG picture of the screen, in the
PC's 16 colours and its 8x16 font (Debian's console font Uni2-VGA16):
text_screen_png.py SNAPSHOT.txt OUT.png [FONT.psf.gz]"""
import gzip
import struct
import sys
import zlib

EGA = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
FONT = '/usr/share/consolefonts/Uni2-VGA16.psf.gz'


def read_psf(path):
    """Glyph rows (one byte a row, 8 wide) by character, from a PSF1 or PSF2 font."""
    data = gzip.open(path).read()
    glyphs, table = [], {}
    if data[:2] == b'\x36\x04':
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        glyphs = [data[4 + i * height:4 + (i + 1) * height] for i in range(count)]
        pos = 4 + count * height
        if mode & 2:
            for i in range(count):
                while pos + 1 < len(data):
                    (v,) = struct.unpack_from('<H', data, pos)
                    pos += 2
                    if v == 0xFFFF:
                        break
                    if v != 0xFFFE:
                        table.setdefault(chr(v), i)
    else:
        _, header, flags, count, size, height, width = struct.unpack_from('<IIIIIII', data, 4)
        if width > 8:
            raise SystemExit('only 8-pixel-wide fonts')
        glyphs = [data[header + i * size:header + (i + 1) * size] for i in range(count)]
        pos = header + count * size
        if flags & 1:
            for i in range(count):
                end = data.index(b'\xff', pos)
                for text in data[pos:end].split(b'\xfe')[0:1]:
                    for ch in text.decode('utf-8', 'replace'):
                        table.setdefault(ch, i)
                pos = end + 1
    return glyphs, table, height


def png(width, height, rows):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    raw = b''.join(b'\x00' + bytes(r) for r in rows)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    lines = open(sys.argv[1], encoding='utf-8').read().split('\n')
    text, fg, bg = lines[0:25], lines[26:51], lines[52:77]
    glyphs, table, h = read_psf(sys.argv[3] if len(sys.argv) > 3 else FONT)
    blank = table.get(' ', 32)
    rows = [bytearray(80 * 8 * 3) for _ in range(25 * h)]
    for r in range(25):
        for c in range(80):
            ch = text[r][c] if c < len(text[r]) else ' '
            f = EGA[int(fg[r][c], 16)] if c < len(fg[r]) else EGA[7]
            b = EGA[int(bg[r][c], 16) & 7] if c < len(bg[r]) else EGA[0]
            glyph = glyphs[table.get(ch, table.get('?', blank))]
            for y in range(h):
                bits = glyph[y]
                row = rows[r * h + y]
                for x in range(8):
                    colour = f if bits & (0x80 >> x) else b
                    i = (c * 8 + x) * 3
                    row[i:i + 3] = bytes(((colour >> 16) & 255, (colour >> 8) & 255, colour & 255))
    open(sys.argv[2], 'wb').write(png(640, 25 * h, rows))


if __name__ == '__main__':
    main()

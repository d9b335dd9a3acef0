#!/usr/bin/env python3
"""Compares what two PNG pictures show rather than their bytes, for encoder changes.

  png_pixels.py --same A.png B.png        exit 0 when both decode to the same pixels
  png_pixels.py --same-book A.docx B.docx exit 0 when every part of the two documents is the
                                          same, the PNG parts compared by their pixels

Decodes 8-bit, non-interlaced PNG of every colour type but the palette, with any filter.
"""
import struct
import sys
import zipfile
import zlib

CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}


def pixels(png):
    if png[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG picture')
    at, idat, header = 8, [], None
    while at < len(png):
        length, kind = struct.unpack('>I4s', png[at:at + 8])
        body = png[at + 8:at + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or interlace or colour not in CHANNELS:
        raise ValueError('only 8-bit, non-interlaced, non-palette pictures are decoded here')
    step = CHANNELS[colour]
    stride = width * step
    data = zlib.decompress(b''.join(idat))
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = data[y * (stride + 1)]
        row = bytearray(data[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = row[x - step] if x >= step else 0
            up = previous[x]
            corner = previous[x - step] if x >= step else 0
            if kind == 1:
                row[x] = (row[x] + left) & 255
            elif kind == 2:
                row[x] = (row[x] + up) & 255
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                nearest = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                row[x] = (row[x] + nearest) & 255
            elif kind != 0:
                raise ValueError('unknown filter %d in row %d' % (kind, y))
        rows.append(bytes(row))
        previous = row
    return (width, height, colour), b''.join(rows)


def same_book(a, b):
    with zipfile.ZipFile(a) as first, zipfile.ZipFile(b) as second:
        names = first.namelist()
        if names != second.namelist():
            print('the parts differ: %s against %s' % (names, second.namelist()), file=sys.stderr)
            return False
        for name in names:
            x, y = first.read(name), second.read(name)
            if name.lower().endswith('.png') and x != y:
                x, y = pixels(x), pixels(y)
            if x != y:
                print('%s differs' % name, file=sys.stderr)
                return False
    return True


def main(argv):
    if len(argv) == 4 and argv[1] == '--same':
        with open(argv[2], 'rb') as a, open(argv[3], 'rb') as b:
            return 0 if pixels(a.read()) == pixels(b.read()) else 1
    if len(argv) == 4 and argv[1] == '--same-book':
        return 0 if same_book(argv[2], argv[3]) else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))

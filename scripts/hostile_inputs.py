#!/usr/bin/env python3
"""Writes hand-made hostile data files into a folder, one file (or file set)
per case: small files that ask the readers for a great deal of work.

    scripts/hostile_inputs.py <folder> [--small]

--small writes the reduced forms kept in fuzz/regressions (the same faults,
a few kilobytes each). Each case is measured as the program opens it, e.g.

    /usr/bin/time -v build/bench/hostile_open figure <folder>/png-interlaced-31622 
"""
import os
import struct
import sys
import zlib


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


# ---------------------------------------------------------------- RTF

def rtf_cases(small):
    n = 1000 if small else 1
    return {
        "rtf/tiny-font-long-text.rtf": b"{\\rtf1\\ansi\\fs1 " + b"Ackerbau " * (350000 // 9 // n) + b"}",
        "rtf/lines-at-largest-size.rtf": b"{\\rtf1\\ansi\\fs3276 " + b"x\\line " * (3500 if not small else 3500) + b"}",
        "rtf/million-hex-escapes.rtf": b"{\\rtf1\\ansi " + b"\\'e4" * (1000000 // n) + b"}",
        "rtf/million-nested-groups.rtf": b"{\\rtf1\\ansi " + b"{a" * (1000000 // n) + b"}" * (1000000 // n) + b"}",
        "rtf/many-line-breaks.rtf": b"{\\rtf1\\ansi " + b"\\line" * (400000 // n) + b"}",
        "rtf/many-paragraphs.rtf": b"{\\rtf1\\ansi " + b"\\par" * (400000 // n) + b"}",
        "rtf/many-pages.rtf": b"{\\rtf1\\ansi " + b"\\page" * (400000 // n) + b"}",
        "rtf/many-sections.rtf": b"{\\rtf1\\ansi " + b"\\sect" * (400000 // n) + b"}",
    }


# ---------------------------------------------------------------- PNG

def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_palette_zeros(side, interlaced, depth=8):
    """A palette PNG of side x side pixels, all index 0."""
    header = struct.pack(">IIBBBBB", side, side, depth, 3, 0, 0, 1 if interlaced else 0)
    palette = bytes([0, 0, 0, 255, 255, 255])
    comp = zlib.compressobj(9)
    out = []
    if interlaced:
        # Adam7: pass sizes
        passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
        for x0, y0, dx, dy in passes:
            w = (side - x0 + dx - 1) // dx if side > x0 else 0
            h = (side - y0 + dy - 1) // dy if side > y0 else 0
            if w == 0 or h == 0:
                continue
            row = bytes((w * depth + 7) // 8 + 1)
            for _ in range(h):
                out.append(comp.compress(row))
    else:
        row = bytes((side * depth + 7) // 8 + 1)
        for _ in range(side):
            out.append(comp.compress(row))
    out.append(comp.flush())
    data = b"".join(out)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"PLTE", palette)
            + png_chunk(b"IDAT", data) + png_chunk(b"IEND", b""))


def bmp_rle8_zeros(side, short=False):
    """An 8-bit run-length coded BMP of side x side pixels, all index 0
    (`short`: the end-of-bitmap mark at once, the rest left to the reader)."""
    rows = bytearray()
    for _ in range(0 if short else side):
        left = side
        while left > 0:
            n = min(255, left)
            rows += bytes([n, 0])
            left -= n
        rows += b"\x00\x00"
    rows += b"\x00\x01"
    palette = b"\x00\x00\x00\x00\xff\xff\xff\x00"
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 8, 1, len(rows), 2835, 2835, 2, 0)
    head = b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset)
    return head + info + palette + bytes(rows)


# ---------------------------------------------------------------- TIFF

def tiff_many_overviews(count, side=32):
    """A 64 x 64 byte image followed by `count` reduced-resolution IFDs of
    side x side, all sharing one strip of zeros."""
    entries_per_ifd = 9
    ifd_size = 2 + entries_per_ifd * 12 + 4
    strip = bytes(64 * 64)
    strip_offset = 8
    first_ifd = strip_offset + len(strip)
    out = bytearray(b"II*\x00" + struct.pack("<I", first_ifd))
    out += strip
    total = count + 1
    for i in range(total):
        here = first_ifd + i * ifd_size
        nxt = here + ifd_size if i + 1 < total else 0
        w = 64 if i == 0 else side
        tags = [
            (254, 4, 1, 0 if i == 0 else 1),   # NewSubfileType
            (256, 3, 1, w),                     # ImageWidth
            (257, 3, 1, w),                     # ImageLength
            (258, 3, 1, 8),                     # BitsPerSample
            (259, 3, 1, 1),                     # Compression none
            (262, 3, 1, 1),                     # BlackIsZero
            (273, 4, 1, strip_offset),          # StripOffsets
            (278, 3, 1, w),                     # RowsPerStrip
            (279, 4, 1, w * w),                 # StripByteCounts
        ]
        out += struct.pack("<H", len(tags))
        for tag, kind, n, value in tags:
            if kind == 3:
                out += struct.pack("<HHIHH", tag, kind, n, value, 0)
            else:
                out += struct.pack("<HHII", tag, kind, n, value)
        out += struct.pack("<I", nxt)
    return bytes(out)


def tiff_tiles(width, height, tile, compressed_tile):
    """A tiled byte TIFF whose every tile holds the same deflated zeros."""
    across = (width + tile - 1) // tile
    down = (height + tile - 1) // tile
    n = across * down
    data_offset = 8
    ifd_offset = data_offset + len(compressed_tile)
    tags = [
        (256, 4, 1, width), (257, 4, 1, height), (258, 3, 1, 8), (259, 3, 1, 8),  # deflate
        (262, 3, 1, 1), (322, 3, 1, tile), (323, 3, 1, tile),
        (324, 4, n, None), (325, 4, n, None),
    ]
    ifd_size = 2 + len(tags) * 12 + 4
    arrays = ifd_offset + ifd_size
    out = bytearray(b"II*\x00" + struct.pack("<I", ifd_offset))
    out += compressed_tile
    out += struct.pack("<H", len(tags))
    extra = bytearray()
    for tag, kind, count, value in tags:
        if value is None:
            offset = arrays + len(extra)
            fill = data_offset if tag == 324 else len(compressed_tile)
            if count == 1:
                out += struct.pack("<HHII", tag, kind, count, fill)
                continue
            extra += struct.pack("<%dI" % count, *([fill] * count))
            out += struct.pack("<HHII", tag, kind, count, offset)
        elif kind == 3:
            out += struct.pack("<HHIHH", tag, kind, count, value, 0)
        else:
            out += struct.pack("<HHII", tag, kind, count, value)
    out += struct.pack("<I", 0)
    out += extra
    return bytes(out)


# ---------------------------------------------------------------- shapefile

def shp_header(code, length_bytes, shape_type, box):
    return (struct.pack(">iiiiiii", code, 0, 0, 0, 0, 0, length_bytes // 2)
            + struct.pack("<ii", 1000, shape_type) + struct.pack("<8d", *box, 0, 0, 0, 0))


def shapefile_repeated_record(entries, padding):
    """One polygon record, then zeros; the index points every entry at it."""
    ring = [(0, 0), (0, 10), (10, 10), (10, 0), (0, 0)] * 20
    content = struct.pack("<i4dii", 5, 0, 0, 10, 10, 1, len(ring)) + struct.pack("<i", 0)
    content += b"".join(struct.pack("<2d", x, y) for x, y in ring)
    record = struct.pack(">ii", 1, len(content) // 2) + content
    body = record + bytes(padding)
    shp = shp_header(9994, 100 + len(body), 5, (0, 0, 10, 10)) + body
    index = b"".join(struct.pack(">ii", 50, len(content) // 2) for _ in range(entries))
    shx = shp_header(9994, 100 + len(index), 5, (0, 0, 10, 10)) + index
    return shp, shx


def shapefile_one_shape(shape_type, parts, points):
    """One shape of the given parts (lists of points) as .shp and .shx."""
    flat = [pt for part in parts for pt in part]
    xs = [x for x, _ in flat] or [0]
    ys = [y for _, y in flat] or [0]
    box = (min(xs), min(ys), max(xs), max(ys))
    if shape_type == 8:
        content = struct.pack("<i4di", 8, *box, len(points))
        content += b"".join(struct.pack("<2d", x, y) for x, y in points)
    else:
        content = struct.pack("<i4dii", shape_type, *box, len(parts), len(flat))
        starts, at = [], 0
        for part in parts:
            starts.append(at)
            at += len(part)
        content += b"".join(struct.pack("<i", s) for s in starts)
        content += b"".join(struct.pack("<2d", x, y) for x, y in flat)
    record = struct.pack(">ii", 1, len(content) // 2) + content
    shp = shp_header(9994, 100 + len(record), shape_type, box) + record
    shx = shp_header(9994, 108, shape_type, box) + struct.pack(">ii", 50, len(content) // 2)
    return shp, shx


def polygon_of_many_parts(count):
    """A polygon of `count` nested triangles turning alternately clockwise
    (outer rings) and anticlockwise (holes): GDAL tests each ring against
    the others to sort them."""
    rings = []
    for i in range(count):
        d = count - i
        ring = [(-d, -d), (0, d), (d, -d), (-d, -d)]
        rings.append(ring if i % 2 == 0 else ring[::-1])
    return shapefile_one_shape(5, rings, None)


def stacked_rings(rings, shapes):
    """`shapes` polygons of `rings` nested triangles each, all as tall as the
    layer: each row of pixels crosses every ring of every shape, so drawing
    the file costs far more than its size suggests."""
    shp1, _ = polygon_of_many_parts(rings)
    record = shp1[100:]
    length = struct.unpack(">i", record[4:8])[0]
    body, index = b"", b""
    for i in range(shapes):
        index += struct.pack(">ii", (100 + len(body)) // 2, length)
        body += struct.pack(">ii", i + 1, length) + record[8:]
    box = (-rings, -rings, rings, rings)
    return (shp_header(9994, 100 + len(body), 5, box) + body,
            shp_header(9994, 100 + len(index), 5, box) + index)


def multipoint_of_many_points(count):
    points = [(i % 1000, i // 1000) for i in range(count)]
    return shapefile_one_shape(8, [points], points)


# ---------------------------------------------------------------- figure texts and legends

def figure_text(title=b"Titel", body=b"Text\r\n"):
    lines = [b"Abb. 9.9", title, b"", b"", b"", b"", b"-"] + [b"Info"] * 15 + [b"-"]
    return b"\r\n".join(lines) + b"\r\n" + body


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    folder = sys.argv[1]
    small = "--small" in sys.argv
    for name, data in rtf_cases(small).items():
        write(os.path.join(folder, name), data)
    if small:
        write(os.path.join(folder, "raster/png-interlaced-8200.png"), png_palette_zeros(8200, True, 1))
        write(os.path.join(folder, "raster/png-plain-16400.png"), png_palette_zeros(16400, False, 1))
        write(os.path.join(folder, "raster/bmp-rle-8200.bmp"), bmp_rle8_zeros(8200, True))
        write(os.path.join(folder, "raster/tiff-100-overviews.tif"), tiff_many_overviews(100))
        write(os.path.join(folder, "raster/tiff-wide-tile-row.tif"),
              tiff_tiles(20480, 4096, 4096, zlib.compress(bytes(4096 * 4096), 9)))
        write(os.path.join(folder, "raster/tiff-tile-larger-than-image.tif"),
              tiff_tiles(20, 20, 4112, zlib.compress(bytes(4112 * 4112), 9)))
    else:
        write(os.path.join(folder, "raster/png-interlaced-31622.png"), png_palette_zeros(31622, True))
        write(os.path.join(folder, "raster/png-interlaced-16000.png"), png_palette_zeros(16000, True))
        write(os.path.join(folder, "raster/png-plain-31622.png"), png_palette_zeros(31622, False))
        write(os.path.join(folder, "raster/bmp-rle-31622.bmp"), bmp_rle8_zeros(31622))
        write(os.path.join(folder, "raster/tiff-12000-overviews.tif"), tiff_many_overviews(12000))
        tile = zlib.compress(bytes(8192 * 8192), 9)
        write(os.path.join(folder, "raster/tiff-8192-tiles-30000.tif"), tiff_tiles(30000, 30000, 8192, tile))
        write(os.path.join(folder, "raster/tiff-tile-larger-than-image.tif"), tiff_tiles(20, 20, 8192, tile))
    shp, shx = shapefile_repeated_record(120000 if not small else 200, 120000 * 12 if not small else 200 * 12)
    write(os.path.join(folder, "shapefile/repeated-record.shp"), shp)
    write(os.path.join(folder, "shapefile/repeated-record.shx"), shx)
    for name, (shp, shx) in (("polygon-of-many-parts", polygon_of_many_parts(4097 if small else 25000)),
                             ("multipoint-of-many-points", multipoint_of_many_points(4097 if small else 100002)),
                             ("stacked-rings", stacked_rings(400, 1) if small else stacked_rings(4096, 40)),
                             ("square-to-1e200", shapefile_one_shape(5, [[(0, 0), (0, 1e200), (1e200, 1e200), (1e200, 0), (0, 0)]], None))):
        write(os.path.join(folder, "shapefile/%s.shp" % name), shp)
        write(os.path.join(folder, "shapefile/%s.shx" % name), shx)
    n = 1000 if small else 1
    write(os.path.join(folder, "figure/long-title.txt"), figure_text(title=b"x" * (1000000 // n)))
    write(os.path.join(folder, "figure/long-body-line.txt"), figure_text(body=b"y" * (15000000 // n)))
    write(os.path.join(folder, "figure/million-empty-lines.txt"), figure_text(body=b"\r\n" * (10000 if small else 1000000)))
    write(os.path.join(folder, "legend/long-label.leg"), b"1 255 0 0 " + b"z" * (10000000 // n) + b"\r\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())

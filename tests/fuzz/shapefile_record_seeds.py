#!/usr/bin/env python3
"""Writes the seeds of the shapefile_record fuzz target: one valid record of
each shape kind (first byte the block size, second the layout, then the
record's content), and one index with two records."""
import pathlib
import struct

out = pathlib.Path(__file__).parent / "corpus" / "shapefile_record"


def doubles(*values):
    return struct.pack("<%dd" % len(values), *values)


def ints(*values):
    return struct.pack("<%di" % len(values), *values)


def box(points):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return doubles(min(xs), min(ys), max(xs), max(ys))


def parts_record(code, parts, z=None, m=None, part_types=None):
    points = [p for part in parts for p in part]
    starts, at = [], 0
    for part in parts:
        starts.append(at)
        at += len(part)
    body = ints(code) + box(points) + ints(len(parts), len(points)) + ints(*starts)
    if part_types is not None:
        body += ints(*part_types)
    body += b"".join(doubles(*p) for p in points)
    for values in (z, m):
        if values is not None:
            body += doubles(min(values), max(values), *values)
    return body


square = [(0, 0), (0, 10), (10, 10), (10, 0), (0, 0)]  # clockwise: outer
hole = [(2, 2), (4, 2), (4, 4), (2, 4), (2, 2)]
line = [(0, 0), (1, 1), (2, 0.5)]
strip = [(0, 0), (1, 0), (0, 1), (1, 1), (0, 2)]
tri_a = [(0, 0), (1, 0), (0, 1), (0, 0)]
tri_b = [(1, 0), (1, 1), (0, 1), (1, 0)]

seeds = {
    "null": (0, ints(0)),
    "point": (3, ints(1) + doubles(1.5, -2.25)),
    "point_zm": (0, ints(11) + doubles(1, 2, 3, 4)),
    "multipoint_m": (1, ints(28) + box(line) + ints(3) + b"".join(doubles(*p) for p in line)
                     + doubles(0, 2, 0, 1, 2)),
    "polyline_two_parts": (1, parts_record(3, [line, [(5, 5), (6, 6)]])),
    "polyline_m": (2, parts_record(23, [line], m=[7, 8, 9])),
    "polygon_z_hole": (1, parts_record(15, [square, hole], z=[1] * 10, m=[0] * 10)),
    "polygon_two_outers": (17, parts_record(5, [square, [(20, 20), (20, 30), (30, 30), (30, 20), (20, 20)]])),
    "multipatch_parts": (2, parts_record(31, [strip, strip, square, hole, strip[:3] * 2],
                                          z=[float(i) for i in range(5 + 5 + 5 + 5 + 6)],
                                          part_types=[0, 1, 2, 3, 6])),
    "multipatch_one_tin": (0, parts_record(31, [tri_a, tri_b], z=[0] * 8, part_types=[2, 2])),
    "multipatch_rings_m": (3, parts_record(31, [square, hole], z=[2] * 10, m=[1] * 10, part_types=[4, 5])),
}
for name, (block, content) in seeds.items():
    (out / (name + ".bin")).write_bytes(bytes([block, 0]) + content)

# A cancel on the second block of a long line read 8 bytes at a time.
(out / "polyline_cancelled.bin").write_bytes(bytes([0, 2 << 1]) + parts_record(3, [line * 4]))


# Two records behind a real header, their .shx entries first.
def record(number, content):
    return struct.pack(">ii", number, len(content) // 2) + content


first, second = ints(1) + doubles(1, 2), parts_record(3, [line])
shp_body = record(1, first) + record(2, second)
shp = struct.pack(">i20xi", 9994, (100 + len(shp_body)) // 2) + struct.pack("<ii", 1000, 3) + bytes(64) + shp_body
entries = struct.pack(">ii", 50, len(first) // 2) + struct.pack(">ii", 50 + 4 + len(first) // 2, len(second) // 2)
(out / "index_two_records.bin").write_bytes(bytes([4, 1, 2]) + entries + shp)


# Two measured lines behind a PolyLineM header: the first's measures are
# all of no data, so the driver gives the layer none, and the second loses
# its real ones.
def two_records_file(shape_type, first, second):
    body = record(1, first) + record(2, second)
    header = struct.pack(">i20xi", 9994, (100 + len(body)) // 2) + struct.pack("<ii", 1000, shape_type) + bytes(64)
    entries = (struct.pack(">ii", 50, len(first) // 2)
               + struct.pack(">ii", 50 + 4 + len(first) // 2, len(second) // 2))
    return entries + header + body


(out / "index_measures_of_first_shape.bin").write_bytes(
    bytes([4, 1, 2]) + two_records_file(23, parts_record(23, [line], m=[-1e39] * 3),
                                        parts_record(23, [line], m=[1, 2, 3])))

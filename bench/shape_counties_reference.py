#!/usr/bin/python3
"""What GEOS (through OGR) says of a polygon layer, for shape_counties.sh:
parts as ogr2ogr -explodecollections writes them, parts of the shapes made
valid, the invalid and empty shapes, and for the shapes made valid the sum of
the perimeters, the outer boundary and (perimeters + outer boundary) / 2.
Usage: shape_counties_reference.py LAYER.gpkg"""
import sys

from osgeo import ogr


def polygons_of(geometry, out):
    kind = ogr.GT_Flatten(geometry.GetGeometryType())
    if kind == ogr.wkbPolygon:
        out.AddGeometry(geometry)
    elif kind in (ogr.wkbMultiPolygon, ogr.wkbGeometryCollection):
        for i in range(geometry.GetGeometryCount()):
            polygons_of(geometry.GetGeometryRef(i), out)


def main():
    ogr.DontUseExceptions()
    source = ogr.Open(sys.argv[1])
    layer = source.GetLayer(0)
    parts = valid_parts = invalid = empty = 0
    perimeters = 0.0
    everything = ogr.Geometry(ogr.wkbMultiPolygon)
    for feature in layer:
        shape = feature.GetGeometryRef()
        if shape is None or shape.IsEmpty():
            empty += 1
            continue
        parts += shape.GetGeometryCount()
        if not shape.IsValid():
            invalid += 1
        made_valid = ogr.Geometry(ogr.wkbMultiPolygon)
        polygons_of(shape.MakeValid(), made_valid)
        valid_parts += made_valid.GetGeometryCount()
        perimeters += made_valid.Boundary().Length()
        polygons_of(made_valid, everything)
    outline = everything.UnionCascaded().Boundary().Length()
    print("parts %d valid_parts %d invalid %d empty %d" % (parts, valid_parts, invalid, empty))
    print("perimeters %.3f outline %.3f once %.3f" % (perimeters, outline, (perimeters + outline) / 2))


if __name__ == "__main__":
    main()

"""Totals of the real-world inputs that a correct tool reproduces (key=value lines).

Run by bench/peers/real_data.sh: python3 real_truth.py bench.gpkg
"""
import sys

from osgeo import ogr

ogr.UseExceptions()


def polygons(geometry):
    """The polygons of a geometry made valid."""
    valid = geometry if geometry.IsValid() else geometry.MakeValid()
    kind = ogr.GT_Flatten(valid.GetGeometryType())
    if kind == ogr.wkbPolygon:
        return [valid.Clone()]
    if kind in (ogr.wkbMultiPolygon, ogr.wkbGeometryCollection):
        # Members are references into their parent: cloned before it goes.
        return [p for i in range(valid.GetGeometryCount()) for p in polygons(valid.GetGeometryRef(i).Clone())]
    return []


def main(path):
    source = ogr.Open(path)
    out = {}
    countries = source.GetLayerByName("multipart")
    parts = area = 0
    for feature in countries:
        pieces = polygons(feature.GetGeometryRef())
        parts += len(pieces)
        area += sum(p.GetArea() for p in pieces)
    out["size"] = countries.GetFeatureCount()
    out["multipart.count"] = countries.GetFeatureCount()
    out["multipart.parts"] = parts
    out["multipart.area"] = area

    counties = source.GetLayerByName("coverage")
    boundaries = ogr.Geometry(ogr.wkbMultiLineString)
    area = perimeters = 0
    for feature in counties:
        shape = feature.GetGeometryRef()
        area += sum(p.GetArea() for p in polygons(shape))
        boundary = shape.Boundary()
        perimeters += boundary.Length()
        if ogr.GT_Flatten(boundary.GetGeometryType()) == ogr.wkbLineString:
            boundaries.AddGeometry(boundary)
        else:
            for i in range(boundary.GetGeometryCount()):
                boundaries.AddGeometry(boundary.GetGeometryRef(i).Clone())
    out["coverage.count"] = counties.GetFeatureCount()
    out["coverage.area"] = area
    out["coverage.perimeters"] = perimeters
    # Shared edges once: the union of every boundary with one of its own lines
    # nodes and dissolves the linework (a union with nothing would not).
    out["coverage.edges"] = boundaries.Union(boundaries.GetGeometryRef(0).Clone()).Length()
    for key, value in out.items():
        print(f"{key}={value}")


if __name__ == "__main__":
    main(sys.argv[1])

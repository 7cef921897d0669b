#!/usr/bin/python3
"""Writes the overlay benchmark's data: INPUT polygons in a jittered grid
(no two overlap) and OVERLAY circles scattered over the same extent (some
overlap), both in a metric projected system, as GeoPackages.
Usage: overlay_data.py FOLDER [input count] [overlay count]"""
import math
import random
import sys

from osgeo import ogr, osr


def create(path, name, fields):
    driver = ogr.GetDriverByName("GPKG")
    source = driver.CreateDataSource(path)
    reference = osr.SpatialReference()
    reference.ImportFromEPSG(5070)
    layer = source.CreateLayer(name, reference, ogr.wkbPolygon)
    for field_name, field_type in fields:
        layer.CreateField(ogr.FieldDefn(field_name, field_type))
    return source, layer


def ring(points):
    r = ogr.Geometry(ogr.wkbLinearRing)
    for x, y in points + points[:1]:
        r.AddPoint_2D(x, y)
    polygon = ogr.Geometry(ogr.wkbPolygon)
    polygon.AddGeometry(r)
    return polygon


def main():
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    overlays = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    rng = random.Random(20240611)
    columns = int(math.sqrt(count * 1.6))
    rows = (count + columns - 1) // columns
    cell = 100.0
    width, height = columns * cell, rows * cell

    source, layer = create(folder + "/input.gpkg", "input",
                           [("code", ogr.OFTInteger), ("name", ogr.OFTString), ("value", ogr.OFTReal)])
    layer.StartTransaction()
    for i in range(count):
        x0, y0 = (i % columns) * cell, (i // columns) * cell
        # A hexagon with jittered corners inside its cell.
        points = []
        for k in range(6):
            angle = math.pi / 3 * k
            radius = cell * rng.uniform(0.30, 0.48)
            points.append((x0 + cell / 2 + radius * math.cos(angle), y0 + cell / 2 + radius * math.sin(angle)))
        feature = ogr.Feature(layer.GetLayerDefn())
        feature.SetField("code", i)
        feature.SetField("name", "parcel %d" % i)
        feature.SetField("value", rng.uniform(0, 1000))
        feature.SetGeometry(ring(points))
        layer.CreateFeature(feature)
    layer.CommitTransaction()
    source = None

    source, layer = create(folder + "/overlay.gpkg", "overlay",
                           [("zone", ogr.OFTInteger), ("label", ogr.OFTString)])
    layer.StartTransaction()
    for i in range(overlays):
        cx, cy = rng.uniform(0, width), rng.uniform(0, height)
        radius = rng.uniform(150, 900)
        points = [(cx + radius * math.cos(2 * math.pi * k / 48), cy + radius * math.sin(2 * math.pi * k / 48))
                  for k in range(48)]
        feature = ogr.Feature(layer.GetLayerDefn())
        feature.SetField("zone", i)
        feature.SetField("label", "zone %d" % i)
        feature.SetGeometry(ring(points))
        layer.CreateFeature(feature)
    layer.CommitTransaction()
    source = None


if __name__ == "__main__":
    main()

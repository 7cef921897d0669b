"""Draws one layer as map_drawing_bench does, inside one QGIS process.

Unique values of FIELD, each value its own colour, with the pen our unique
values symbols get at 96 dpi: lines 2 pixels wide with round joins and caps,
polygon outlines 1 pixel of grey (110, 110, 110); antialiased, 1600 x 1000,
the layer's extent (or a part of it) about its centre. Prints the seconds
from opening the layer to the finished picture, then those of drawing the
view again panned east by half its width, as map_drawing_bench does.

Usage: python3 map_drawing_qgis.py GPKG LAYER FIELD ZOOM OUT.png
"""
import os
import sys
import time

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

from qgis.core import (QgsApplication, QgsCategorizedSymbolRenderer, QgsFillSymbol, QgsLineSymbol,  # noqa: E402
                       QgsMapRendererSequentialJob, QgsMapSettings, QgsRectangle, QgsRendererCategory,
                       QgsVectorLayer, QgsWkbTypes)
from qgis.PyQt.QtCore import QSize  # noqa: E402
from qgis.PyQt.QtGui import QColor  # noqa: E402


def symbol(line, index):
    colour = QColor.fromHsv((index * 47) % 360, 160, 220).name()
    if line:
        return QgsLineSymbol.createSimple({"color": colour, "width": "2", "width_unit": "Pixel",
                                           "joinstyle": "round", "capstyle": "round"})
    return QgsFillSymbol.createSimple({"color": colour, "outline_color": "110,110,110", "outline_width": "1",
                                       "outline_width_unit": "Pixel", "joinstyle": "round"})


def main(gpkg, name, field, zoom, out):
    app = QgsApplication([], False)
    app.initQgis()
    start = time.perf_counter()
    layer = QgsVectorLayer(f"{gpkg}|layername={name}", name, "ogr")
    if not layer.isValid():
        sys.exit(f"cannot open {gpkg} {name}")
    line = layer.geometryType() == QgsWkbTypes.LineGeometry
    values = sorted(layer.uniqueValues(layer.fields().indexOf(field)))
    categories = [QgsRendererCategory(value, symbol(line, i), str(value)) for i, value in enumerate(values)]
    layer.setRenderer(QgsCategorizedSymbolRenderer(field, categories))
    extent = layer.extent()
    cx, cy = extent.center().x(), extent.center().y()
    hw, hh = extent.width() / 2 / zoom, extent.height() / 2 / zoom
    settings = QgsMapSettings()
    settings.setLayers([layer])
    settings.setOutputSize(QSize(1600, 1000))
    settings.setOutputDpi(96)
    settings.setBackgroundColor(QColor("white"))
    settings.setFlag(QgsMapSettings.Antialiasing, True)
    settings.setExtent(QgsRectangle(cx - hw, cy - hh, cx + hw, cy + hh))
    job = QgsMapRendererSequentialJob(settings)
    job.start()
    job.waitForFinished()
    drawn = time.perf_counter()
    settings.setExtent(QgsRectangle(cx, cy - hh, cx + 2 * hw, cy + hh))
    pan = QgsMapRendererSequentialJob(settings)
    pan.start()
    pan.waitForFinished()
    panned = time.perf_counter()
    job.renderedImage().save(out)
    print(f"{drawn - start:.3f} {panned - drawn:.3f}", flush=True)
    # QGIS 3.22 can crash tearing down a Python session with live layers;
    # the measure is out, so leave at once.
    os._exit(0)


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4]), sys.argv[5])

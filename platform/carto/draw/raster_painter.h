#pragma once
// Draws a raster file into the device frame of a view: only the visible
// window is read, at the device's size, so GDAL reads from overviews when
// zoomed out. One band is stretched to grey (mean ± 2 standard deviations),
// three or more give red, green and blue each stretched the same way; no-data
// cells stay transparent.
#include <string>

#include "platform/carto/view_transform.h"

class QPainter;

namespace carto {

// False when the file cannot be read. A raster whose coordinate system
// differs from map_wkt (the map's, WKT; empty: none) is warped to it on the
// fly.
bool paint_raster(QPainter& painter, const ViewTransform& view, const std::string& path,
                  const std::string& map_wkt = {});

}  // namespace carto

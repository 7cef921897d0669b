#pragma once
// The cell size of a raster: width (X) and height (Y), both positive.

struct RasterCellSize {
    double X = 0.0;
    double Y = 0.0;
};

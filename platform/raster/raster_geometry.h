#pragma once
// Plain coordinate values of raster calls.

// A corner (the lower left one of a new raster) or a cell size.
struct RasterPoint {
    double X = 0.0;
    double Y = 0.0;
};

// The rectangle a raster covers, in its spatial reference's units.
struct RasterExtent {
    double XMin = 0.0;
    double YMin = 0.0;
    double XMax = 0.0;
    double YMax = 0.0;

    double Width() const { return XMax - XMin; }
    double Height() const { return YMax - YMin; }
};

#pragma once
// Bezier smoothing of PolylineSmoothConverter: the platform's curve
// smoothing, densified into straight segments for shapefile outputs, which
// cannot hold curves.
#include "operations/decompose_converter_oper.h"

class PolylineSmoothConverter;

class PolylineSmoothConverterOper : public DecomposeConverterOper {
public:
    explicit PolylineSmoothConverterOper(PolylineSmoothConverter& converter);

protected:
    void begin(IRow* row) override;
    bool next(IRow* row) override;
    // The smoothed form of the current geometry.
    virtual IGeometryPtr smoothed(IGeometry* geometry);

    PolylineSmoothConverter& converter;
    IGeometryPtr current_geometry;
    bool output_is_shapefile;
};

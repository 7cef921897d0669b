#pragma once
// Splits each polyline where the shapes of a search cross it: the other
// lines of the input (IntersectSplitConverterOper) or the features of a
// splitter layer (OtherLayerSplitConverterOper). The pieces of a row are
// written last made first.
#include <deque>

#include "operations/decompose_converter_oper.h"

class PolylineSplitConverter;

class CrossingSplitConverterOper : public DecomposeConverterOper {
public:
    explicit CrossingSplitConverterOper(PolylineSplitConverter& converter);

protected:
    void begin(IRow* row) override;
    bool next(IRow* row) override;
    // The cutters of the row's shape, each read in turn; every possible
    // cutter of the row without a shape.
    virtual ICursorPtr open_cutters(IGeometry* shape, IRow* row) = 0;

    // Raises the refusal naming the first cutter of the row whose shape has
    // a coordinate that is not a finite number, when there is one.
    void refuse_unmeasurable_cutter(IRow* row);

    PolylineSplitConverter& converter;

private:
    std::deque<IGeometryPtr> result_;
};

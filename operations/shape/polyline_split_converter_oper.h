#pragma once
// Splits at vertices, by length or into equal pieces through a
// GeometryProcessor; the pieces of a row are written last made first, taken
// one at a time from the processor's stream.
#include <memory>

#include "operations/decompose_converter_oper.h"
#include "operations/shape/geometry_processor.h"

class PolylineSplitConverter;

class PolylineSplitConverterOper : public DecomposeConverterOper {
public:
    PolylineSplitConverterOper(PolylineSplitConverter& converter, std::unique_ptr<GeometryProcessor> processor);

protected:
    void begin(IRow* row) override;
    bool next(IRow* row) override;

private:
    PolylineSplitConverter& converter_;
    std::unique_ptr<GeometryProcessor> processor_;
    std::unique_ptr<PieceStream> pieces_;
};

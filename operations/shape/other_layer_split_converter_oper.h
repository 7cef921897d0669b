#pragma once
#include <string>

#include "operations/shape/crossing_split_converter_oper.h"

// The features of the splitter layer, its selection when asked and not
// empty; a run whose splitter layer holds a shape that is not finite is
// refused before it starts.
class OtherLayerSplitConverterOper final : public CrossingSplitConverterOper {
public:
    explicit OtherLayerSplitConverterOper(PolylineSplitConverter& converter);

protected:
    ICursorPtr open_cutters(IGeometry* shape, IRow* row) override;

private:
    std::wstring shape_field_;
};

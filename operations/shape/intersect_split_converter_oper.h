#pragma once
#include <string>

#include "operations/shape/crossing_split_converter_oper.h"

// The other lines of the input layer, under its selection rule.
class IntersectSplitConverterOper final : public CrossingSplitConverterOper {
public:
    explicit IntersectSplitConverterOper(PolylineSplitConverter& converter);

protected:
    ICursorPtr open_cutters(IGeometry* shape, IRow* row) override;

private:
    std::wstring oid_field_;
    std::wstring shape_field_;
};

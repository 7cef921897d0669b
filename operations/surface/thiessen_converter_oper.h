#pragma once
// The operator of ThiessenPolygonBuilderConverter: every row yields one
// output, the cell of the site collected from that row (rows and sites are
// in the same order).
#include <cstdint>

#include "operations/decompose_converter_oper.h"

class ThiessenCellBuilder;
class ThiessenPolygonBuilderConverter;

class ThiessenConverterOper : public DecomposeConverterOper {
public:
    ThiessenConverterOper(ThiessenPolygonBuilderConverter& owner, const ThiessenCellBuilder& builder);

protected:
    void begin(IRow*) override {}
    bool next(IRow* row) override;

private:
    ThiessenPolygonBuilderConverter& owner;
    const ThiessenCellBuilder& builder;
    bool pending_cell = false;
    std::int32_t next_site = 0;
};

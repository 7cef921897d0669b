#pragma once
// The operator of the sorting converters: one output row per input row, the
// shape copied as read and the attributes mapped, plus a group number when asked.
#include <cstdint>

#include "operations/decompose_converter_oper.h"

class copy_row_operator : public DecomposeConverterOper {
public:
    // Without group_index no number is written; otherwise the converter's
    // running group number goes into the output field *index_field, both
    // read at every row (an index of -1 then fails with the platform's
    // error).
    copy_row_operator(DecomposeConverter& converter, const std::int32_t* group_index = nullptr,
                      const std::int32_t* index_field = nullptr);
    ~copy_row_operator() override;

protected:
    void begin(IRow* row) override;
    bool next(IRow* row) override;

private:
    DecomposeConverter& converter_;
    const std::int32_t* group_index_;
    const std::int32_t* index_field_;
    IGeometryPtr shape_;
    bool pending_ = false;
};

#pragma once
// The operator of the decomposing converters: for every input row it asks
// the concrete operator for one piece after another and inserts each with
// the row's source ID.
#include <cstdint>
#include <string>
#include <vector>

#include "operations/decompose_converter.h"

class DecomposeConverterOper : public SelectConverterBase::Operator {
public:
    explicit DecomposeConverterOper(DecomposeConverter& converter);

    void process(IRow* row) override;
    // "Converting %1 features".
    std::wstring progress_text(long row_count) const override;

protected:
    // Starts the pieces of a row.
    virtual void begin(IRow* row) = 0;
    // Puts the next piece (shape and attributes) into the row buffer; false
    // when there is none left.
    virtual bool next(IRow* row) = 0;
    virtual void end(IRow* row);

    // For every map entry of 0 or more: the source row's value of that
    // field (NULL without a row) into the output field of the entry's
    // position. A NULL the field refuses gives the field's default.
    void copy_attributes(const std::vector<std::int32_t>& field_map, IRow* source);

    // -1 when no source ID is written.
    std::int32_t source_id_index = -1;
    // The ID is the input row's object id; otherwise a running number from 1.
    bool source_id_from_oid = false;
    std::int32_t source_id = 0;
};

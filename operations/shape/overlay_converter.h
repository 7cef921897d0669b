#pragma once
// The base of the overlay restructurers' operators: a row whose shape is to
// be copied but that has none (or an empty one) is skipped and counted,
// since there is nothing to overlay.
#include "operations/table_restructurer_converter.h"

class NullShapeCounter;

class overlay_converter : public TableRestructurer::converter {
public:
    overlay_converter(TableRestructurer& restructurer, NullShapeCounter& null_shapes);

    void process(IRow* row) override;

private:
    NullShapeCounter& null_shapes_;
};

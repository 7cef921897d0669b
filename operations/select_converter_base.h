#pragma once
// Converters that write rows into an output table, and the operator base
// that writes them: one insert cursor and one row buffer for the run.
#include "operations/table_converter.h"
#include "platform/com/variant.h"
#include "platform/geometry/fwd.h"

class SelectConverterBase : public TableConverter {
public:
    class Operator : public TableConverter::Operator {
    public:
        // Raises E_POINTER when the converter has no output table.
        explicit Operator(SelectConverterBase& converter);

        // Puts the value into the row buffer. A NULL that the field refuses
        // becomes an empty value, which gives the field its default.
        void put_value(long index, const VARIANT& value);
        // Sets the shape of the row being built, made acceptable to the
        // output first (Z awareness, simplification). A shape the output
        // still refuses is repaired, or replaced by an empty one, and the
        // converter counts it; only the last attempt's failure raises.
        // Nothing happens for an output without shapes.
        void store(IGeometry* shape);
        void store_shape(IGeometry* shape) { store(shape); }
        // Sets the shape unchanged, as it was read, for tools that move rows
        // and leave shapes alone. Only a shape the output refuses so goes
        // through store(), and is counted as repaired.
        void store_as_read(IGeometry* shape);
        // Stores a shape built from shapes that had vertices: one that came
        // out null or empty (a hull of points on one line) is counted as
        // written empty too.
        void store_built(IGeometry* shape);
        // The output's headers and counts reach the disk.
        void flush() override;

    protected:
        // Rows are written through at once; the id returned is not needed.
        ICursorPtr insert_cursor;
        // One buffer serves every output row: a field not written for a row
        // keeps what the previous row left in it.
        IRowBufferPtr row_buffer;
        bool has_z = false;

    private:
        SelectConverterBase& converter_;
    };

    using TableConverter::TableConverter;

    // Shapes of the last run that the output accepted only empty, and only
    // after a repair.
    long shapes_stored_empty() const noexcept { return shapes_stored_empty_; }
    long shapes_repaired() const noexcept { return shapes_repaired_; }

protected:
    // The output, as a dataset.
    IDatasetPtr edited_table() override;
    void report(velkor::ProgressTracker& tracker) override;

private:
    long shapes_stored_empty_ = 0;
    long shapes_repaired_ = 0;
};

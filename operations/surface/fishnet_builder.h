#pragma once
// Fills an empty feature class with a regular grid: one rectangle per cell
// for a polygon output, one line per grid line for a polyline output, each
// optionally numbered by row and column. Polygon cells can be limited to
// those that meet the features of an overlay.
#include "operations/converter_input.h"
#include "operations/no_input_converter.h"
#include "platform/com/variant.h"
#include "platform/geometry/fwd.h"

class FishnetBuilder : public NoInputConverter {
public:
    enum IndexStyle : long {
        NumbersFromZero = 1,  // "Numbers (0,1,2,...)"
        Letters = 2,  // "Letters"
        NumbersFromOne = 3,  // "Numbers (1,2,3,...)"
    };
    // 2 and 3 as themselves, any other value as numbers from 0.
    static IndexStyle index_style_of(long value);
    // A 32-bit integer for numbers; for letters the index in base 26 with
    // the digits "A" to "Z" (26 is "BA"), empty text for a negative index;
    // an empty value for any other style.
    static VARIANT index_value(long index, IndexStyle style);

    // Only the lower-left corner is used.
    IEnvelopePtr extent;
    long rows = 1;
    long columns = 1;
    IndexStyle row_index_style = NumbersFromZero;
    IndexStyle column_index_style = NumbersFromZero;
    // Output field positions; -1 writes no index.
    long row_index_field = -1;
    long column_index_field = -1;
    double cell_width = 1.0;
    double cell_height = 1.0;
    // Count rows from the top, columns from the right.
    bool invert_rows = false;
    bool invert_columns = false;
    // Polygon cells are kept only where they meet a feature of the overlay
    // (of its selection, when asked and the overlay offers one). No table:
    // every cell is kept.
    ConverterInput overlay;
    bool use_selected_overlay_features = false;

protected:
    std::unique_ptr<TableConverter::Operator> create_operator(const ICursorPtr& cursor) override;
};

// The rows or columns a fishnet dialog accepts: 0 becomes 1, above 10000
// becomes 10000.
long clamp_fishnet_count(long count);

#pragma once
// Cuts every input feature by the polygons of an overlay (identity) layer:
// one piece for every overlay polygon it meets, with the attributes of
// both, and one more for what no overlay polygon covers, with the input's
// attributes only. A shape of either layer with a coordinate that is not a
// finite number ends the run, naming its feature.
#include <cstdint>
#include <vector>

#include "operations/decompose_converter.h"
#include "operations/null_shape_counter.h"

class IdentityConverter : public DecomposeConverter {
public:
    // The output has the input's shape type and the chosen fields of both
    // layers; it and the overlay are set before the run.
    IdentityConverter(const ConverterInput& input, bool use_selection, IQueryFilterPtr query_filter);

    // The overlay polygons: the layer's selection when
    // overlay_use_selection is set and it is not empty, otherwise the rows
    // its definition query shows; in both cases only those that pass
    // overlay_filter. Pieces and remainders are cut by the same polygons.
    void set_overlay_layer(const ConverterInput& overlay);
    const ConverterInput& overlay_layer() const noexcept { return overlay_; }

    bool overlay_use_selection = false;
    IQueryFilterPtr overlay_filter;
    // Per output field: the overlay field copied into it, or -1.
    std::vector<std::int32_t> overlay_field_map;

    NullShapeCounter null_shapes;
    // Pieces and remainders of the last run that the geometry engine could
    // not compute, also after its retries; each is named in a warning.
    long pieces_lost = 0;
    long remainders_lost = 0;

protected:
    // Both maps lose the entries of output fields that cannot be edited.
    void prepare(velkor::ProgressTracker& tracker) override;
    std::unique_ptr<TableConverter::Operator> create_operator(const ICursorPtr& cursor) override;
    void report(velkor::ProgressTracker& tracker) override;

private:
    ConverterInput overlay_;
};

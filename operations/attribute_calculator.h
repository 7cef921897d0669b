#pragma once
// The per-feature work of an in-place calculator: it measures a feature's
// shape and writes the results into fields of the same feature.
#include <cstddef>
#include <functional>
#include <string>

#include "platform/geodatabase/row.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/fwd.h"

class attribute_calculator {
public:
    // Shapes are measured in `spatial_reference` (null: in the data's own).
    explicit attribute_calculator(ISpatialReferencePtr spatial_reference);
    virtual ~attribute_calculator();
    attribute_calculator(const attribute_calculator&) = delete;
    attribute_calculator& operator=(const attribute_calculator&) = delete;

    // Writes the values of one feature; the shape is projected and simple.
    virtual void calculate(IRowBuffer* row, IGeometry* shape) = 0;
    // "Calculating attributes for %1 features".
    virtual std::wstring progress_text(long row_count) const;
    // The shape to measure; a copy of the feature's own by default.
    virtual IGeometryPtr shape_of(IFeature* feature) const;

    // The shape, projected and simplified, then calculate; nothing for a
    // feature without shape.
    void process(IFeature* feature);
    // The shape process() calculates on; null for a feature without shape.
    IGeometryPtr measured_shape(IFeature* feature) const;

    // Calculates and writes every row of the table, or of the selection,
    // from the stored shapes without a row or shape object per row, where
    // it can give the same values as process; false, having written
    // nothing, otherwise. check is called now and then with the rows done
    // since the last call and may throw to stop.
    virtual bool calculate_stored(ITable* table, ISelectionSet* selection,
                                  const std::function<void(std::size_t)>& check);

protected:
    ISpatialReferencePtr spatial_reference;
};

#pragma once
// A table restructurer that takes an area away from every shape before the
// row is written; rows whose shape lies inside the area are dropped. A shape
// with a coordinate that is not a finite number, in the input or in the
// area, ends the run: nothing can be taken away from it or by it.
#include <memory>

#include "operations/shape/meeting_groups_union.h"
#include "operations/null_shape_counter.h"
#include "operations/table_restructurer.h"
#include "platform/geometry/geos_handle.h"

// An erase area as the GEOS parts that make it up, whose interiors never
// overlap, so that the whole area is never held as one geometry of ours.
struct EraseParts {
    // An empty polygon with the area's spatial reference.
    IGeometryPtr traits;
    // The parts, made as they are taken; null when there are none.
    std::unique_ptr<utils::SpooledMeetingGroupsUnion> parts;
};

class EraseTableRestructurer : public TableRestructurer {
public:
    EraseTableRestructurer(const ConverterInput& input, IGeometryPtr erase_area, bool selected_only,
                           IQueryFilterPtr query_filter);
    // The area in parts, which one run takes over and frees part by part
    // as it tiles them.
    EraseTableRestructurer(const ConverterInput& input, EraseParts erase_parts, bool selected_only,
                           IQueryFilterPtr query_filter);
    ~EraseTableRestructurer() override;

    // A polygon, in any coordinate system; the run refuses to start without
    // one rather than copy every row unchanged.
    IGeometryPtr erase_area;

    NullShapeCounter null_shapes;

    // The union of the overlay layer's shapes: those of its selected
    // features that pass the filter when use_selected is set and the
    // selection is not empty, otherwise those of every feature of its class
    // that passes the filter (the layer's definition query does not apply).
    // An empty polygon when there are none. A shape with a coordinate that
    // is not a finite number raises velkor::exception naming its feature.
    static IGeometryPtr build_erase_geometry(const ConverterInput& overlay_layer, bool use_selected,
                                             IQueryFilter* query_filter);
    // That union as its parts.
    static EraseParts build_erase_parts(const ConverterInput& overlay_layer, bool use_selected,
                                        IQueryFilter* query_filter);

    // Whether the erase area that build_erase_geometry makes of `overlay_layer`
    // takes every row of `input` away: both show one dataset, and the area is
    // made of all of its features, not of a selection.
    static bool erases_everything(const ConverterInput& input, const ConverterInput& overlay_layer, bool use_selected);

protected:
    std::unique_ptr<TableConverter::Operator> create_operator(const ICursorPtr& cursor) override;
    void report(velkor::ProgressTracker& tracker) override;

private:
    EraseParts erase_parts_;
    bool has_parts_ = false;
};

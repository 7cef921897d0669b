/*
 * Holds the erase area of a run, as a finished polygon or as parts of a union, and makes the
 * matching erase_converter from it. build_erase_parts reads the overlay's features and passes
 * their simplified polygons to a spooled union; build_erase_geometry calls it and gathers the
 * parts into one polygon. A polygon stays here and can serve several operators, while parts are
 * handed over to the first one.
 */
#include "operations/shape/erase_table_restructurer.h"

#include <utility>
#include <vector>

#include "core/exception.h"
#include "core/resource_text.h"
#include "core/workspace_utils.h"
#include "operations/finite_shape.h"
#include "operations/repair_bound_setting.h"
#include "operations/shape/erase_converter.h"
#include "operations/shape_utils.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/geos_conversion.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

EraseTableRestructurer::EraseTableRestructurer(const ConverterInput& input, IGeometryPtr erase_area, bool selected_only,
                                               IQueryFilterPtr query_filter)
    : TableRestructurer(input, selected_only, std::move(query_filter)), erase_area(std::move(erase_area))
{
    refuse_non_finite_shapes = true;
}

// has_parts_ records that this constructor was used, since erase_parts_ alone looks the same after
// its parts were handed over as when it was never set.
EraseTableRestructurer::EraseTableRestructurer(const ConverterInput& input, EraseParts erase_parts, bool selected_only,
                                               IQueryFilterPtr query_filter)
    : TableRestructurer(input, selected_only, std::move(query_filter)), erase_parts_(std::move(erase_parts)),
      has_parts_(true)
{
    refuse_non_finite_shapes = true;
}

EraseTableRestructurer::~EraseTableRestructurer() = default;

std::unique_ptr<TableConverter::Operator> EraseTableRestructurer::create_operator(const ICursorPtr&)
{
    if (has_parts_) {
        // The parts are freed as they are tiled: they serve one run.
        if (!erase_parts_.traits)
            throw velkor::exception(velkor::load_string(res::str::no_erase_area));
        // The exchange leaves erase_parts_ without traits, so a second call ends in the
        // no_erase_area error above instead of running with an area already used up.
        return std::make_unique<erase_converter>(*this, std::exchange(erase_parts_, {}));
    }
    // Without an area every row would be copied unchanged, which is no erase.
    if (!erase_area || erase_area->GeometryType() != esriGeometryPolygon)
        throw velkor::exception(velkor::load_string(res::str::no_erase_area));
    return std::make_unique<erase_converter>(*this, erase_area);
}

void EraseTableRestructurer::report(velkor::ProgressTracker& tracker)
{
    TableRestructurer::report(tracker);
    null_shapes.report(tracker);
}

// True when the overlay is the input's own dataset, by name and workspace, and no selection
// narrows it, so each feature would erase itself. An empty selection counts as none, just as
// build_erase_parts then reads the whole table.
bool EraseTableRestructurer::erases_everything(const ConverterInput& input, const ConverterInput& overlay_layer,
                                               bool use_selected)
{
    const IDatasetPtr source = input.table();
    const IDatasetPtr overlay = overlay_layer.table();
    if (!source || !overlay || source->Name() != overlay->Name() ||
        !utils::is_same_workspace(source->Workspace().get(), overlay->Workspace().get()))
        return false;
    const ISelectionSetPtr& selection = overlay_layer.selection();
    return !use_selected || !selection || selection->Count() == 0;
}

IGeometryPtr EraseTableRestructurer::build_erase_geometry(const ConverterInput& overlay_layer, bool use_selected,
                                                          IQueryFilter* query_filter)
{
    EraseParts area = build_erase_parts(overlay_layer, use_selected, query_filter);
    // With no usable polygon in the overlay the result is the empty polygon that carries the
    // spatial reference, not null.
    if (!area.parts)
        return area.traits;
    std::vector<geometry::GeosGeometryPtr> parts;
    while (geometry::GeosGeometryPtr part = area.parts->next_part())
        parts.push_back(std::move(part));
    // Part by part, so that the whole union is not held beside our polygon.
    return geometry::polygon_from_geos_parts(std::move(parts), geometry::implementation_of(area.traits.get(), L"area"));
}

EraseParts EraseTableRestructurer::build_erase_parts(const ConverterInput& overlay_layer, bool use_selected,
                                                     IQueryFilter* query_filter)
{
    // Read before the run starts, so bounded here.
    const velkor::RunRepairBound repair_bound;
    ICursorPtr cursor;
    const ISelectionSetPtr& selection = overlay_layer.selection();
    // A selection with no rows falls through to the whole table, the same as when use_selected is
    // off.
    if (use_selected && selection && selection->Count() > 0)
        cursor = selection->Search(query_filter, true);
    else if (overlay_layer.table())
        cursor = overlay_layer.table()->Search(query_filter, true);
    else
        _com_issue_errorex(E_POINTER, L"There is no overlay layer to build the erase area from.");

    // This polygon stays empty: it carries the overlay's spatial reference for parts that are bare
    // GEOS geometries, and later projection into the input's coordinates starts from it.
    EraseParts area{create_geometry(esriGeometryPolygon), {}};
    if (IGeoDatasetPtr dataset = overlay_layer.table())
        area.traits->put_SpatialReference(dataset->SpatialReference().get());

    // Each shape goes to the union's scratch file as it is read, instead
    // of every shape being held until the union is made.
    auto parts = std::make_unique<utils::SpooledMeetingGroupsUnion>();
    for (IRowPtr row = cursor->NextRow(); row; row = cursor->NextRow()) {
        // The cursor recycles its rows, so a row's content may change at the next NextRow; the
        // copy can also be simplified in place without altering the feature.
        IGeometryPtr shape = IFeaturePtr(row)->ShapeCopy();
        if (!shape || shape->IsEmpty())
            continue;
        // Checked before the simplify step, so a NaN or infinite coordinate is refused under the
        // feature's id instead of reaching the geometry engine.
        velkor::require_finite_coordinates(shape.get(), row->OID());
        try {
            utils::simplify_geometry(shape.get(), true);
        } catch (const geometry::RepairBoundReached& reached) {
            // The repair itself does not know the row, so the stop at its bound is turned here
            // into a refusal that has it.
            velkor::refuse_repair(reached, row);
        }
        // Emptiness is tested a second time because simplifying can remove a degenerate polygon
        // entirely. Points and lines are passed over, as only polygons make up the area.
        if (shape->GeometryType() != esriGeometryPolygon || shape->IsEmpty())
            continue;
        parts->add(geometry::implementation_of(shape.get(), L"shape").geos());
    }
    // parts stays null when no polygon was added, and build_erase_geometry and the converter both
    // test for that null.
    if (!parts->empty())
        area.parts = std::move(parts);
    return area;
}

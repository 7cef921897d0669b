/*
 * Reads the whole input into parallel lists of rows and sites while growing their bounding
 * rectangle, then has the operator write one cell per kept row. The builder must hold every site
 * before the first row is processed, since any later site could still cut an earlier cell. Writing
 * happens under an edit guard whose commit flag is set as the last step.
 */
#include "operations/surface/thiessen_polygon_builder_converter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/edit_session_guard.h"
#include "core/exception.h"
#include "core/progress_tracker.h"
#include "core/resource_text.h"
#include "operations/progress_functions.h"
#include "operations/surface/thiessen_cell_builder.h"
#include "operations/surface/thiessen_converter_oper.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

void ThiessenPolygonBuilderConverter::run(velkor::ProgressTracker& tracker, velkor::Progressor* progressor)
{
    write_cells(tracker, progressor);
    // The guard lives inside write_cells(), so the edit has ended by the time the report is made.
    report(tracker);
}

void ThiessenPolygonBuilderConverter::write_cells(velkor::ProgressTracker& tracker, velkor::Progressor* progressor)
{
    prepare(tracker);
    const IDatasetPtr edited = edited_table();
    utils::edit_session_guard guard(edited ? IWorkspaceEditPtr(edited->Workspace()) : nullptr);

    ICursorPtr cursor;
    long row_count = 0;
    open_input_cursor(cursor, tracker, row_count);

    std::vector<IRowPtr> rows;
    std::vector<ThiessenSite> sites;
    double xmin = INFINITY, ymin = INFINITY, xmax = -INFINITY, ymax = -INFINITY;
    for (IRowPtr row = cursor ? cursor->NextRow() : nullptr; row; row = cursor->NextRow()) {
        const IFeaturePtr feature(row);
        if (!feature)
            _com_issue_errorex(E_POINTER, L"A row of the input is not a feature.");
        const IPointPtr point = feature->Shape();
        // Skipped before either list grows: the operator finds a row's site by counting rows, so
        // one unmatched entry would shift every later cell.
        if (!point || point->IsEmpty())
            continue;
        ThiessenSite site{point->X(), point->Y(), point->Z(), 1};
        // A NaN coordinate leaves the bounds as they are, because std::min and std::max keep their
        // first argument when the comparison is false.
        xmin = std::min(xmin, site.x), ymin = std::min(ymin, site.y);
        xmax = std::max(xmax, site.x), ymax = std::max(ymax, site.y);
        sites.push_back(site);
        rows.push_back(row);
    }
    // Points (0, 0) and (5, 0) are refused, while (0, 0) and (5, 5) pass since their rectangle has
    // area. An input without points is no error and writes no cells.
    if (!sites.empty() && !(xmin < xmax && ymin < ymax))
        throw velkor::exception(velkor::load_string(res::str::thiessen_without_area));

    ThiessenCellBuilder builder;
    builder.load_sites(std::move(sites), xmin, ymin, xmax, ymax);
    if (const IGeoDatasetPtr input = input_table())
        builder.put_spatial_reference(input->SpatialReference());
    // The operator keeps references to this converter and the builder, so the builder has to be
    // declared first to outlive it.
    ThiessenConverterOper oper(*this, builder);

    const std::wstring text = oper.progress_text(row_count);
    std::unique_ptr<velkor::Progressor> own_progressor;
    if (progressor) {
        progressor->message(text);
        progressor->range(0, int(row_count));
    } else {
        own_progressor = velkor::make_progressor(tracker, text, int(row_count), 0);
        progressor = own_progressor.get();
    }
    for (const IRowPtr& row : rows) {
        oper.process(row);
        if (progressor) {
            if (progressor->cancelled())
                velkor::throw_operation_cancelled();
            progressor->position(progressor->position() + 1);
        }
    }
    oper.finish(tracker);
    // An exception on the way here, a cancel included, leaves the flag unset.
    guard.commit = true;
}

/*
 * Turns a failed polygon build into a warning, map markers and a SilentException, in that order.
 * The user sees the number of points even if no marker can be drawn.
 */
#include "core_ui/message_box.h"
#include "dialogs/polylines_intersections_report.h"

#include "core/exception.h"
#include "core/marker_graphics.h"
#include "core/resource_text.h"
#include "operations/table/polylines_have_intersections.h"
#include "platform/carto/imap.h"
#include "platform/carto/imx_document.h"
#include "platform/com/com_error.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"

namespace velkor {

void report_polyline_intersections(const PolylinesHaveIntersections& failure, IMxDocument* document,
                                   unsigned message_id)
{
    message_box(format_string_1(message_id, std::to_wstring(failure.points().size())), MB_ICONEXCLAMATION);
    if (failure.polylines()) {
        try {
            // The points are taken to be in the coordinates of the polylines, so their spatial
            // reference goes with them; without polylines no marker is drawn.
            utils::add_marker_graphics(failure.points(), failure.polylines()->SpatialReference().get());
            if (IActiveViewPtr view = document ? document->ActiveView() : nullptr)
                view->Refresh();
        } catch (const _com_error&) {
            // The warning has been given; markers are a help only.
        }
    }
    throw SilentException();
}

}  // namespace velkor

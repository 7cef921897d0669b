/*
 * Draws points as marker elements in the graphics container of the running application's active
 * view. The symbol and the container are obtained once, before the loop, and each point then gets
 * a new shape and element.
 */
#include "core/marker_graphics.h"

#include "platform/carto/marker_element.h"
#include "platform/carto/rgb_color.h"
#include "platform/carto/simple_marker_symbol.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/framework/running_application.h"
#include "platform/geometry/ipoint.h"

namespace utils {

namespace {

ISimpleMarkerSymbolPtr red_marker()
{
    auto symbol = com::make<carto::SimpleMarkerSymbol>();
    symbol->put_Color(carto::make_rgb_color(255, 0, 0));
    symbol->put_Size(6.0);
    symbol->put_Style(esriSMSCircle);
    symbol->put_Outline(false);
    symbol->put_XOffset(0);
    symbol->put_YOffset(0);
    return ISimpleMarkerSymbolPtr(symbol);
}

IGraphicsContainerPtr running_graphics()
{
    // The application is not passed in but reached through the AppRef class, so this works only
    // while one is running.
    IApplicationPtr application{com::create_instance(CLSID_AppRef)};
    if (!application)
        _com_issue_errorex(E_POINTER, L"No map application is running.");
    IMxDocumentPtr document{application->Document()};
    if (!document)
        _com_issue_errorex(E_POINTER, L"The running application has no map document.");
    return document->ActiveView()->GraphicsContainer();
}

}  // namespace

void add_marker_graphics(const std::vector<shared_point_ptr>& points, ISpatialReference* spatial_reference)
{
    const ISimpleMarkerSymbolPtr symbol = red_marker();
    // Fetched even for an empty list, so a missing application or document raises an error then
    // too.
    IGraphicsContainerPtr graphics = running_graphics();
    for (const shared_point_ptr& point : points) {
        // Each pointer is dereferenced unchecked, so the list must hold no null.
        IPointPtr shape = make_point(*point);
        // The point is new and has no reference of its own: it is given the
        // one of the data it was found in.
        if (spatial_reference)
            shape->put_SpatialReference(spatial_reference);
        auto element = com::make<carto::MarkerElement>();
        // All markers are given the same symbol object.
        element->put_Symbol(symbol);
        element->put_Geometry(shape);
        graphics->AddElement(element, 0);
    }
}

}  // namespace utils

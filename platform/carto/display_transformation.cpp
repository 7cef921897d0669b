/*
 * Converts points, rectangles and envelopes between map and device coordinates by way of one
 * ViewTransform. The setters for visible bounds, device frame and scale replace that transform
 * with a new one built from the old, after checking their input. Results in map coordinates carry
 * the spatial reference when one is set.
 */
#include "platform/carto/display_transformation.h"

#include <cmath>

#include "platform/carto/new_geometry.h"
#include "platform/com/com_error.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/ipoint.h"

namespace carto {

bool map_rect_of(IEnvelope* envelope, MapRect& rect)
{
    if (!envelope || envelope->IsEmpty())
        return false;
    envelope->QueryCoords(&rect.xmin, &rect.ymin, &rect.xmax, &rect.ymax);
    return std::isfinite(rect.xmin) && std::isfinite(rect.ymax);
}

IEnvelopePtr envelope_of(const MapRect& rect, ISpatialReference* reference)
{
    IEnvelopePtr envelope(new_geometry(esriGeometryEnvelope));
    envelope->PutCoords(rect.xmin, rect.ymin, rect.xmax, rect.ymax);
    if (reference)
        envelope->put_SpatialReference(reference);
    return envelope;
}

// The full bounds start out as the visible extent and part from it once either is set.
DisplayTransformation::DisplayTransformation(const ViewTransform& view, double dpi, esriUnits units,
                                             ISpatialReference* reference)
    : view_(view), bounds_(view.visible()), dpi_(dpi), units_(units), reference_(reference)
{
}

IEnvelopePtr DisplayTransformation::Bounds()
{
    return envelope_of(bounds_, reference_);
}

void DisplayTransformation::put_Bounds(IEnvelope* bounds)
{
    if (!map_rect_of(bounds, bounds_))
        _com_issue_errorex(E_INVALIDARG, L"The bounds need an extent.");
}

IEnvelopePtr DisplayTransformation::VisibleBounds()
{
    return envelope_of(view_.visible(), reference_);
}

void DisplayTransformation::put_VisibleBounds(IEnvelope* bounds)
{
    // Read into a local first, so a refused envelope leaves the view as it was.
    MapRect rect;
    if (!map_rect_of(bounds, rect))
        _com_issue_errorex(E_INVALIDARG, L"The visible bounds need an extent.");
    // The device frame is carried over; only the map extent is new.
    view_ = ViewTransform(rect, view_.frame());
}

void DisplayTransformation::put_DeviceFrame(const DeviceRect& frame)
{
    if (frame.width() <= 0 || frame.height() <= 0)
        _com_issue_errorex(E_INVALIDARG, L"A device frame needs a width and a height.");
    view_ = ViewTransform(view_.visible(), frame);
}

void DisplayTransformation::put_Resolution(double dpi)
{
    // Written as a negation so that NaN, which fails every comparison, is refused as well.
    if (!(dpi > 0))
        _com_issue_errorex(E_INVALIDARG, L"A resolution is above 0 dots per inch.");
    dpi_ = dpi;
}

void DisplayTransformation::put_ScaleRatio(double scale)
{
    if (!(scale > 0) || !std::isfinite(scale))
        _com_issue_errorex(E_INVALIDARG, L"A map scale is a denominator above 0.");
    // The scale is worked out with the current resolution and units, so set those first. Changing
    // them later leaves the view alone but alters what ScaleRatio returns.
    view_ = view_.at_scale(scale, dpi_, meters_per_map_unit(units_));
}

void DisplayTransformation::FromMapPoint(IPoint* point, long* x, long* y)
{
    if (!point || !x || !y)
        _com_issue_errorex(E_POINTER, L"No point.");
    *x = std::lround(view_.device_x(point->X()));
    *y = std::lround(view_.device_y(point->Y()));
}

IPointPtr DisplayTransformation::ToMapPoint(long x, long y)
{
    IPointPtr point(new_geometry(esriGeometryPoint));
    point->PutCoords(view_.map_x(x), view_.map_y(y));
    if (reference_)
        point->put_SpatialReference(reference_);
    return point;
}

DeviceRect DisplayTransformation::FromMapRect(IEnvelope* envelope)
{
    MapRect rect;
    // A null or empty envelope gives a default rectangle, not an error.
    if (!map_rect_of(envelope, rect))
        return {};
    // Device y runs downwards, so the top edge comes from ymax and the bottom from ymin.
    return {std::lround(view_.device_x(rect.xmin)), std::lround(view_.device_y(rect.ymax)),
            std::lround(view_.device_x(rect.xmax)), std::lround(view_.device_y(rect.ymin))};
}

IEnvelopePtr DisplayTransformation::ToMapRect(const DeviceRect& rect)
{
    // The same swap in reverse: the bottom edge supplies ymin and the top edge ymax.
    return envelope_of(
        {view_.map_x(rect.left), view_.map_y(rect.bottom), view_.map_x(rect.right), view_.map_y(rect.top)}, reference_);
}

}  // namespace carto

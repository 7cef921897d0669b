/*
 * Turns window rectangles and drags into new map extents, keeps the list of extents for going back
 * and forth, and selects features by rectangle. Zooms, pans and history steps end in show, which
 * fits the extent to the window, hands it to the map's view and refreshes. Resizing and setting a
 * scale go through show_about_centre instead, which adds no history and calls no refresh.
 * Conversions start from view(), which combines the map's current extent with the device size, so
 * that size has to be up to date first.
 */
#include "platform/framework/map_navigation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/carto/display_transformation.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/draw/map_drawing.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/ienvelope.h"

namespace framework {

namespace {

// A press and release closer than this is a click, not a rectangle.
constexpr long click_pixels = 4;

// Both sides must be short: 3 by 3 pixels is a click, 3 by 10 a rectangle. The sign of the sides,
// and so the drag's direction, does not matter.
bool is_click(const DeviceRect& r)
{
    return std::abs(r.width()) < click_pixels && std::abs(r.height()) < click_pixels;
}

// A drag up and to the left, {50, 40, 10, 20}, becomes {10, 20, 50, 40}.
DeviceRect normalised(const DeviceRect& r)
{
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

// The point becomes the new centre. An extent of 100 by 50 with factor 0.5 about (10, 10) gives x
// from -15 to 35 and y from -2.5 to 22.5.
carto::MapRect scaled_about(const carto::MapRect& extent, double x, double y, double factor)
{
    const double half_w = extent.width() * factor / 2;
    const double half_h = extent.height() * factor / 2;
    return {x - half_w, y - half_h, x + half_w, y + half_h};
}

}  // namespace

MapNavigation::MapNavigation(IMap* map) : map_(map), view_(map)
{
    if (!map_ || !view_)
        _com_issue_errorex(E_POINTER, L"No map to navigate.");
    // The first entry is the starting extent, so that previous can return to it.
    history_.push_back(view().visible());
}

void MapNavigation::set_device_size(long width, long height)
{
    // At least one pixel each way, because sizes in map units are worked out from these.
    width_ = std::max(width, 1L);
    height_ = std::max(height, 1L);
}

void MapNavigation::resize_keeping_scale(long width, long height)
{
    // Taken before the size changes, as view() depends on it. At 2 map units per pixel, widening
    // from 400 to 600 pixels shows 1200 units instead of 800 about the same centre.
    const carto::ViewTransform before = view();
    set_device_size(width, height);
    show_about_centre(before.visible(), before.resolution());
}

void MapNavigation::set_scale(double denominator)
{
    const carto::ViewTransform before = view();
    const double now = scale();
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // values.
    if (!(denominator > 0) || !std::isfinite(denominator) || !(now > 0) || !std::isfinite(now))
        return;
    // Resolution grows in step with the denominator: going from 50000 to 25000 halves the map
    // units per pixel.
    show_about_centre(before.visible(), before.resolution() * denominator / now);
    map_->put_MapScale(scale());
}

void MapNavigation::show_about_centre(const carto::MapRect& shown, double resolution)
{
    const double x = (shown.xmin + shown.xmax) / 2, y = (shown.ymin + shown.ymax) / 2;
    const double half_w = width_ * resolution / 2, half_h = height_ * resolution / 2;
    if (!(half_w > 0) || !(half_h > 0))
        return;
    view_->put_Extent(carto::envelope_of({x - half_w, y - half_h, x + half_w, y + half_h}, map_->SpatialReference()));
}

carto::ViewTransform MapNavigation::view() const
{
    carto::MapRect extent{0, 0, 1, 1};
    // An extent without width and height becomes a square of one unit about its point: (5, 5)
    // gives 4.5 to 5.5 both ways. A flat extent with one side above zero is passed on.
    if (!carto::map_rect_of(view_->Extent(), extent) || !(extent.width() > 0 || extent.height() > 0))
        extent = {extent.xmin - 0.5, extent.ymin - 0.5, extent.xmin + 0.5, extent.ymin + 0.5};
    return carto::ViewTransform(extent, {0, 0, width_, height_});
}

double MapNavigation::scale() const
{
    return view().scale(96, carto::meters_per_map_unit(map_->MapUnits()));
}

// An extent with an empty side, such as that of a perfectly straight drag, is ignored and leaves
// view and history as they were.
void MapNavigation::show(const carto::MapRect& extent, bool remember)
{
    if (!(extent.width() > 0) || !(extent.height() > 0))
        return;
    const carto::ViewTransform shown(extent, {0, 0, width_, height_});
    // An extent so large that its scale is no number cannot be shown.
    const double shown_scale = shown.scale(96, carto::meters_per_map_unit(map_->MapUnits()));
    if (!std::isfinite(shown_scale))
        return;
    // The extent as shown, so that previous/next return exactly there.
    const carto::MapRect fitted = shown.visible();
    view_->put_Extent(carto::envelope_of(fitted, map_->SpatialReference()));
    map_->put_MapScale(scale());
    if (remember) {
        // A new extent drops those ahead of the current one. With four entries and position_ 1,
        // two are kept, the new one is added and position_ becomes 2.
        history_.resize(position_ + 1);
        history_.push_back(fitted);
        position_ = history_.size() - 1;
    }
    view_->Refresh();
}

void MapNavigation::zoom_to(const carto::MapRect& extent)
{
    show(extent, true);
}

carto::MapRect MapNavigation::device_to_map(const DeviceRect& rectangle) const
{
    const carto::ViewTransform v = view();
    const DeviceRect r = normalised(rectangle);
    // The bottom of the device rectangle gives the lowest map y, since the two y axes run opposite
    // ways.
    return {v.map_x(r.left), v.map_y(r.bottom), v.map_x(r.right), v.map_y(r.top)};
}

void MapNavigation::zoom_in(const DeviceRect& rectangle)
{
    const carto::ViewTransform v = view();
    if (is_click(rectangle)) {
        // A click halves the extent and centres it on the point pressed.
        show(scaled_about(v.visible(), v.map_x(rectangle.left), v.map_y(rectangle.top), 0.5), true);
        return;
    }
    show(device_to_map(rectangle), true);
}

void MapNavigation::zoom_out(const DeviceRect& rectangle)
{
    const carto::ViewTransform v = view();
    if (is_click(rectangle)) {
        show(scaled_about(v.visible(), v.map_x(rectangle.left), v.map_y(rectangle.top), 2.0), true);
        return;
    }
    // The whole current extent goes into the rectangle.
    const DeviceRect r = normalised(rectangle);
    // The larger ratio makes the whole extent fit: a 200 by 300 rectangle in an 800 by 600 window
    // gives max(4, 2) = 4. The floor of one pixel avoids dividing by zero.
    const double factor =
        std::max(double(width_) / std::max(r.width(), 1L), double(height_) / std::max(r.height(), 1L));
    const carto::MapRect inner = device_to_map(r);
    show(scaled_about(v.visible(), (inner.xmin + inner.xmax) / 2, (inner.ymin + inner.ymax) / 2, factor), true);
}

void MapNavigation::pan_by(long dx, long dy)
{
    const carto::ViewTransform v = view();
    const double mx = dx * v.resolution();
    const double my = dy * v.resolution();
    const carto::MapRect& e = v.visible();
    // The extent moves against the drag so that the map follows the pointer. At 2 units per pixel,
    // 10 right and 5 down lowers x by 20 and raises y by 10.
    show({e.xmin - mx, e.ymin + my, e.xmax - mx, e.ymax + my}, true);
}

void MapNavigation::full_extent()
{
    carto::MapRect extent;
    if (carto::map_rect_of(view_->FullExtent(), extent))
        show(extent, true);
}

void MapNavigation::previous()
{
    if (!has_previous())
        return;
    --position_;
    // Not remembered, so the entries ahead stay there for next.
    show(history_[position_], false);
}

void MapNavigation::next()
{
    if (!has_next())
        return;
    ++position_;
    show(history_[position_], false);
}

long MapNavigation::select_by_rectangle(const DeviceRect& rectangle, esriSelectionResultEnum method)
{
    carto::MapRect area = device_to_map(rectangle);
    if (is_click(rectangle)) {
        // A click selects what lies within a few pixels of it.
        const carto::ViewTransform v = view();
        // At 2 map units per pixel this is 6 units each way, a square of 12 about the point
        // pressed.
        const double tolerance = 3 * v.resolution();
        const double x = v.map_x(rectangle.left), y = v.map_y(rectangle.top);
        area = {x - tolerance, y - tolerance, x + tolerance, y + tolerance};
    }
    return select_by_map_rectangle(area, method);
}

// Applies the method layer by layer and returns the selection count of the whole map, which can
// include features outside the rectangle when adding.
long MapNavigation::select_by_map_rectangle(const carto::MapRect& rectangle, esriSelectionResultEnum method)
{
    const double scale_now = scale();
    IEnumLayerPtr layers = map_->Layers(nullptr, true);
    layers->Reset();
    while (ILayerPtr layer = layers->Next()) {
        IFeatureLayerPtr feature_layer{layer};
        IFeatureSelectionPtr selection{layer};
        if (!feature_layer || !selection || !feature_layer->FeatureClass())
            continue;
        if (!feature_layer->Selectable() || !layer->Visible() || !carto::in_scale_range(layer, scale_now)) {
            // A new selection replaces the old one in layers that cannot take part too; other
            // methods leave those layers alone.
            if (method == esriSelectionResultNew)
                selection->Clear();
            continue;
        }
        ISpatialFilterPtr filter = gdb::new_spatial_filter();
        filter->putref_Geometry(carto::envelope_of(rectangle, map_->SpatialReference()));
        filter->put_GeometryField(feature_layer->FeatureClass()->ShapeFieldName());
        filter->put_SpatialRel(esriSpatialRelIntersects);
        selection->SelectFeatures(filter, method, false);
        selection->SelectionChanged();
    }
    // Raised once after the loop, so that listeners to the map see the selection of all layers
    // complete.
    if (ISelectionEventsPtr events{map_})
        events->SelectionChanged();
    // Asks for the selection phase alone, which lets a canvas reuse its drawn layers.
    view_->PartialRefresh(esriViewGeoSelection, nullptr, nullptr);
    return map_->SelectionCount();
}

}  // namespace framework

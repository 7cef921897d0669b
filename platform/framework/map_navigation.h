#pragma once
// What the map window's navigation and selection tools do, apart from the
// window: the extent shown in a device of a given size, zooms, pans, the
// previous/next extent history and selection by rectangle.
#include <vector>

#include "platform/carto/imap.h"
#include "platform/carto/itable_layer.h"
#include "platform/carto/view_transform.h"

namespace framework {

class MapNavigation {
public:
    explicit MapNavigation(IMap* map);

    // The map's extent is then fitted into the new size.
    void set_device_size(long width, long height);
    // A new size that keeps the scale and the centre of the view, as when a
    // window docks beside the map: more or less of the map shows.
    void resize_keeping_scale(long width, long height);
    // The view about its centre at that scale denominator (1:scale at 96 dpi).
    void set_scale(double denominator);
    // The map's extent fitted to the device.
    carto::ViewTransform view() const;
    // The scale denominator at 96 dpi.
    double scale() const;

    void zoom_to(const carto::MapRect& extent);
    // A rectangle of device pixels; a click (small rectangle) zooms by 2
    // about the point.
    void zoom_in(const DeviceRect& rectangle);
    // The current extent shrinks into the rectangle (a click: halves the
    // scale about the point).
    void zoom_out(const DeviceRect& rectangle);
    void pan_by(long dx, long dy);
    void full_extent();
    bool has_previous() const { return position_ > 0; }
    bool has_next() const { return position_ + 1 < history_.size(); }
    void previous();
    void next();

    // Selects the features of the visible, selectable feature layers that
    // meet the device rectangle; the number of selected features of the map.
    long select_by_rectangle(const DeviceRect& rectangle, esriSelectionResultEnum method);
    long select_by_map_rectangle(const carto::MapRect& rectangle, esriSelectionResultEnum method);

private:
    void show(const carto::MapRect& extent, bool remember);
    // The centre of `shown` at `resolution` map units a pixel, over the device.
    void show_about_centre(const carto::MapRect& shown, double resolution);
    carto::MapRect device_to_map(const DeviceRect& rectangle) const;

    IMapPtr map_;
    IActiveViewPtr view_;
    long width_ = 1;
    long height_ = 1;
    std::vector<carto::MapRect> history_;
    std::size_t position_ = 0;
};

}  // namespace framework

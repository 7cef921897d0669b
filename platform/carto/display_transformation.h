/*
 * Holds the state that drawing code shares when it converts between map and device: a view
 * transform, the resolution, the map units and the spatial reference. Positions and distances go
 * through the view, while scale also needs the resolution and units.
 */
#pragma once
// The display transformation object over a view transform.
#include "platform/carto/view_transform.h"
#include "platform/com/unknown.h"
#include "platform/geometry/spatial_reference.h"

namespace carto {

class DisplayTransformation final : public com::Object<IDisplayTransformation> {
public:
    DisplayTransformation() = default;
    DisplayTransformation(const ViewTransform& view, double dpi, esriUnits units, ISpatialReference* reference);

    const ViewTransform& view() const { return view_; }
    double dpi() const { return dpi_; }

    IEnvelopePtr Bounds() override;
    void put_Bounds(IEnvelope* bounds) override;
    IEnvelopePtr VisibleBounds() override;
    void put_VisibleBounds(IEnvelope* bounds) override;
    DeviceRect DeviceFrame() override { return view_.frame(); }
    void put_DeviceFrame(const DeviceRect& frame) override;
    double Resolution() override { return dpi_; }
    void put_Resolution(double dpi) override;
    // Computed on each call from the view, resolution and units, so no stored scale can fall out
    // of step.
    double ScaleRatio() override { return view_.scale(dpi_, meters_per_map_unit(units_)); }
    void put_ScaleRatio(double scale) override;
    esriUnits Units() override { return units_; }
    void put_Units(esriUnits units) override { units_ = units; }
    ISpatialReferencePtr SpatialReference() override { return reference_; }
    void putref_SpatialReference(ISpatialReference* reference) override { reference_ = reference; }

    void FromMapPoint(IPoint* point, long* x, long* y) override;
    IPointPtr ToMapPoint(long x, long y) override;
    DeviceRect FromMapRect(IEnvelope* envelope) override;
    IEnvelopePtr ToMapRect(const DeviceRect& rect) override;
    // The view's resolution is in map units per pixel: at 2.5, 10 pixels are 25 map units, and
    // FromMapDistance turns 25 back into 10.
    double ToMapDistance(double pixels) override { return pixels * view_.resolution(); }
    double FromMapDistance(double distance) override { return distance / view_.resolution(); }
    // A point is 1/72 inch, so 12 points at 96 dots per inch are 16 pixels.
    double FromPoints(double points) override { return points * dpi_ / 72.0; }

private:
    ViewTransform view_;
    // Independent of the view: moving the visible bounds does not change it.
    MapRect bounds_;
    double dpi_ = 96;
    esriUnits units_ = esriUnknownUnits;
    ISpatialReferencePtr reference_;
};

// A map rectangle from an envelope; false for a null or empty one.
bool map_rect_of(IEnvelope* envelope, MapRect& rect);
// The reference may be null; the envelope is then left without one.
IEnvelopePtr envelope_of(const MapRect& rect, ISpatialReference* reference);

}  // namespace carto

/*
 * Draws arrows along polylines and polygon outlines, turned to the direction in which the curve
 * runs. collect_layers narrows the base class's choice to those two shape types, and
 * make_layer_marks builds an ArrowMarks for one layer from the settings. The base class then feeds
 * it shapes one at a time through draw. A shape that stops at the deadline must be passed in again
 * before another one, because the arrow index stays in the object between calls.
 */
#include "commands/show_directions_marks.h"

#include <numbers>

#include "commands/marker_symbols.h"
#include "core/exception.h"
#include "platform/com/com_error.h"
#include "platform/carto/idisplay.h"
#include "platform/com/track_cancel.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/icurve.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/iline.h"
#include "platform/geometry/line.h"

namespace {

constexpr double default_arrow_size = 4.0;
constexpr double default_interval_pixels = 20.0;
// Arrows drawn between looks at the clock.
constexpr long arrows_per_check = 256;

class ArrowMarks final : public velkor::LayerMarks {
public:
    ArrowMarks(IArrowMarkerSymbolPtr arrow, double interval_pixels)
        : arrow_(std::move(arrow)), interval_pixels_(interval_pixels)
    {
    }

    bool draw(IGeometry* shape, IDisplay* display, ITrackCancel* cancel,
              std::chrono::steady_clock::time_point deadline) override
    {
        ICurvePtr curve{shape};
        if (!curve)
            return true;
        double interval = display->DisplayTransformation()->ToMapDistance(interval_pixels_);
        const double length = curve->Length();
        // The negated comparisons also turn away NaN. A zero interval must not get through, since
        // the loop below would then never reach the length.
        if (!(interval > 0) || !(length > 0))
            return true;
        // A shape shorter than the interval still gets two arrows. With length 10 and interval 30
        // the interval becomes 5, the arrows stand at 2.5 and 7.5, and k = 2 would give 12.5,
        // which ends the loop.
        if (interval > length)
            interval = length * 0.5;
        ILinePtr tangent = com::make<Line>();
        // The arrows are counted rather than summed, so a restart lands on the same places.
        for (long& k = next_; interval * (k + 0.5) < length; ++k) {
            if (cancel && !cancel->Continue())
                throw velkor::OperationCancelledException();
            // Returning before this arrow is drawn leaves next_ at its index, so the next call
            // begins with it and no arrow is lost or drawn twice.
            if (k % arrows_per_check == arrows_per_check - 1 && std::chrono::steady_clock::now() >= deadline)
                return false;
            // The tangent starts at the arrow's place on the curve, so its FromPoint is the
            // position and its Angle the direction. Angle is in radians, while the symbol takes
            // degrees.
            curve->QueryTangent(esriNoExtension, interval * (k + 0.5), false, interval / 10, tangent);
            arrow_->put_Angle(tangent->Angle() * 180 / std::numbers::pi);
            display->SetSymbol(ISymbolPtr(arrow_));
            display->DrawPoint(IGeometryPtr(tangent->FromPoint()));
        }
        // Without this reset the layer's next shape would miss its first arrows.
        next_ = 0;
        return true;
    }

private:
    IArrowMarkerSymbolPtr arrow_;
    double interval_pixels_;
    long next_ = 0;  // where a shape stopped at a deadline
};

}  // namespace

std::vector<IFeatureLayerPtr> ShowDirectionsMarks::collect_layers()
{
    std::vector<IFeatureLayerPtr> result;
    for (const auto& layer : ShowMarks::collect_layers()) {
        IFeatureClassPtr feature_class = layer->FeatureClass();
        if (!feature_class)
            _com_issue_errorex(E_POINTER, L"The layer has no feature class.");
        const esriGeometryType type = feature_class->ShapeType();
        if (type == esriGeometryPolyline || type == esriGeometryPolygon)
            result.push_back(layer);
    }
    return result;
}

std::unique_ptr<velkor::LayerMarks> ShowDirectionsMarks::make_layer_marks(IFeatureClass*)
{
    auto arrow = velkor::make_arrow_marker(velkor::usable_size(settings.arrowSymbolSize->value(), default_arrow_size),
                                           settings.arrowSymbolColor->value());
    return std::make_unique<ArrowMarks>(
        arrow, velkor::usable_size(settings.arrowScreenInterval->value(), default_interval_pixels));
}

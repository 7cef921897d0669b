#pragma once
// Drawing a map on any QPainter (an image, a PDF page, a window's picture).
//
// Entry point for every client (map windows, report map frames, printing):
//
//     carto::MapDrawRequest request;
//     request.map = map;                       // the map whose layers draw
//     request.extent = envelope;               // map units; null: map's extent
//     request.scale = 25000;                   // optional: 1:25000 about the
//                                              // extent's centre
//     request.frame = {0, 0, 600, 400};        // device pixels on the painter
//     request.dpi = 96;                        // the painter's resolution
//     carto::draw_map(painter, request);       // false when cancelled
//
// The extent is widened to the frame's shape. Layers draw bottom to top
// through their renderers and symbols, within their scale range and
// definition query; group layers draw their members; broken layers draw
// nothing. Phases follow in order: geography, the selection (in the
// selection colour), the map's graphics, the selected elements' handles,
// and after each the map's AfterDraw event (graphics = 8) with the display,
// where extensions draw their own marks; listeners that also offer
// IAfterDrawSteps (iafter_draw_steps.h) go on drawing them in later steps.
// `chosen` restricts the drawing to some features of some layers (a
// report's frame of one record).
//
// A window draws in steps: MapDrawing::step draws for a time budget and
// returns, so the window stays responsive (a shape of many vertices pauses
// between its pieces, shape_painter.h); the cancel tracker stops it.
// Nothing here needs a window or QtWidgets.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/carto/ifeature_layer.h"
#include "platform/carto/imap.h"
#include "platform/carto/view_transform.h"
#include "platform/com/track_cancel.h"

class QPainter;

namespace carto {

class PainterDisplay;

struct ChosenFeatures {
    IFeatureLayerPtr layer;
    std::vector<long long> oids;
};

inline constexpr unsigned all_draw_phases =
    esriViewGeography | esriViewGeoSelection | esriViewGraphics | esriViewGraphicSelection | esriViewForeground;

// Cyan, as 0x00BBGGRR.
inline constexpr long default_selection_rgb = 0x00FFFF00;

struct LayerFailure {
    ILayerPtr layer;
    std::wstring reason;
};

// Features of a layer that lie partly or wholly beyond what the map's
// coordinate system can show: drawn without those vertices, or left out;
// and those drawn without vertices that are not finite numbers (damaged).
struct FeaturesLeftOut {
    ILayerPtr layer;
    std::vector<long long> drawn_in_part;
    std::vector<long long> left_out;
    std::vector<long long> not_finite;
};

struct MapDrawRequest {
    IMapPtr map;
    IEnvelopePtr extent;
    double scale = 0;
    DeviceRect frame;
    double dpi = 96;
    unsigned phases = all_draw_phases;
    ITrackCancelPtr cancel;
    long selection_rgb = default_selection_rgb;
    std::vector<ChosenFeatures> chosen;
    // Whether AfterDraw goes to the map's listeners.
    bool fire_events = true;
    // The window the display belongs to, for listeners that ask; may be null.
    QWidget* window = nullptr;
};

class MapDrawing {
public:
    MapDrawing(QPainter& painter, MapDrawRequest request);
    ~MapDrawing();
    MapDrawing(const MapDrawing&) = delete;
    MapDrawing& operator=(const MapDrawing&) = delete;

    // Draws for about `budget`; true once all is drawn or the drawing was
    // cancelled.
    bool step(std::chrono::milliseconds budget);
    bool done() const;
    bool cancelled() const;
    // The display drawn on and its transformation.
    IScreenDisplay* display() const;
    const ViewTransform& view() const;
    // The scale denominator of the drawing.
    double scale() const;
    // Layers that could not draw (broken data sources, unreadable rasters).
    const std::vector<ILayerPtr>& failed_layers() const;
    // Those of them whose reading failed with an error, and why.
    const std::vector<LayerFailure>& layer_errors() const;
    // Layers some of whose features could not be projected whole.
    const std::vector<FeaturesLeftOut>& features_left_out() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Draws the whole request; false when it was cancelled.
bool draw_map(QPainter& painter, const MapDrawRequest& request);

// Whether a layer draws at a scale: not when zoomed out beyond its minimum
// scale or in beyond its maximum scale (0 is no limit).
bool in_scale_range(ILayer* layer, double scale);

}  // namespace carto

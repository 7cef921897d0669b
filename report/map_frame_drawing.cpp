/*
 * Draws the focus map, the reported features or both into a frame of a report page. The frame is
 * first converted to device pixels, dots per inch and paper size, and the feature shapes are
 * copied into the map's spatial reference. Those shapes then supply the clip outline, the extent
 * and the features drawn on top. The extent and the paper size give the scale, which is stored in
 * the manager before drawing starts. From there on all painting is done in device pixels, and the
 * painter's state is put back at the end.
 */
#include "report/map_frame_drawing.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "platform/carto/display_transformation.h"
#include "platform/carto/draw/map_drawing.h"
#include "platform/carto/rgb_color.h"
#include "platform/carto/draw/shape_painter.h"
#include "platform/carto/simple_fill_symbol.h"
#include "platform/carto/simple_line_symbol.h"
#include "platform/carto/simple_marker_symbol.h"
#include "platform/com/com_error.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/path_data.h"
#include "platform/geometry/polycurve_base.h"
#include "platform/geometry/spatial_reference.h"
#include "report/arc_data_source_manager.h"
#include "report/lx_error_box.h"
#include "report/lx_tables.h"
#include "report/map_frame_geometry.h"

namespace {

constexpr long mark_rgb[3] = {0, 255, 255};  // cyan
constexpr double metres_per_inch = 0.0254;

// Only geographic and projected systems count as known. For any other system map_shape skips the
// projection and keeps the coordinates as they are.
bool is_known(ISpatialReference* reference)
{
    return IGeographicCoordinateSystemPtr(reference) || IProjectedCoordinateSystemPtr(reference);
}

// A copy of the feature's shape in the map's system; null when it has none
// or it cannot be copied or projected.
IGeometryPtr map_shape(IFeature* feature, ISpatialReference* map_reference)
{
    try {
        IGeometryPtr shape = feature ? feature->Shape() : nullptr;
        if (!shape || shape->IsEmpty())
            return nullptr;
        // Project changes the geometry in place, so it must work on a clone and not on the shape
        // obtained from the feature.
        IGeometryPtr copy(IClonePtr(shape)->Clone());
        if (map_reference && is_known(map_reference))
            copy->Project(map_reference);
        return copy;
    } catch (...) {
        return nullptr;
    }
}

// Simple symbols in one colour. Polygons get an outline and no fill, so the map beneath stays
// visible; a geometry type not listed here gives null, which the caller has to check.
ISymbolPtr default_symbol(esriGeometryType type, long r, long g, long b)
{
    switch (type) {
    case esriGeometryPoint:
    case esriGeometryMultipoint: {
        auto marker = com::make<carto::SimpleMarkerSymbol>();
        marker->put_Size(8);
        marker->put_Color(carto::make_rgb_color(r, g, b));
        return ISymbolPtr(marker);
    }
    case esriGeometryPolyline: {
        auto line = com::make<carto::SimpleLineSymbol>();
        line->put_Color(carto::make_rgb_color(r, g, b));
        line->put_Width(1);
        return ISymbolPtr(line);
    }
    case esriGeometryPolygon:
    case esriGeometryMultiPatch: {
        auto outline = com::make<carto::SimpleLineSymbol>();
        outline->put_Color(carto::make_rgb_color(r, g, b));
        outline->put_Width(1);
        auto fill = com::make<carto::SimpleFillSymbol>();
        fill->put_Style(esriSFSNull);
        fill->put_Outline(outline);
        return ISymbolPtr(fill);
    }
    default: return nullptr;
    }
}

// Pairs a manager entry with its projected shape. The entry is only pointed to, so the manager's
// list must stay unchanged while these are in use.
struct listed_shape {
    const CArcDataSourceManager::entry* entry;
    IGeometryPtr shape;
};

// Keeps the order of the list and drops features without a usable shape, so an index here need not
// match one in the manager.
std::vector<listed_shape> listed_shapes(const CArcDataSourceManager& manager, ISpatialReference* map_reference)
{
    std::vector<listed_shape> shapes;
    for (const auto& e : manager.Features())
        if (IGeometryPtr shape = map_shape(e.feature, map_reference))
            shapes.push_back({&e, shape});
    return shapes;
}

// The features of the list, last first so that the first ends on top.
void draw_listed_features(IScreenDisplay& display, const std::vector<listed_shape>& shapes, bool marking,
                          int draw_style)
{
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
        const esriGeometryType type = it->shape->GeometryType();
        ISymbolPtr symbol = marking ? default_symbol(type, mark_rgb[0], mark_rgb[1], mark_rgb[2]) : nullptr;
        // The layer's own symbol for the feature takes precedence, even over the marking colour.
        // Without a renderer, or when it yields no symbol, the one chosen above stays.
        if (draw_style == 1)
            if (IGeoFeatureLayerPtr layer(it->entry->layer); layer && layer->Renderer())
                if (ISymbolPtr own = layer->Renderer()->SymbolByFeature(it->entry->feature))
                    symbol = own;
        // Reached when not marking and no layer symbol was found: plain black is used.
        if (!symbol)
            symbol = default_symbol(type, 0, 0, 0);
        if (!symbol)
            continue;
        display.SetSymbol(symbol);
        display.DrawShape(it->shape);
    }
}

// Outlines a shape in device pixels for use as a clip. A shape that is neither an envelope nor a
// polycurve of the own geometry classes gives an empty path.
QPainterPath device_path(IGeometry* shape, const carto::ViewTransform& view)
{
    QPainterPath path;
    // With the odd-even rule an inner ring cuts a hole whatever its direction.
    path.setFillRule(Qt::OddEvenFill);
    carto::MapRect box;
    if (IEnvelopePtr envelope(shape); envelope && carto::map_rect_of(envelope, box)) {
        // Map y grows upwards and device y downwards, so ymax gives the top edge.
        path.addRect(QRectF(QPointF(view.device_x(box.xmin), view.device_y(box.ymax)),
                            QPointF(view.device_x(box.xmax), view.device_y(box.ymin))));
        return path;
    }
    geometry::GeometryBase* base = geometry::implementation_if_ours(shape);
    geometry::PolycurveBase* curve = base ? base->as_polycurve() : nullptr;
    if (!curve)
        return path;
    for (std::size_t i = 0; i < curve->part_count(); ++i) {
        const geometry::PathData& part = curve->part(i);
        // The path is built from vertices alone, so curved parts are first turned into short
        // straight pieces, with a tolerance of half the view's resolution.
        const geometry::PathData straight = part.has_curves() ? part.straightened(view.resolution() / 2) : part;
        QPolygonF ring;
        for (const auto& v : straight.vertices)
            ring << QPointF(view.device_x(v.x), view.device_y(v.y));
        path.addPolygon(ring);
    }
    return path;
}

// Pairs save with restore for one scope, so early returns and exceptions cannot leave the
// painter's stack unbalanced.
struct painter_state {
    QPainter& painter;
    explicit painter_state(QPainter& p) : painter(p) { painter.save(); }
    ~painter_state() { painter.restore(); }
};

}  // namespace

void draw_map_placeholder(IGeoScreen& screen, const LxRectD& frame, const std::wstring& text)
{
    IDeviceContext& dc = screen.DeviceContext();
    dc.SetFontFace(L"Times New Roman");
    dc.SetFontHeight(-14);
    dc.SetFontStyle(400, false, false, false);
    dc.SetTextColor(0x008000);
    dc.SetCharSet(204);
    // Only the alignment is put back below; the font settings, text colour and character set
    // remain in the device context.
    const unsigned previous = dc.SetTextAlign(30);
    dc.DrawText(screen.MapRect(frame), text);
    dc.SetTextAlign(previous);
}

frame_on_device device_frame(IGeoScreen& screen, const LxRectD& frame)
{
    frame_on_device out;
    IDeviceContext& dc = screen.DeviceContext();
    QPainter* painter = dc.Painter();
    // The result keeps its null painter and zero dpi, which callers must test before using the
    // rest.
    if (!painter)
        return out;
    const LxRectD r = screen.MapRect(frame);
    const QTransform& t = painter->transform();
    const QRectF d = t.mapRect(QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)));
    // Edges are cut to whole pixels towards zero: 10.7 becomes 10.
    out.rect = QRectF(QPointF(std::trunc(d.left()), std::trunc(d.top())),
                      QPointF(std::trunc(d.right()), std::trunc(d.bottom())));
    const double inches = lx::inches_per_report_unit(dc.Unit());
    // Pixels per unit divided by inches per unit. With points as the unit and a transform factor
    // of 4, this is 4 / (1/72) = 288 dpi.
    out.dpi = std::abs(t.m11()) / inches;
    // The paper size comes from the untruncated rectangle before the painter's transform, so
    // neither zoom nor pixel rounding changes the map scale. 144 points give 2 inches, or 0.0508
    // m.
    out.paper_width_m = std::abs(r.width()) * inches * metres_per_inch;
    out.paper_height_m = std::abs(r.height()) * inches * metres_per_inch;
    out.painter = painter;
    return out;
}

void draw_map_frame(CArcDataSourceManager& manager, IGeoScreen& screen, const LxRectD& frame,
                    const LxMapOptions& options)
{
    IMxDocumentPtr document = manager.MapDocument();
    IMapPtr map = document ? document->FocusMap() : nullptr;
    if (!map) {
        draw_map_placeholder(screen, frame, L"Map will be placed here");
        return;
    }
    const frame_on_device device = device_frame(screen, frame);
    // Written as a negated comparison so that a NaN resolution is refused too.
    if (!device.painter || !(device.dpi > 0))
        return;
    // Drawn 2 pixels inside the frame's border.
    const QRectF inner = device.rect.adjusted(2, 2, -2, -2);
    if (inner.width() <= 0 || inner.height() <= 0)
        return;
    QPainter& painter = *device.painter;
    // Declared outside the try block so that the transform and clip set below are undone on
    // failure as well.
    painter_state saved(painter);
    try {
        ISpatialReferencePtr map_reference = map->SpatialReference();
        const std::vector<listed_shape> shapes = listed_shapes(manager, map_reference);
        IActiveViewPtr view(map);

        // Clip geometry: the first listed polygon for the feature clips, the view's extent for the window clip.
        IGeometryPtr clip;
        const int clip_type = options.clip_type;
        if (clip_type == 2 || clip_type == 3) {
            for (const auto& s : shapes)
                if (s.shape->GeometryType() == esriGeometryPolygon || s.shape->GeometryType() == esriGeometryEnvelope) {
                    clip = s.shape;
                    break;
                }
        } else if (clip_type == 4 && view) {
            clip = IGeometryPtr(view->Extent());
        }

        // The extent comes from the clip shape if there is one, else from the listed features when
        // draw_type is 1, and from the view's extent if that gave nothing. The unit square remains
        // only when all of these fail.
        carto::MapRect extent{0, 0, 1, 1};
        bool have_extent = false;
        if (clip) {
            have_extent = carto::shape_bounds(clip, extent);
        } else if (options.draw_type == 1) {
            std::vector<carto::MapRect> envelopes;
            for (const auto& s : shapes)
                if (carto::MapRect box; carto::shape_bounds(s.shape, box))
                    envelopes.push_back(box);
            if (auto widened = lx::feature_drawing_extent(
                    envelopes, static_cast<bool>(IGeographicCoordinateSystemPtr(map_reference))))
                extent = *widened, have_extent = true;
        }
        if (!have_extent && view)
            have_extent = carto::map_rect_of(view->Extent(), extent);

        const double scale = lx::paper_scale(extent, device.paper_width_m, device.paper_height_m,
                                             carto::meters_per_map_unit(map->MapUnits()));
        manager.SetLastMapScale(scale);

        // The frame is already in device pixels, so the report's transform must go before the clip
        // is set, or it would be applied a second time. Intersecting keeps any clip the caller had
        // set.
        painter.resetTransform();
        painter.setClipRect(inner, Qt::IntersectClip);
        carto::MapDrawRequest request;
        request.map = map;
        request.extent = carto::envelope_of(extent, map_reference);
        request.scale = scale;
        request.frame = {static_cast<long>(inner.left()), static_cast<long>(inner.top()),
                         static_cast<long>(inner.right()), static_cast<long>(inner.bottom())};
        request.dpi = device.dpi;
        request.fire_events = false;
        // With draw_type 1 no map phase is requested, so only the listed features appear; the
        // drawing still runs because its display is needed for them.
        request.phases = options.draw_type == 1 ? 0u : static_cast<unsigned>(esriViewGeography);
        if (clip) {
            const double meters = carto::meters_per_map_unit(map->MapUnits());
            // Uses the same extent, frame, scale and dpi as the request, so the clip outline falls
            // in line with the map.
            const carto::ViewTransform fitted =
                carto::ViewTransform(extent, request.frame).at_scale(scale, device.dpi, meters);
            const QPainterPath path = device_path(clip, fitted);
            // Clipping to an empty path would hide everything, so a shape without an outline
            // leaves just the frame as the clip.
            if (!path.isEmpty())
                painter.setClipPath(path, Qt::IntersectClip);
        }
        carto::MapDrawing drawing(painter, request);
        // Runs the map to its end first, so that the listed features land on top of it.
        while (!drawing.step(std::chrono::milliseconds(1000))) {}
        if (options.draw_type == 1)
            draw_listed_features(*drawing.display(), shapes, false, options.draw_style);
        else if (options.mark)
            draw_listed_features(*drawing.display(), shapes, true, options.draw_style);
    } catch (const _com_error& error) {
        // Errors end here in a message and do not reach the caller.
        lx::show_message(L"Error:\n " + error.ErrorMessage(), L"");
    } catch (...) {
        lx::show_message(L"Unknown Error", L"");
    }
}

/*
 * Draws a map in slices of time, so that a caller can show progress and stop half-way. The
 * constructor settles the view and scale and then plans a queue of tasks, phase by phase and
 * bottom layer first; step runs them from the front until its time is up. A task returning false
 * stays at the front and continues from state it keeps itself. Tasks share the painter, the
 * display, the cancel flag and the lists of failures through one State object. Cancelling empties
 * the queue, and listeners still drawing in steps are called one last time.
 */
#include "platform/carto/draw/map_drawing.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/carto/display_transformation.h"
#include "platform/carto/iafter_draw_steps.h"
#include "platform/carto/igraphics_container.h"
#include "platform/carto/igraphics_layer.h"
#include "platform/carto/iraster_layer.h"
#include "platform/carto/map.h"
#include "platform/carto/draw/painter_display.h"
#include "platform/carto/draw/raster_painter.h"
#include "platform/carto/draw/shape_painter.h"
#include "platform/carto/shape_projection.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/geopackage/query_budget.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/ogr_spatial_reference.h"
#include "platform/geometry/rectangle_projection.h"
#include "platform/geometry/world_area.h"

#include <cpl_conv.h>
#include <ogr_spatialref.h>

namespace carto {

namespace {

using Clock = std::chrono::steady_clock;
// Features drawn between looks at the clock and the cancel tracker.
constexpr int features_per_check = 256;

// A piece of the drawing; true when it is finished.
using Task = std::function<bool(Clock::time_point deadline)>;

// Used for layers that have no renderer. The marker size is scaled by the pixels per point, while
// the pens keep a width of 1.
SymbolStyle default_style(esriGeometryType type, double ppp)
{
    SymbolStyle style;
    const QColor grey(130, 130, 130);
    switch (type) {
    case esriGeometryPolygon:
        style.kind = SymbolStyle::Kind::fill;
        style.brush = QBrush(QColor(190, 190, 190));
        style.pen = QPen(grey, 1);
        break;
    case esriGeometryPolyline:
        style.kind = SymbolStyle::Kind::line;
        style.pen = QPen(grey, 1);
        break;
    default:
        style.kind = SymbolStyle::Kind::marker;
        style.brush = QBrush(grey);
        style.marker_size = 4 * ppp;
    }
    return style;
}

// Gives, for example, "OBJECTID IN (3,7)". An empty list would give "IN ()", so feature_task
// finishes before calling this when no features are chosen.
std::wstring oid_list_clause(const std::wstring& oid_field, const std::vector<long long>& oids)
{
    std::wstring clause = oid_field + L" IN (";
    for (std::size_t i = 0; i < oids.size(); ++i)
        clause += (i ? L"," : L"") + std::to_wstring(oids[i]);
    return clause + L")";
}

}  // namespace

// The tasks capture this object's address, so it must not move while they are queued; MapDrawing
// keeps it on the heap behind a unique_ptr.
struct MapDrawing::State {
    QPainter& painter;
    MapDrawRequest request;
    com::ptr<PainterDisplay> display;
    double scale = 0;
    std::deque<Task> tasks;
    std::vector<ILayerPtr> failed;
    std::vector<LayerFailure> errors;
    std::vector<FeaturesLeftOut> left_out;
    bool cancelled = false;
    // Listeners drawing after a phase in steps, with that phase.
    std::vector<std::pair<IAfterDrawStepsPtr, esriViewDrawPhase>> stepping;

    State(QPainter& p, MapDrawRequest r) : painter(p), request(std::move(r)) {}

    const ViewTransform& view() const { return display->view(); }

    // Cancelling is final: once the tracker has said stop it is not asked again, and each later
    // call returns false. Without a tracker the drawing runs to its end.
    bool keep_going()
    {
        if (cancelled)
            return false;
        if (request.cancel && !request.cancel->Continue())
            cancelled = true;
        return !cancelled;
    }

    // The chosen layer is converted to an ILayer pointer first, so that two pointers of the same
    // interface are compared.
    const ChosenFeatures* chosen_of(ILayer* layer) const
    {
        for (const auto& chosen : request.chosen)
            if (ILayerPtr(chosen.layer).get() == layer)
                return &chosen;
        return nullptr;
    }

    // An empty list of chosen features means no restriction, not that nothing is drawn.
    bool drawn(ILayer* layer) const { return request.chosen.empty() || chosen_of(layer); }

    // Visible drawable layers, bottom first, groups opened.
    void collect(ILayer* layer, std::vector<ILayerPtr>& out)
    {
        // A hidden or out-of-scale group returns here before it is opened, which hides its whole
        // contents whatever their own settings.
        if (!layer || !layer->Visible() || !in_scale_range(layer, scale))
            return;
        if (ICompositeLayerPtr group{layer}) {
            // A group that is also a graphics layer is neither opened nor listed, so the feature,
            // raster and selection tasks do not see its contents.
            if (IGraphicsLayerPtr{layer})
                return;
            // Counting down puts the last layer first in the list and so at the bottom of the
            // picture: of three layers, 2 is drawn first and 0 over the others. plan walks the
            // map's own layers the same way.
            for (long i = group->Count() - 1; i >= 0; --i)
                collect(group->Layer(i), out);
            return;
        }
        out.push_back(ILayerPtr(layer));
    }

    // Builds a filter for the features whose envelopes meet the view, expressed in the layer's
    // coordinate system. Three ways are tried in turn: the view as it is when no projection is
    // needed, then the places shown on a world map, then the view cut to the layer's extent and
    // projected back. A COM error in the second leads to the third; one in the third leaves the
    // filter without a geometry.
    ISpatialFilterPtr visible_filter(IFeatureClass* feature_class)
    {
        ISpatialFilterPtr filter = gdb::new_spatial_filter();
        filter->put_GeometryField(feature_class->ShapeFieldName());
        filter->put_SpatialRel(esriSpatialRelEnvelopeIntersects);
        ISpatialReferencePtr map_reference = request.map->SpatialReference();
        IGeoDatasetPtr dataset{feature_class};
        ISpatialReferencePtr own = dataset ? dataset->SpatialReference() : nullptr;
        if (!ShapeProjection(own, map_reference).active()) {
            filter->putref_Geometry(envelope_of(view().visible(), map_reference));
            return filter;
        }
        try {
            // A view of a world map is carried as the places it shows, cut
            // at the layer's seam: its sides projected one point after the
            // other miss the places beyond the map's seam or the layer's.
            const IGeometryPtr shown = densified_rectangle(envelope_of(view().visible(), map_reference).get());
            // A null result means that this way does not apply, and control falls through to the
            // cut view below.
            if (IGeometryPtr places = world_area_in(shown.get(), own)) {
                filter->putref_Geometry(IGeometryPtr(places->Envelope()));
                return filter;
            }
        } catch (const _com_error&) {
            // Carried as any other view below.
        }
        // The view cut to the layer's extent goes back to the layer's system:
        // parts of the view that system cannot express would give wrong bounds.
        try {
            IEnvelopePtr data = dataset->Extent();
            MapRect area = view().visible();
            if (data && !data->IsEmpty()) {
                IEnvelopePtr projected = projected_extent(data, map_reference);
                MapRect in_map;
                if (map_rect_of(projected, in_map))
                    area = {std::max(area.xmin, in_map.xmin), std::max(area.ymin, in_map.ymin),
                            std::min(area.xmax, in_map.xmax), std::min(area.ymax, in_map.ymax)};
            }
            // When view and data do not meet, the cut comes out reversed: x from 0 to 10 against
            // 20 to 30 gives xmin 20 and xmax 10. Such a rectangle is not projected.
            if (area.xmin <= area.xmax && area.ymin <= area.ymax) {
                filter->putref_Geometry(projected_extent(envelope_of(area, map_reference), own));
            }
        } catch (const _com_error&) {
            // Every feature is read and the painter clips.
        }
        return filter;
    }

    // Returns a task that opens the layer's query on its first call and then draws features until
    // the cursor ends, the step's time runs out or the drawing is cancelled. Cursor, projection
    // and a half-painted shape live in Pass, so a later call carries on where the last one
    // stopped.
    Task feature_task(IGeoFeatureLayerPtr layer)
    {
        struct Pass {
            IFeatureCursorPtr cursor;
            IFeatureRendererPtr renderer;
            SymbolStyle fallback;
            std::optional<ShapeProjection> projection;
            std::optional<ShapePainter> shapes;
            FeaturesLeftOut left_out;
            bool started = false;
            // The feature whose shape is painted in pieces over steps.
            long long painting = 0;
        };
        // Held by shared_ptr because std::function needs a callable that can be copied, and all
        // copies must continue the same pass.
        auto pass = std::make_shared<Pass>();
        return [this, layer, pass](Clock::time_point deadline) {
            if (!pass->started) {
                // Set before the work, so the set-up runs once. Doing it here and not in plan
                // delays the query until the layer's turn comes.
                pass->started = true;
                IFeatureClassPtr feature_class = layer->FeatureClass();
                if (!feature_class) {
                    failed.push_back(ILayerPtr(layer));
                    return true;
                }
                ISpatialFilterPtr filter = visible_filter(feature_class);
                pass->renderer = layer->Renderer();
                // The shape field is named before PrepareFilter is called, so the renderer
                // receives a filter that already asks for it.
                filter->put_SubFields(feature_class->ShapeFieldName());
                if (pass->renderer)
                    pass->renderer->PrepareFilter(feature_class, filter);
                if (const ChosenFeatures* chosen = chosen_of(ILayerPtr(layer))) {
                    if (chosen->oids.empty())
                        return true;
                    filter->put_WhereClause(oid_list_clause(feature_class->OIDFieldName(), chosen->oids));
                }
                pass->projection.emplace(IGeoDatasetPtr(feature_class)->SpatialReference(),
                                         request.map->SpatialReference());
                pass->fallback = default_style(feature_class->ShapeType(), display->styles().pixels_per_point());
                pass->shapes.emplace(painter, view());
                // One shape of millions of vertices stops inside itself.
                pass->shapes->stop_when([this] { return !keep_going(); });
                try {
                    pass->cursor = layer->Search(filter, true);
                } catch (const _com_error& error) {
                    fail(ILayerPtr(layer), error);
                    return true;
                }
            }
            // A long shape pauses between its pieces when the step's time is up.
            pass->shapes->pause_when([deadline] { return Clock::now() >= deadline; });
            // Notes the feature just finished if some of its vertices were left out. The id comes
            // from the pass because a shape resumed in a later step has no feature at hand.
            auto painted = [pass] {
                if (pass->shapes->vertices_left_out() > 0)
                    pass->left_out.not_finite.push_back(pass->painting);
            };
            // A shape left unfinished by an earlier step must be completed before the next feature
            // is fetched. If time runs out again, the task stays at the front of the queue.
            if (pass->shapes->paused()) {
                if (!pass->shapes->resume())
                    return false;
                painted();
            }
            SymbolStyles& styles = display->styles();
            while (true) {
                // The clock is read once per 256 features to keep the check cheap, so a step can
                // run past its deadline by that many small shapes. Large ones pause by themselves
                // through pause_when.
                for (int i = 0; i < features_per_check; ++i) {
                    IFeaturePtr feature;
                    try {
                        feature = pass->cursor->NextFeature();
                    } catch (const _com_error& error) {
                        // A layer whose query fails (a clause stopped by its
                        // bound) ends here; the layers above it still draw.
                        fail(ILayerPtr(layer), error);
                        return true;
                    }
                    // The end of the cursor is the one place where the left-out features are
                    // reported; a layer that fails or is cancelled midway returns without them.
                    if (!feature) {
                        note_left_out(layer, std::move(pass->left_out));
                        return true;
                    }
                    bool cut = false;
                    IGeometryPtr shape = pass->projection->to_map(feature->Shape(), &cut);
                    // A cut shape that still has something to draw is listed as drawn in part, one
                    // with nothing left as left out. A null shape that was not cut is skipped
                    // without a note.
                    if (cut)
                        (shape ? pass->left_out.drawn_in_part : pass->left_out.left_out).push_back(feature->OID());
                    if (!shape)
                        continue;
                    pass->painting = feature->OID();
                    bool whole = true;
                    if (pass->renderer) {
                        // A renderer that returns no symbol leaves the feature undrawn; the
                        // fallback style serves only layers without a renderer.
                        if (ISymbolPtr symbol = pass->renderer->SymbolByFeature(feature))
                            whole = pass->shapes->paint(shape, styles.of(symbol));
                    } else {
                        whole = pass->shapes->paint(shape, pass->fallback);
                    }
                    // The shape has paused, so the task must be called again. The pass already
                    // holds the feature's id for the resumed part.
                    if (!whole)
                        return false;
                    painted();
                }
                // Returning true takes the cancelled task off the queue; step then sees the same
                // flag and clears the tasks that remain.
                if (!keep_going())
                    return true;
                if (Clock::now() >= deadline)
                    return false;
            }
        };
    }

    void note_left_out(const IGeoFeatureLayerPtr& layer, FeaturesLeftOut&& features)
    {
        // Layers with nothing to report get no entry, so an empty list means no left-out features
        // were noted.
        if (features.drawn_in_part.empty() && features.left_out.empty() && features.not_finite.empty())
            return;
        features.layer = ILayerPtr(layer);
        left_out.push_back(std::move(features));
    }

    // Records the layer in both lists. Layers without a feature class and rasters that cannot be
    // painted go into failed alone, so errors can be the shorter list.
    void fail(const ILayerPtr& layer, const _com_error& error)
    {
        failed.push_back(layer);
        errors.push_back({layer, error.Description()});
    }

    // The map's coordinate system for GDAL; empty when it has none.
    std::string map_wkt() const
    {
        const auto reference = spatial_reference_to_ogr(request.map->SpatialReference());
        if (!reference)
            return {};
        // GDAL allocates the text and leaves the caller to release it with CPLFree, so it is
        // copied into a string first.
        char* text = nullptr;
        reference->exportToWkt(&text);
        std::string wkt = text ? text : "";
        CPLFree(text);
        return wkt;
    }

    // A raster is painted in a single call that ignores the deadline. A layer that is not valid or
    // has no path is marked as failed without an attempt to paint it.
    Task raster_task(IRasterLayerPtr layer)
    {
        return [this, layer](Clock::time_point) {
            const std::wstring path = layer->FilePath();
            if (!ILayerPtr(layer)->Valid() || path.empty() ||
                !paint_raster(painter, view(), com::to_path(path).string(), map_wkt())) {
                failed.push_back(ILayerPtr(layer));
            }
            return true;
        };
    }

    // Draws the selected features of all the given layers in one call, over the layers already
    // painted. The deadline is not consulted, and cancelling is noticed between layers, not within
    // one.
    Task selection_task(std::vector<ILayerPtr> layers)
    {
        return [this, layers](Clock::time_point) {
            const SymbolStyle style =
                highlight_style(qt_color_of_rgb(request.selection_rgb), display->styles().pixels_per_point());
            ShapePainter shapes(painter, view());
            for (const auto& layer : layers) {
                IFeatureSelectionPtr selection{layer};
                IFeatureLayerPtr feature_layer{layer};
                if (!selection || !feature_layer || !feature_layer->FeatureClass())
                    continue;
                ISelectionSetPtr set = selection->SelectionSet();
                if (!set || set->Count() == 0)
                    continue;
                // Built anew for each layer, since each feature class may have its own coordinate
                // system.
                const ShapeProjection projection(IGeoDatasetPtr(feature_layer->FeatureClass())->SpatialReference(),
                                                 request.map->SpatialReference());
                ICursorPtr cursor = set->Search(nullptr, true);
                while (IRowPtr row = cursor->NextRow()) {
                    if (IFeaturePtr feature{row}) {
                        if (IGeometryPtr shape = projection.to_map(feature->Shape()))
                            shapes.paint(shape, style);
                    }
                }
                if (!keep_going())
                    break;
            }
            return true;
        };
    }

    // Red sits in the lowest byte: 0xFF8040 gives red 64, green 128 and blue 255.
    static QColor qt_color_of_rgb(long rgb)
    {
        const auto v = static_cast<unsigned long>(rgb);
        return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                      static_cast<int>((v >> 16) & 0xFF));
    }

    // Does nothing for an object that is not a graphics container. Reset comes first because the
    // container keeps its own place in the enumeration, which an earlier reader may have left
    // anywhere.
    void draw_container(IUnknown* layer)
    {
        IGraphicsContainerPtr container{layer};
        if (!container)
            return;
        container->Reset();
        while (IElementPtr element = container->Next())
            element->Draw(display.get(), request.cancel);
    }

    // Draws the map's basic graphics layer first and then its visible sublayers in rising order,
    // so a later sublayer covers an earlier one. This is the reverse of the order used for map
    // layers.
    Task graphics_task()
    {
        return [this](Clock::time_point) {
            IGraphicsLayerPtr basic = request.map->BasicGraphicsLayer();
            draw_container(basic);
            if (ICompositeLayerPtr composite{basic}) {
                for (long i = 0; i < composite->Count(); ++i) {
                    ILayerPtr sub = composite->Layer(i);
                    if (sub && sub->Visible())
                        draw_container(sub);
                }
            }
            return true;
        };
    }

    Task element_selection_task()
    {
        return [this](Clock::time_point) {
            IGraphicsContainerSelectPtr select{request.map};
            if (!select || select->ElementSelectionCount() == 0)
                return true;
            IEnumElementPtr elements = select->SelectedElements();
            elements->Reset();
            painter.save();
            painter.setPen(QPen(qt_color_of_rgb(request.selection_rgb), 1, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            while (IElementPtr element = elements->Next()) {
                MapRect box;
                if (!shape_bounds(element->Geometry(), box))
                    continue;
                // Device y grows downwards while map y grows upwards, so ymax gives the top edge.
                // The box is then widened by 2 on each side to stand clear of the element.
                const QRectF rect(QPointF(view().device_x(box.xmin), view().device_y(box.ymax)),
                                  QPointF(view().device_x(box.xmax), view().device_y(box.ymin)));
                painter.drawRect(rect.adjusted(-2, -2, 2, 2));
            }
            painter.restore();
            return true;
        };
    }

    // Fires the after-draw event for a phase once, then lets listeners that draw in steps work
    // until each has finished. The fired flag is shared between calls, since the task is called
    // again whenever a listener needs more time.
    Task after_draw_task(esriViewDrawPhase phase)
    {
        auto fired = std::make_shared<bool>(false);
        return [this, phase, fired](Clock::time_point deadline) {
            if (!request.fire_events)
                return true;
            auto* map = dynamic_cast<carto::Map*>(request.map.get());
            if (!map)
                return true;
            if (!*fired) {
                *fired = true;
                map->fire_after_draw(display.get(), phase);
                for (const auto& connection : map->FindConnectionPoint(IID_IActiveViewEvents)->EnumConnections())
                    if (IAfterDrawStepsPtr steps{connection.pUnk})
                        stepping.push_back({steps, phase});
            }
            // A listener is removed only after it reports that it has finished, so an unfinished
            // one is called again first in the next step and the others wait their turn.
            while (!stepping.empty()) {
                if (!stepping.front().first->AfterDrawStep(display.get(), phase, deadline))
                    return false;
                stepping.erase(stepping.begin());
            }
            return true;
        };
    }

    // A cancelled drawing lets the listeners still drawing in steps see the
    // cancel tracker once, so that they can end their marks.
    void end_stepping()
    {
        // The list is emptied before the calls, so a second call, as from the destructor after a
        // cancelled step, finds nothing to end.
        for (const auto& [steps, phase] : std::exchange(stepping, {}))
            steps->AfterDrawStep(display.get(), phase, Clock::now());
    }

    // Queues the work in painting order: layers, selected features, graphics, selected elements,
    // foreground. Each requested phase ends with its after-draw task, so listeners paint over that
    // phase and under the next. The layer list is collected once, here; visibility changed later
    // does not alter the plan.
    void plan()
    {
        std::vector<ILayerPtr> layers;
        for (long i = request.map->LayerCount() - 1; i >= 0; --i)
            collect(request.map->Layer(i), layers);
        const unsigned phases = request.phases;
        if (phases & esriViewGeography) {
            for (const auto& layer : layers) {
                if (!drawn(layer))
                    continue;
                if (IGeoFeatureLayerPtr feature{layer})
                    tasks.push_back(feature_task(feature));
                else if (IRasterLayerPtr raster{layer})
                    tasks.push_back(raster_task(raster));
            }
            tasks.push_back(after_draw_task(esriViewGeography));
        }
        if (phases & esriViewGeoSelection) {
            std::vector<ILayerPtr> selectable;
            for (const auto& layer : layers)
                if (drawn(layer))
                    selectable.push_back(layer);
            tasks.push_back(selection_task(std::move(selectable)));
            tasks.push_back(after_draw_task(esriViewGeoSelection));
        }
        if (phases & esriViewGraphics) {
            tasks.push_back(graphics_task());
            tasks.push_back(after_draw_task(esriViewGraphics));
        }
        if (phases & esriViewGraphicSelection) {
            tasks.push_back(element_selection_task());
            tasks.push_back(after_draw_task(esriViewGraphicSelection));
        }
        if (phases & esriViewForeground)
            tasks.push_back(after_draw_task(esriViewForeground));
    }
};

// Scales are denominators, so a larger number is further out. With a minimum of 50000 a layer is
// hidden at 100000, and with a maximum of 1000 it is hidden at 500. A limit of 0 is no limit, and
// an unknown scale shows the layer.
bool in_scale_range(ILayer* layer, double scale)
{
    if (!layer || !(scale > 0))
        return true;
    const double min_scale = layer->MinimumScale();
    const double max_scale = layer->MaximumScale();
    if (min_scale > 0 && scale > min_scale)
        return false;
    if (max_scale > 0 && scale < max_scale)
        return false;
    return true;
}

MapDrawing::MapDrawing(QPainter& painter, MapDrawRequest request)
    : state_(std::make_unique<State>(painter, std::move(request)))
{
    State& s = *state_;
    // The request is checked before a view is built, since the frame's size and the resolution go
    // into the scale computed below.
    if (!s.request.map)
        _com_issue_errorex(E_POINTER, L"No map to draw.");
    if (s.request.frame.width() <= 0 || s.request.frame.height() <= 0)
        _com_issue_errorex(E_INVALIDARG, L"A map drawing needs a frame with a width and a height.");
    if (!(s.request.dpi > 0))
        _com_issue_errorex(E_INVALIDARG, L"A resolution is above 0 dots per inch.");
    IEnvelopePtr extent = s.request.extent;
    if (!extent)
        extent = IActiveViewPtr(s.request.map) ? IActiveViewPtr(s.request.map)->Extent() : nullptr;
    MapRect visible{0, 0, 1, 1};
    // An extent with only a width or only a height is accepted as it is. Without a usable extent
    // the view is the unit square.
    if (!map_rect_of(extent, visible) || !(visible.width() > 0 || visible.height() > 0)) {
        if (map_rect_of(extent, visible)) {
            // A single point: show a small square about it.
            visible = {visible.xmin - 0.5, visible.ymin - 0.5, visible.xmax + 0.5, visible.ymax + 0.5};
        } else {
            visible = {0, 0, 1, 1};
        }
    }
    const esriUnits units = s.request.map->MapUnits();
    ViewTransform view(visible, s.request.frame);
    // A requested scale above 0 overrides the one that follows from fitting the extent into the
    // frame.
    if (s.request.scale > 0)
        view = view.at_scale(s.request.scale, s.request.dpi, meters_per_map_unit(units));
    auto transformation =
        com::make<DisplayTransformation>(view, s.request.dpi, units, s.request.map->SpatialReference());
    s.display = com::make<PainterDisplay>(transformation, s.request.window);
    s.display->putref_CancelTracker(s.request.cancel);
    // Must be set before plan runs, because collect tests each layer's scale range against it. It
    // is taken from the final view, after any requested scale is applied.
    s.scale = view.scale(s.request.dpi, meters_per_map_unit(units));
    s.display->StartDrawing(&painter, 0);
    s.plan();
}

MapDrawing::~MapDrawing()
{
    // A drawing dropped half-way (a click in the window) ends its listeners' marks too.
    try {
        state_->end_stepping();
    } catch (...) {
        // A destructor never throws; the drawing ends whatever its listeners do.
    }
    state_->display->FinishDrawing();
}

// Runs tasks until the queue is empty or the budget is spent, and returns true when nothing is
// left to do. At least one task is called even with a budget of 0, so repeated calls make
// progress.
bool MapDrawing::step(std::chrono::milliseconds budget)
{
    State& s = *state_;
    const auto deadline = Clock::now() + budget;
    // A layer's query that runs long stops when the drawing is cancelled.
    const gdb::QueryCancel cancel_queries(s.request.cancel);
    s.painter.setRenderHint(QPainter::Antialiasing, true);
    while (!s.tasks.empty()) {
        // Asked before each task, so a cancel noticed inside one stops the next from starting. An
        // emptied queue makes this step return true, and done as well.
        if (!s.keep_going()) {
            s.tasks.clear();
            s.end_stepping();
            break;
        }
        if (!s.tasks.front()(deadline))
            return false;
        s.tasks.pop_front();
        // A deadline that passes during the last task still gives true, which spares the caller an
        // empty extra step.
        if (Clock::now() >= deadline && !s.tasks.empty())
            return false;
    }
    return true;
}

bool MapDrawing::done() const
{
    // True after a cancelled drawing too; cancelled tells the two apart.
    return state_->tasks.empty();
}

bool MapDrawing::cancelled() const
{
    return state_->cancelled;
}

IScreenDisplay* MapDrawing::display() const
{
    return state_->display.get();
}

const ViewTransform& MapDrawing::view() const
{
    return state_->view();
}

double MapDrawing::scale() const
{
    return state_->scale;
}

const std::vector<ILayerPtr>& MapDrawing::failed_layers() const
{
    return state_->failed;
}

const std::vector<FeaturesLeftOut>& MapDrawing::features_left_out() const
{
    return state_->left_out;
}

const std::vector<LayerFailure>& MapDrawing::layer_errors() const
{
    return state_->errors;
}

bool draw_map(QPainter& painter, const MapDrawRequest& request)
{
    // The budget only sets how often step returns here; the loop runs on until the drawing has
    // ended. The result reports cancelling alone, so a map with failed layers still gives true.
    MapDrawing drawing(painter, request);
    while (!drawing.step(std::chrono::milliseconds(1000))) {}
    return !drawing.cancelled();
}

}  // namespace carto

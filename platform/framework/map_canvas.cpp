/*
 * Draws the map in two stages and turns mouse and key input into navigation, selection or calls to
 * an extension's tool. A redraw cancels what is running and opens stage 1, which draws the layers
 * into geography_. A timer then calls step, which works for a short budget per turn and, when the
 * layers are done, opens stage 2: the selection and graphics over a copy in picture_. Input
 * changes the extent through MapNavigation, whose refresh comes back through ViewSink and queues a
 * redraw. The stage, painter, drawing and cancel tracker belong together, and cancel_drawing
 * clears them together.
 */
#include "platform/framework/map_canvas.h"

#include <utility>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QRubberBand>
#include <QStringList>
#include <QTimer>

#include "platform/carto/display_transformation.h"
#include "platform/carto/draw/canvas_image.h"
#include "platform/carto/draw/map_drawing.h"
#include "platform/carto/draw/painter_display.h"
#include "platform/carto/draw/shape_painter.h"
#include "platform/com/cancel_tracker.h"
#include "platform/com/connection_point.h"
#include "platform/geometry/ienvelope.h"

namespace framework {

namespace {

// How long one drawing step may hold the window.
constexpr std::chrono::milliseconds step_budget(40);

// Shift with Ctrl gives 1 | 2 = 3; modifiers other than these three are dropped.
long shift_of(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
        (modifiers & Qt::AltModifier ? 4 : 0);
}

// Takes a set of buttons, so that a move can report those held together: left with right gives 1 |
// 2 = 3.
long button_of(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
        (buttons & Qt::MiddleButton ? 4 : 0);
}

}  // namespace

// Redraws on the map's refresh and reports selection changes.
class MapCanvas::ViewSink final : public com::Object<carto::ActiveViewEventsBase> {
public:
    explicit ViewSink(MapCanvas& canvas) : canvas_(&canvas) {}
    // The sink is reference counted and can outlive the canvas, so the back pointer is cleared and
    // the handlers test it for null.
    void detach() { canvas_ = nullptr; }
    void ViewRefreshed(IActiveView*, esriViewDrawPhase phase, IUnknown*, IEnvelope*) override
    {
        // The redraw waits for the event loop, so the map's call returns before its picture is
        // replaced. With the canvas as the timer's context, Qt drops the call if the canvas is
        // destroyed first. Each refresh queues its own redraw, and a later one cancels the drawing
        // an earlier one began.
        if (canvas_)
            QTimer::singleShot(0, canvas_, [c = canvas_, phase] { c->redraw(phase); });
    }
    void SelectionChanged() override
    {
        if (canvas_ && canvas_->on_selection && canvas_->map_)
            canvas_->on_selection(canvas_->map_->SelectionCount());
    }
    // esriViewNone sends redraw down the full path: an added or removed item changes the layers,
    // so geography_ cannot be reused.
    void ContentsChanged() override { ViewRefreshed(nullptr, esriViewNone, nullptr, nullptr); }
    void ItemAdded(const VARIANT&) override { ContentsChanged(); }
    void ItemDeleted(const VARIANT&) override { ContentsChanged(); }

private:
    // Not owned; null once detached.
    MapCanvas* canvas_;
};

MapCanvas::MapCanvas(QWidget* parent)
    : QWidget(parent), timer_(new QTimer(this)), band_(new QRubberBand(QRubberBand::Rectangle, this)),
      flash_timer_(new QTimer(this))
{
    flash_timer_->setSingleShot(true);
    // Flashed shapes are painted over the picture and are no part of it, so removing them takes a
    // repaint and no new drawing.
    connect(flash_timer_, &QTimer::timeout, this, [this] {
        flashed_.clear();
        update();
    });
    // Moves must arrive without a button held, so that on_pointer can follow the mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the background, so paintEvent has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    // An interval of 0 fires when the event loop has dealt with its waiting events, which gives
    // input a turn between two drawing steps.
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, [this] { step(); });
}

MapCanvas::~MapCanvas()
{
    // The events are disconnected while map_ is still set, since events_from_map finds the
    // connection point through it.
    cancel_drawing();
    events_from_map(false);
}

// Connects to or disconnects from the map now in map_. Disconnect before map_ changes: the cookie
// means something just to the connection point that gave it.
void MapCanvas::events_from_map(bool listen)
{
    IConnectionPointContainerPtr container{map_};
    if (!container)
        return;
    if (!listen) {
        // A cookie of 0 stands for no connection.
        if (cookie_)
            container->FindConnectionPoint(IID_IActiveViewEvents)->Unadvise(cookie_);
        // The sink is detached before its reference is dropped, so that an event reaching it
        // through another reference does nothing.
        if (auto* sink = dynamic_cast<ViewSink*>(sink_.get()))
            sink->detach();
        cookie_ = 0;
        sink_ = nullptr;
        return;
    }
    auto sink = com::make<ViewSink>(*this);
    sink_ = IUnknownPtr(static_cast<IActiveViewEvents*>(sink.get()));
    cookie_ = container->FindConnectionPoint(IID_IActiveViewEvents)->Advise(IActiveViewEventsPtr(sink));
}

void MapCanvas::set_map(IMap* map)
{
    // Both calls concern the old map and have to come before map_ is replaced.
    cancel_drawing();
    events_from_map(false);
    map_ = map;
    navigation_.reset();
    if (map_) {
        navigation_ = std::make_unique<MapNavigation>(map_);
        navigation_->set_device_size(width(), height());
        events_from_map(true);
    }
    // Runs for a null map too, which blanks the picture.
    redraw();
}

// Each call builds a new display from the view of that moment, so a caller should ask again after
// a pan, zoom or resize.
IScreenDisplayPtr MapCanvas::screen_display()
{
    if (!map_ || !navigation_)
        return nullptr;
    // The resolution the window's drawings use.
    const double dpi = carto::MapDrawRequest().dpi;
    auto transformation =
        com::make<carto::DisplayTransformation>(navigation_->view(), dpi, map_->MapUnits(), map_->SpatialReference());
    return IScreenDisplayPtr(com::make<carto::PainterDisplay>(transformation, this).get());
}

namespace {

// Both lookups below read this table, so one new row serves both directions. MapTool::none and
// MapTool::custom have no row and give an empty name.
constexpr std::pair<MapTool, const wchar_t*> navigation_tools[] = {
    {MapTool::zoom_in, L"ZoomInTool"},
    {MapTool::zoom_out, L"ZoomOutTool"},
    {MapTool::pan, L"PanTool"},
    {MapTool::select, L"SelectFeaturesTool"},
    {MapTool::move_features, L"MoveFeaturesTool"}};

}  // namespace

std::wstring navigation_tool_name(MapTool tool)
{
    for (const auto& [kind, name] : navigation_tools)
        if (kind == tool)
            return name;
    return {};
}

std::optional<MapTool> navigation_tool_named(const std::wstring& name)
{
    for (const auto& [kind, known] : navigation_tools)
        if (name == known)
            return kind;
    return std::nullopt;
}

// The custom tool is not owned, so its owner must set another tool before destroying it. on_tool
// also runs when the same tool is set again.
void MapCanvas::set_tool(MapTool tool, MapToolEvents* custom)
{
    tool_ = tool;
    // A pointer passed with another kind of tool is ignored, and the previous extension's tool is
    // forgotten.
    custom_tool_ = tool == MapTool::custom ? custom : nullptr;
    switch (tool) {
    case MapTool::zoom_in:
    case MapTool::zoom_out:
    case MapTool::select: setCursor(Qt::CrossCursor); break;
    case MapTool::pan: setCursor(Qt::OpenHandCursor); break;
    case MapTool::move_features: setCursor(Qt::SizeAllCursor); break;
    case MapTool::custom: show_tool_cursor(); break;
    default: setCursor(Qt::ArrowCursor);
    }
    if (on_tool)
        on_tool();
}

// Called after each mouse event given to the tool, because the cursor it wants may have changed
// with that event.
void MapCanvas::show_tool_cursor()
{
    setCursor(custom_tool_ ? custom_tool_->cursor() : QCursor(Qt::ArrowCursor));
}

void MapCanvas::cancel_drawing()
{
    timer_->stop();
    if (cancel_)
        cancel_->Cancel();
    // The drawing works through the painter and the painter through an image, so they go in that
    // order, and before the image is moved below.
    drawing_.reset();
    painter_.reset();
    cancel_ = nullptr;
    // The half-drawn image stays on show as picture_, while geography_ becomes null. The same_view
    // test in redraw then fails, and even a selection refresh draws the layers again.
    if (stage_ == 1) {
        // Half-drawn layers cannot serve a later partial refresh.
        picture_ = std::exchange(geography_, QImage());
    }
    stage_ = 0;
}

// Sets up a drawing of the given phases and starts the timer that runs it. The target must stay in
// place until the drawing ends, since the painter points to it. When the set-up throws, the
// message is reported and false returned; the caller then puts stage_ back to 0.
bool MapCanvas::start(QImage& target, unsigned phases)
{
    const QSize size = target.size();
    auto cancel = com::make<CancelTracker>();
    // The request shares this tracker, which is how cancel_drawing reaches a running drawing.
    cancel_ = ITrackCancelPtr(cancel);
    carto::MapDrawRequest request;
    request.map = map_;
    request.extent = carto::envelope_of(navigation_->view().visible(), nullptr);
    request.frame = {0, 0, size.width(), size.height()};
    request.cancel = cancel_;
    request.window = this;
    request.phases = phases;
    painter_ = std::make_unique<QPainter>(&target);
    try {
        drawing_ = std::make_unique<carto::MapDrawing>(*painter_, request);
    } catch (const _com_error& error) {
        painter_.reset();
        if (on_message)
            on_message(QString::fromStdWString(error.Description()));
        return false;
    }
    timer_->start();
    return true;
}

void MapCanvas::redraw(esriViewDrawPhase phase)
{
    // Comes first because it may empty geography_, which the same_view test below relies on.
    cancel_drawing();
    // A widget without width or height still gets an image of one pixel, as a painter cannot open
    // on an empty one.
    const QSize size = this->size().expandedTo(QSize(1, 1));
    // The new picture is drawn for the current extent, so the shift of a pan drag no longer
    // applies.
    pan_offset_ = {};
    if (!map_) {
        carto::refill_canvas_image(picture_, size);
        geography_ = QImage();
        update();
        return;
    }
    navigation_->set_device_size(size.width(), size.height());
    const carto::MapRect extent = navigation_->view().visible();
    // The phase is compared as a whole, so a combination such as selection with graphics takes the
    // full path.
    const bool upper_phase = phase == esriViewGeoSelection || phase == esriViewGraphics ||
        phase == esriViewGraphicSelection || phase == esriViewForeground;
    // The finished layers can be reused just when they were drawn at this size and for this
    // extent.
    const bool same_view = !geography_.isNull() && geography_.size() == size && extent.xmin == geography_extent_.xmin &&
        extent.ymax == geography_extent_.ymax && extent.xmax == geography_extent_.xmax;
    if (upper_phase && same_view) {
        carto::copy_canvas_image(picture_, geography_);
        stage_ = 2;
        // All phases but the layers, which the copy already holds.
        if (!start(picture_, carto::all_draw_phases & ~unsigned(esriViewGeography)))
            stage_ = 0;
        update();
        return;
    }
    carto::refill_canvas_image(geography_, size);
    geography_extent_ = extent;
    layer_errors_.clear();
    stage_ = 1;
    if (!start(geography_, esriViewGeography)) {
        stage_ = 0;
        // Outside stage 1 paintEvent shows picture_, so it takes over the refilled image.
        picture_ = geography_;
    }
    // Runs on the full path but not for a refresh that reuses the layers, where the extent is
    // unchanged.
    if (on_extent)
        on_extent();
    update();
}

namespace {

// The ids, the first few of a long list.
QString id_list(const std::vector<long long>& ids)
{
    // Twelve ids give the first ten and then "...".
    constexpr std::size_t shown = 10;
    QStringList texts;
    for (std::size_t i = 0; i < ids.size() && i < shown; ++i)
        texts << QString::number(ids[i]);
    if (ids.size() > shown)
        texts << QStringLiteral("...");
    return texts.join(QStringLiteral(", "));
}

}  // namespace

// With features 4 and 9 drawn in part, the first part reads "2 feature(s) drawn in part (ID 4,
// 9)". The result is empty when all three lists are.
QString MapCanvas::left_out_text(const carto::FeaturesLeftOut& features)
{
    const QString layer = QString::fromStdWString(features.layer->Name());
    QStringList parts;
    if (!features.drawn_in_part.empty())
        parts << tr("%1 feature(s) drawn in part (ID %2)")
                     .arg(features.drawn_in_part.size())
                     .arg(id_list(features.drawn_in_part));
    if (!features.left_out.empty())
        parts << tr("%1 feature(s) left out (ID %2)").arg(features.left_out.size()).arg(id_list(features.left_out));
    QStringList notes;
    if (!parts.isEmpty())
        notes << tr("The layer \"%1\" reaches beyond what the map's coordinate system can show: %2.")
                     .arg(layer, parts.join(QStringLiteral("; ")));
    if (!features.not_finite.empty())
        notes << tr("The layer \"%1\" has coordinates that are not numbers: %2 feature(s) drawn without them (ID %3).")
                     .arg(layer)
                     .arg(features.not_finite.size())
                     .arg(id_list(features.not_finite));
    return notes.join(QStringLiteral("  "));
}

void MapCanvas::step()
{
    if (!drawing_) {
        timer_->stop();
        return;
    }
    // Stays true when the step throws, so a failing drawing is ended and not tried again on each
    // timer turn.
    bool finished = true;
    try {
        finished = drawing_->step(step_budget);
    } catch (const _com_error& error) {
        if (on_message)
            on_message(QString::fromStdWString(error.Description()));
    }
    if (finished) {
        timer_->stop();
        // Read now, because drawing_ is gone by the time the next stage is chosen.
        const bool cancelled = drawing_->cancelled();
        // Layer failures are collected after the layers' stage and kept through stage 2 until the
        // next full redraw.
        if (stage_ == 1) {
            layer_errors_ = drawing_->layer_errors();
            QStringList problems;
            for (const auto& failure : layer_errors_)
                problems << tr("The layer \"%1\" could not be drawn: %2")
                                .arg(QString::fromStdWString(failure.layer->Name()),
                                     QString::fromStdWString(failure.reason));
            for (const auto& features : drawing_->features_left_out())
                problems << left_out_text(features);
            if (!problems.isEmpty() && on_message)
                on_message(problems.join(QStringLiteral("  ")));
            if (!cancelled && on_layers_drawn)
                on_layers_drawn();
        }
        if (cancelled && on_message)
            on_message(tr("Drawing cancelled"));
        // The painter must let go of geography_ before it is copied, and start needs these members
        // free for the next stage.
        drawing_.reset();
        painter_.reset();
        cancel_ = nullptr;
        if (stage_ == 1 && !cancelled) {
            // The layers are done: the selection and graphics go over a copy.
            carto::copy_canvas_image(picture_, geography_);
            stage_ = 2;
            if (!start(picture_, carto::all_draw_phases & ~unsigned(esriViewGeography)))
                stage_ = 0;
        } else {
            // Cancelled layers are kept for show but not for reuse, as in cancel_drawing.
            if (stage_ == 1)
                picture_ = std::exchange(geography_, QImage());
            stage_ = 0;
        }
    }
    // Shows what this step added, even when the drawing is not finished.
    update();
}

// Covers both stages: the call to step that ends stage 1 opens stage 2, so drawing_ is set again
// and the loop goes on.
void MapCanvas::finish_drawing()
{
    while (drawing_)
        step();
}

void MapCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // During a pan the shifted picture leaves strips bare, which the white fill covers.
    painter.drawImage(pan_offset_, stage_ == 1 ? geography_ : picture_);
    if (flashed_.empty() || !navigation_)
        return;
    carto::SymbolStyle highlight;
    highlight.kind = carto::SymbolStyle::Kind::fill;
    highlight.pen = QPen(QColor(0, 255, 255), 3);
    highlight.brush = QBrush(QColor(0, 255, 255, 110));
    highlight.marker_size = 12;
    painter.translate(pan_offset_);
    for (const IGeometryPtr& shape : flashed_)
        carto::paint_shape(painter, navigation_->view(), shape, highlight);
}

void MapCanvas::flash(std::vector<IGeometryPtr> shapes, int milliseconds)
{
    flashed_ = std::move(shapes);
    update();
    // Starting a running timer restarts it, so a new flash gets its full time.
    flash_timer_->start(milliseconds);
}

void MapCanvas::resizeEvent(QResizeEvent* event)
{
    if (navigation_) {
        // Before it is on screen the map's extent fits the window.
        const QSize before = event->oldSize();
        // The first resize has no valid old size, and a size of one pixel gives no scale worth
        // keeping; both fit the extent instead.
        if (keep_scale_on_resize_ && isVisible() && before.width() > 1 && before.height() > 1) {
            const auto resize = [this] { navigation_->resize_keeping_scale(width(), height()); };
            if (around_resize)
                around_resize(resize);
            else
                resize();
        } else
            navigation_->set_device_size(width(), height());
    }
    redraw();
}

void MapCanvas::mousePressEvent(QMouseEvent* event)
{
    // A click while drawing stops the drawing, as the cancel tracker polls.
    if (drawing_)
        cancel_drawing();
    setFocus();
    const QPoint at = event->position().toPoint();
    if (tool_ == MapTool::custom && custom_tool_) {
        custom_tool_->mouse_down(button_of(event->buttons()), shift_of(event->modifiers()), at.x(), at.y());
        show_tool_cursor();
        return;
    }
    if (event->button() != Qt::LeftButton || !map_)
        return;
    // Remembered even for tools without a band: pan and move measure their drag from here.
    press_ = at;
    pressed_ = true;
    if (tool_ == MapTool::zoom_in || tool_ == MapTool::zoom_out || tool_ == MapTool::select) {
        band_->setGeometry(QRect(press_, QSize()));
        band_->show();
    } else if (tool_ == MapTool::pan) {
        setCursor(Qt::ClosedHandCursor);
    }
}

void MapCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (navigation_ && on_pointer) {
        const carto::ViewTransform view = navigation_->view();
        on_pointer(view.map_x(at.x()), view.map_y(at.y()));
    }
    if (tool_ == MapTool::custom && custom_tool_) {
        custom_tool_->mouse_move(button_of(event->buttons()), shift_of(event->modifiers()), at.x(), at.y());
        show_tool_cursor();
        return;
    }
    if (!pressed_)
        return;
    if (tool_ == MapTool::pan) {
        // Dragging shifts just the picture; the extent changes once, at release.
        pan_offset_ = at - press_;
        update();
    } else if (band_->isVisible()) {
        band_->setGeometry(QRect(press_, at).normalized());
    }
}

void MapCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (tool_ == MapTool::custom && custom_tool_) {
        // Passes the button that changed, since the held buttons no longer include the one
        // released.
        custom_tool_->mouse_up(button_of(event->button()), shift_of(event->modifiers()), at.x(), at.y());
        show_tool_cursor();
        return;
    }
    if (!pressed_ || !navigation_)
        return;
    pressed_ = false;
    band_->hide();
    const DeviceRect rectangle{press_.x(), press_.y(), at.x(), at.y()};
    switch (tool_) {
    case MapTool::zoom_in: navigation_->zoom_in(rectangle); break;
    case MapTool::zoom_out: navigation_->zoom_out(rectangle); break;
    case MapTool::pan:
        setCursor(Qt::OpenHandCursor);
        navigation_->pan_by(at.x() - press_.x(), at.y() - press_.y());
        break;
    case MapTool::move_features:
        if (on_move_features) {
            // Device y grows downwards and map y upwards, hence the swapped difference. At 2 map
            // units per pixel, a drag of 10 right and 5 up gives (20, 10).
            const double per_pixel = navigation_->view().resolution();
            on_move_features((at.x() - press_.x()) * per_pixel, (press_.y() - at.y()) * per_pixel);
        }
        break;
    case MapTool::select: {
        const long method = event->modifiers() & Qt::ShiftModifier ? esriSelectionResultAdd : esriSelectionResultNew;
        navigation_->select_by_rectangle(rectangle, static_cast<esriSelectionResultEnum>(method));
        break;
    }
    default: break;
    }
}

void MapCanvas::keyPressEvent(QKeyEvent* event)
{
    // Tested before the tool, so Escape stops a running drawing first and reaches an extension's
    // tool when none runs.
    if (drawing_ && event->key() == Qt::Key_Escape) {
        cancel_drawing();
        if (on_message)
            on_message(tr("Drawing cancelled"));
        update();
        return;
    }
    // Help is the window's, whatever tool is current.
    if (event->key() == Qt::Key_F1) {
        // An ignored key event goes on to the parent widget.
        event->ignore();
        return;
    }
    if (tool_ == MapTool::custom && custom_tool_) {
        custom_tool_->key_down(event->key(), shift_of(event->modifiers()));
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace framework

#pragma once
// The map window: draws the focus map in steps into a picture (the window
// keeps answering while a long drawing runs; a click or key press cancels
// it), shows rubber bands of the rectangle tools and hands mouse and key
// events to the current tool.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCursor>
#include <QImage>
#include <QWidget>

#include "platform/carto/idisplay.h"
#include "platform/carto/imap.h"
#include "platform/framework/map_navigation.h"
#include "platform/geometry/fwd.h"

class QTimer;
class QRubberBand;

namespace carto {
class MapDrawing;
struct LayerFailure;
struct FeaturesLeftOut;
}  // namespace carto

namespace framework {

enum class MapTool { none, zoom_in, zoom_out, pan, select, move_features, custom };

// The map window's own tools (navigation, Select Features and Move) by the
// names they have as the application's current tool (ICommandItem::Name),
// so that other map windows can work with the tool the user chose: "" and
// none for the others.
std::wstring navigation_tool_name(MapTool tool);
std::optional<MapTool> navigation_tool_named(const std::wstring& name);

// A tool of an extension: receives the window's mouse and key events in
// device pixels (button 1 left, 2 right, 4 middle; shift 1, ctrl 2, alt 4).
class MapToolEvents {
public:
    virtual ~MapToolEvents() = default;
    virtual void mouse_down(long button, long shift, long x, long y) = 0;
    virtual void mouse_move(long button, long shift, long x, long y) = 0;
    virtual void mouse_up(long button, long shift, long x, long y) = 0;
    virtual void key_down(long key, long shift) = 0;
    // The cursor the tool wants over the window now.
    virtual QCursor cursor() = 0;
};

class MapCanvas final : public QWidget {
public:
    explicit MapCanvas(QWidget* parent = nullptr);
    ~MapCanvas() override;

    // Shows the map (null: nothing). The canvas listens to the map's
    // refresh and selection events.
    void set_map(IMap* map);
    IMapPtr map() const { return map_; }
    MapNavigation* navigation() { return navigation_.get(); }

    // Whether a resize on screen keeps the map's scale and centre (a main
    // map, beside which tables dock) instead of fitting its extent into the
    // new size (a preview); fitting by default.
    void set_keep_scale_on_resize(bool keep) { keep_scale_on_resize_ = keep; }

    void set_tool(MapTool tool, MapToolEvents* custom = nullptr);
    MapTool tool() const { return tool_; }
    // The extension's tool when tool() is custom, else null.
    const MapToolEvents* custom_tool() const { return custom_tool_; }

    // Starts a new drawing (what the map's Refresh and PartialRefresh do).
    // The layers are drawn into a picture of their own first; a refresh of
    // the selection, graphics or foreground draws over a copy of that
    // picture while the extent and size stay the same.
    void redraw(esriViewDrawPhase phase = esriViewNone);
    // Draws the rest of a running drawing at once (screenshots, tests).
    void finish_drawing();
    bool drawing() const { return drawing_ != nullptr; }
    // The layers whose reading failed in the last drawing of the layers, and why.
    const std::vector<carto::LayerFailure>& layer_errors() const { return layer_errors_; }
    // The picture drawn last (or being drawn).
    const QImage& picture() const { return picture_; }
    // The display of the map as the window shows it now, for tools that act
    // at a click whether or not a drawing has run; null without a map.
    IScreenDisplayPtr screen_display();

    // Draws the shapes over the map in a highlight for a while, without
    // redrawing the map or touching its selection; a new flash replaces one
    // still shown.
    void flash(std::vector<IGeometryPtr> shapes, int milliseconds);
    const std::vector<IGeometryPtr>& flashed() const { return flashed_; }

    std::function<void(double x, double y)> on_pointer;
    std::function<void(long selected)> on_selection;
    std::function<void()> on_extent;
    // Runs the extent's change that keeps the scale when the view changes
    // size (given as the argument); by default it runs as it is.
    std::function<void(const std::function<void()>& resize)> around_resize;
    std::function<void(const QString& message)> on_message;
    // The layers were drawn (each read its files again if they changed).
    std::function<void()> on_layers_drawn;
    // The current tool changed.
    std::function<void()> on_tool;
    // The Move tool's drag, in map units.
    std::function<void(double dx, double dy)> on_move_features;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What the status bar says of a layer some of whose features could not be projected whole.
    static QString left_out_text(const carto::FeaturesLeftOut& features);
    class ViewSink;
    void step();
    void cancel_drawing();
    bool start(QImage& target, unsigned phases);
    void events_from_map(bool listen);
    void show_tool_cursor();

    IMapPtr map_;
    std::unique_ptr<MapNavigation> navigation_;
    MapTool tool_ = MapTool::none;
    MapToolEvents* custom_tool_ = nullptr;
    QImage picture_;
    QImage geography_;
    carto::MapRect geography_extent_;
    // 1 while the layers draw into geography_, 2 while the rest draws.
    int stage_ = 0;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<carto::MapDrawing> drawing_;
    ITrackCancelPtr cancel_;
    QTimer* timer_;
    QRubberBand* band_;
    QPoint press_;
    QPoint pan_offset_;
    bool pressed_ = false;
    bool keep_scale_on_resize_ = false;
    IUnknownPtr sink_;
    std::uint32_t cookie_ = 0;
    std::vector<IGeometryPtr> flashed_;
    QTimer* flash_timer_;
    std::vector<carto::LayerFailure> layer_errors_;
};

}  // namespace framework

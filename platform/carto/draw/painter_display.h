/*
 * Holds what successive draw calls share: the transformation, the borrowed painter, the current
 * symbol and the styles resolved from symbols. The typed draw calls all end in the same shape
 * painting, and a symbol stays in force until the next SetSymbol.
 */
#pragma once
// A display over a QPainter: the display the map drawing hands to layers,
// elements and AfterDraw listeners. A window that shows it sets itself and
// an invalidation callback.
#include <functional>
#include <memory>

#include "platform/carto/display_transformation.h"

namespace carto {

class SymbolStyles;

class PainterDisplay final : public com::Object<IScreenDisplay> {
public:
    explicit PainterDisplay(com::ptr<carto::DisplayTransformation> transformation, QWidget* window = nullptr);
    // Defined in the .cpp, since destroying styles_ needs the full SymbolStyles type.
    ~PainterDisplay() override;

    void StartDrawing(QPainter* painter, short cache_id) override;
    void FinishDrawing() override;
    // Null except between StartDrawing and FinishDrawing.
    QPainter* hDC() override { return painter_; }
    IDisplayTransformationPtr DisplayTransformation() override;
    void SetSymbol(ISymbol* symbol) override;
    // The shape's own type decides how it is painted, not which of these four methods was called.
    void DrawPoint(IGeometry* point) override { DrawShape(point); }
    void DrawMultipoint(IGeometry* points) override { DrawShape(points); }
    void DrawPolyline(IGeometry* polyline) override { DrawShape(polyline); }
    void DrawPolygon(IGeometry* polygon) override { DrawShape(polygon); }
    void DrawRectangle(IEnvelope* rectangle) override;
    void DrawText(IGeometry* shape, const std::wstring& text) override;
    void DrawShape(IGeometry* shape) override;

    QWidget* hWnd() override { return window_; }
    ITrackCancelPtr CancelTracker() override { return cancel_; }
    // Only kept for those who ask: this class's own draws do not check it.
    void putref_CancelTracker(ITrackCancel* cancel) override { cancel_ = cancel; }
    void Invalidate(IEnvelope* rectangle, bool erase, short cache_id) override;

    const ViewTransform& view() const { return transformation_->view(); }
    SymbolStyles& styles() { return *styles_; }
    void set_invalidate(std::function<void()> invalidate) { invalidate_ = std::move(invalidate); }

private:
    // Must stay declared before styles_, whose construction reads it.
    com::ptr<carto::DisplayTransformation> transformation_;
    QWidget* window_;
    // Borrowed, not owned: it must live until FinishDrawing.
    QPainter* painter_ = nullptr;
    ISymbolPtr symbol_;
    std::unique_ptr<SymbolStyles> styles_;
    ITrackCancelPtr cancel_;
    std::function<void()> invalidate_;
};

}  // namespace carto

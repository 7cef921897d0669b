/*
 * Draws shapes and text through the painter lent by StartDrawing, in the style resolved from the
 * last symbol set. Drawing outside StartDrawing and FinishDrawing raises an error, while drawing
 * with no symbol set does nothing. Each draw saves and restores the painter, so a style's pen and
 * brush do not leak into the caller's next drawing.
 */
#include "platform/carto/draw/painter_display.h"

#include "platform/carto/draw/shape_painter.h"
#include "platform/com/com_error.h"
#include "platform/com/track_cancel.h"
#include "platform/geometry/ienvelope.h"

namespace carto {

// FromPoints is asked through the member because the parameter has already been moved from.
PainterDisplay::PainterDisplay(com::ptr<carto::DisplayTransformation> transformation, QWidget* window)
    : transformation_(std::move(transformation)), window_(window),
      styles_(std::make_unique<SymbolStyles>(transformation_->FromPoints(1)))
{
}

PainterDisplay::~PainterDisplay() = default;

void PainterDisplay::StartDrawing(QPainter* painter, short)
{
    if (!painter)
        _com_issue_errorex(E_POINTER, L"No painter to draw on.");
    painter_ = painter;
}

// The symbol stays set, so the next StartDrawing goes on with it.
void PainterDisplay::FinishDrawing()
{
    painter_ = nullptr;
}

IDisplayTransformationPtr PainterDisplay::DisplayTransformation()
{
    return IDisplayTransformationPtr(transformation_.get());
}

void PainterDisplay::SetSymbol(ISymbol* symbol)
{
    // Setting a symbol takes it as it is now.
    if (symbol)
        styles_->forget(symbol);
    symbol_ = symbol;
}

void PainterDisplay::DrawShape(IGeometry* shape)
{
    if (!painter_)
        _com_issue_errorex(E_FAIL, L"The display is not drawing.");
    if (!symbol_)
        return;
    painter_->save();
    paint_shape(*painter_, view(), shape, styles_->of(symbol_));
    painter_->restore();
}

void PainterDisplay::DrawRectangle(IEnvelope* rectangle)
{
    DrawShape(IGeometryPtr(rectangle));
}

void PainterDisplay::DrawText(IGeometry* shape, const std::wstring& text)
{
    if (!painter_)
        _com_issue_errorex(E_FAIL, L"The display is not drawing.");
    if (!symbol_)
        return;
    SymbolStyle style = styles_->of(symbol_);
    if (style.kind != SymbolStyle::Kind::text)
        return;
    // The text goes into a local copy of the style, so the symbol's other drawings do not get it.
    style.text = QString::fromStdWString(text);
    painter_->save();
    paint_shape(*painter_, view(), shape, style);
    painter_->restore();
}

// The rectangle is ignored: the callback takes no arguments.
void PainterDisplay::Invalidate(IEnvelope*, bool, short)
{
    if (invalidate_)
        invalidate_();
}

}  // namespace carto

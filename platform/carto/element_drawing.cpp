/*
 * Draws one element on a display: a group hands the call on to its members, a text element draws
 * its string, and marker, line and fill elements draw their shape. The symbol is set on the
 * display just before each drawing call.
 */
#include "platform/carto/element_drawing.h"

#include "platform/carto/idisplay.h"
#include "platform/geometry/igeometry.h"

namespace carto {

void draw_element(IDisplay* display, IElement* element)
{
    if (!display || !element || !display->hDC())
        return;
    if (IGroupElementPtr group{element}) {
        for (long i = 0; i < group->ElementCount(); ++i)
            if (IElementPtr member = group->Element(i))
                member->Draw(display, nullptr);
        return;
    }
    IGeometryPtr shape = element->Geometry();
    if (!shape)
        return;
    if (ITextElementPtr text{element}) {
        display->SetSymbol(text->Symbol());
        display->DrawText(shape, text->Text());
        return;
    }
    ISymbolPtr symbol;
    if (IMarkerElementPtr marker{element})
        symbol = marker->Symbol();
    else if (ILineElementPtr line{element})
        symbol = line->Symbol();
    else if (IFillShapeElementPtr fill{element})
        symbol = fill->Symbol();
    // Elements of other kinds also end here, drawing nothing.
    if (!symbol)
        return;
    display->SetSymbol(symbol);
    display->DrawShape(shape);
}

}  // namespace carto

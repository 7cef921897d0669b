/*
 * Looks up the QPainter composition mode for the numeric raster operation of a pen or of a
 * picture. Both functions are stateless tables and differ in how they take an unknown code: the
 * pen lookup falls back to ordinary drawing, while the picture lookup returns nothing and leaves
 * the decision to its caller.
 */
#include "report/raster_operations.h"

namespace lx {

QPainter::CompositionMode pen_composition(int operation)
{
    switch (operation) {
    case 1: return QPainter::RasterOp_ClearDestination;
    case 2: return QPainter::RasterOp_NotSourceAndNotDestination;
    case 3: return QPainter::RasterOp_NotSourceAndDestination;
    case 4: return QPainter::RasterOp_NotSource;
    case 5: return QPainter::RasterOp_SourceAndNotDestination;
    case 6: return QPainter::RasterOp_NotDestination;
    case 7: return QPainter::RasterOp_SourceXorDestination;
    case 8: return QPainter::RasterOp_NotSourceOrNotDestination;
    case 9: return QPainter::RasterOp_SourceAndDestination;
    case 10: return QPainter::RasterOp_NotSourceXorDestination;
    // Operation 11 leaves the destination as it is, so drawing with such a pen changes nothing.
    case 11: return QPainter::CompositionMode_Destination;
    case 12: return QPainter::RasterOp_NotSourceOrDestination;
    case 14: return QPainter::RasterOp_SourceOrNotDestination;
    case 15: return QPainter::RasterOp_SourceOrDestination;
    case 16: return QPainter::RasterOp_SetDestination;
    // Value 13, R2_COPYPEN, has no case of its own and lands here with the out-of-range values.
    default: return QPainter::CompositionMode_SourceOver;
    }
}

std::optional<QPainter::CompositionMode> picture_composition(unsigned long operation)
{
    switch (operation) {
    // A copy lays a picture with see-through parts over what is there.
    case 0x00CC0020: return QPainter::CompositionMode_SourceOver;         // SRCCOPY
    case 0x00EE0086: return QPainter::RasterOp_SourceOrDestination;       // SRCPAINT
    case 0x008800C6: return QPainter::RasterOp_SourceAndDestination;      // SRCAND
    case 0x00660046: return QPainter::RasterOp_SourceXorDestination;      // SRCINVERT
    case 0x00440328: return QPainter::RasterOp_SourceAndNotDestination;   // SRCERASE
    case 0x00330008: return QPainter::RasterOp_NotSource;                 // NOTSRCCOPY
    case 0x001100A6: return QPainter::RasterOp_NotSourceAndNotDestination;  // NOTSRCERASE
    case 0x00BB0226: return QPainter::RasterOp_NotSourceOrDestination;    // MERGEPAINT
    case 0x00550009: return QPainter::RasterOp_NotDestination;            // DSTINVERT
    case 0x00000042: return QPainter::RasterOp_ClearDestination;          // BLACKNESS
    case 0x00FF0062: return QPainter::RasterOp_SetDestination;            // WHITENESS
    // The whole value has to match: SRCCOPY with one more bit set, such as 0x40CC0020, ends here
    // and not in the SRCCOPY case.
    default: return std::nullopt;
    }
}

}  // namespace lx

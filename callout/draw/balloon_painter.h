#pragma once
// Paints a callout's balloon: the preview's shadow, the body filled by its
// effect within rounded corners, the border, the arrow and the HTML body.
#include "callout/callout_drawing.h"

namespace velkor {

void paint_balloon(QPainter& painter, const BalloonPicture& picture);

}  // namespace velkor

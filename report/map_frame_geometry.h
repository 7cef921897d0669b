#pragma once
// The arithmetic of report map frames, kept apart from the drawing: the
// extent around the reported features, the scale a frame shows it at on
// paper, and the texts of scale surrounds.
#include <optional>
#include <string>
#include <vector>

#include "platform/carto/view_transform.h"

namespace lx {

// The extent that shows the reported features: their union widened by a
// twentieth of its width and height on each side; a point or a flat union
// gets one map unit on every side instead (0.01 in geographic systems).
// Empty when there are no envelopes.
std::optional<carto::MapRect> feature_drawing_extent(const std::vector<carto::MapRect>& envelopes, bool geographic);

// The scale denominator at which `extent` fits a frame of the given paper
// size in metres, for map units of `meters_per_unit` metres.
double paper_scale(const carto::MapRect& extent, double paper_width_m, double paper_height_m, double meters_per_unit);

// "1:12,345": the scale rounded to a whole number with grouped thousands.
std::wstring scale_text(double scale);

// The longest round length (1, 2 or 5 times a power of ten) not above
// `at_most`; 0 for a length that is not positive.
double round_length_below(double at_most);

// Inches of one report unit (points, 1/75 in, 1/300 in, inches, millimetres;
// any other unit counts as pixels at 96 per inch).
double inches_per_report_unit(int unit);

}  // namespace lx

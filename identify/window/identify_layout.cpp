/*
 * Computes the controls' rectangles from the client size, the splitter's place and the bar's
 * state. The constructor keeps the template's rectangles and margins; place starts from a copy of
 * them and sets the splitter first, since the tree ends at its left edge and the right-hand pane
 * starts from its right edge.
 */
#include "identify/window/identify_layout.h"

#include <algorithm>

namespace velkor {
namespace {

constexpr int bar_gap = 3;  // between the grid, the bar and the panel

int right_of(const ui::pixel_rect& r)
{
    return r.left + r.width;
}

// Edges that cross, as in a very small window, give a size of 0 instead of a negative one.
ui::pixel_rect spanning(int left, int top, int right, int bottom)
{
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

}  // namespace

IdentifyLayout::IdentifyLayout(const IdentifyArrangement& start, int width, int height)
    : start_(start), right_margin_(width - right_of(start.format_button)),
      bottom_margin_(height - (start.tree.top + start.tree.height))
{
}

IdentifyArrangement IdentifyLayout::place(const IdentifyLayoutState& state, int width, int height) const
{
    IdentifyArrangement at = start_;
    const int low = bottom(height);
    const int right = width - right_margin_;

    // The centre as the splitter control counts it.
    const int half = (start_.splitter.width - 1) / 2;
    // std::clamp needs ordered limits, which a window narrower than 40 would cross without the
    // inner max. With a splitter 5 wide and a window of 300, splitter_left 400 gives centre 280
    // and left 278.
    const int centre =
        std::clamp(state.splitter_left + half, splitter_min(), std::max(splitter_min(), splitter_max(width)));
    at.splitter = spanning(centre - half, start_.splitter.top, centre - half + start_.splitter.width, low);
    at.tree = spanning(start_.tree.left, start_.tree.top, at.splitter.left, low);

    const int pane_left = right_of(at.splitter) + (start_.location_label.left - right_of(start_.splitter));
    at.location_label.left = pane_left;
    at.format_button.left = right - start_.format_button.width;
    at.location_line = spanning(
        right_of(at.location_label) + (start_.location_line.left - right_of(start_.location_label)),
        start_.location_line.top, at.format_button.left - (start_.format_button.left - right_of(start_.location_line)),
        start_.location_line.top + start_.location_line.height);

    const int grid_top = start_.grid.top;
    int grid_bottom = low;
    if (state.bar_shown) {
        const int highest = grid_top;
        const int lowest = std::max(highest, low - state.bar_height);
        // A closed bar ignores bar_top and sits at the bottom: with low 400 and height 18 it
        // starts at 382, the grid ends at 379 and the panel gets height 0.
        const int bar_top = state.bar_open ? std::clamp(state.bar_top, highest, lowest) : lowest;
        at.bar = spanning(pane_left, bar_top, right, bar_top + state.bar_height);
        at.panel = spanning(pane_left, bar_top + state.bar_height + bar_gap, right, low);
        grid_bottom = std::max(grid_top, bar_top - bar_gap);
    } else {
        at.bar = spanning(pane_left, low - state.bar_height, right, low);
        at.panel = spanning(pane_left, low, right, low);
    }
    at.grid = spanning(pane_left, grid_top, right, grid_bottom);
    at.message = spanning(pane_left, grid_top, right, low);
    return at;
}

}  // namespace velkor

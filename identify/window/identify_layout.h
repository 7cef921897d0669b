#pragma once
// Where the Identify window's controls go for a window size, the vertical
// splitter's place and the "Geometry Info" bar's state. Distances the
// template does not change (margins, gaps, heights of single lines) are
// taken from the template's first arrangement.
#include "platform/ui/dialog_window.h"

namespace velkor {

struct IdentifyArrangement {
    ui::pixel_rect tree, splitter, location_label, location_line, format_button, grid, bar, panel, message;
};

struct IdentifyLayoutState {
    int splitter_left = 0;
    bool bar_shown = false;  // a row with geometry facts is shown
    bool bar_open = true;
    int bar_top = 0;  // where an open bar sits
    int bar_height = 18;
};

class IdentifyLayout {
public:
    // `start`: the controls as the template placed them in a client area of `width` x `height`.
    IdentifyLayout(const IdentifyArrangement& start, int width, int height);

    IdentifyArrangement place(const IdentifyLayoutState& state, int width, int height) const;

    // Range of the vertical splitter's centre: 20 pixels from either side.
    static int splitter_min() { return edge_room; }
    static int splitter_max(int width) { return width - edge_room; }
    // Range of an open bar's centre: from the grid's top to the panel's bottom,
    // half a bar inside each.
    int bar_min(const IdentifyLayoutState& state) const { return start_.grid.top + state.bar_height / 2; }
    int bar_max(const IdentifyLayoutState& state, int height) const
    {
        return bottom(height) - state.bar_height + state.bar_height / 2;
    }

private:
    static constexpr int edge_room = 20;
    int bottom(int height) const { return height - bottom_margin_; }

    IdentifyArrangement start_;
    int right_margin_;
    int bottom_margin_;
};

}  // namespace velkor

#pragma once
// What the layer callout page edits, without its windows: the rows of its
// field list taken from a layer (and from the layer's stored settings), and
// the settings record that the page's choices make.
#include <string>
#include <vector>

#include "callout/layer_callout_settings.h"
#include "platform/carto/ilayer.h"
#include "platform/geodatabase/field.h"

namespace velkor {

struct CalloutFieldRow {
    long field_index = -1;
    long order = 0;
    std::wstring name;
    // The alias from the layer's field information, else the name.
    std::wstring caption;
    bool is_text = false;
    bool is_raster = false;
    bool checked = false;
    std::int32_t kind = field_text;
    LOGFONTW font;
    std::uint32_t color = 0;
};

// The kinds a row may take, as (caption, kind): "Text" for every field,
// "Active Link" too for text fields, only "Picture" for raster fields.
std::vector<std::pair<std::wstring, std::int32_t>> callout_kinds_for(const CalloutFieldRow& row);

// The eligible fields of the layer in field order, checked as the layer
// shows them; throws the failure of reading the layer's fields.
std::vector<CalloutFieldRow> callout_field_rows(ILayer* layer);

// The stored fields first, in their stored order with their kind, font and
// colour, checked; the other rows unchecked after them in their order.
// Stored fields the layer no longer has are ignored. Sorted by order.
void apply_stored_fields(std::vector<CalloutFieldRow>& rows, const std::vector<CalloutField>& stored);

// Swaps the row at `index` with its neighbour above (-1) or below (+1);
// false at the ends.
bool move_row(std::vector<CalloutFieldRow>& rows, std::size_t index, int step);

struct CalloutPageChoice {
    std::int32_t mode = pattern_field_list;
    std::vector<CalloutFieldRow> rows;  // in shown order
    std::wstring expression;
    std::wstring pattern_field;  // empty: none selected
    bool fallback = false;
    const CalloutStyle* style = nullptr;  // null: none selected
};

// The settings record of the page's choices; throws velkor::exception
// with the page's message when the choice is incomplete.
LayerCalloutSettings callout_settings_of(const CalloutPageChoice& choice);

}  // namespace velkor

/*
 * Builds the field rows of a layer, merges a stored field list into them, reorders them and turns
 * the final choice into a settings record. The `order` member ties the steps together:
 * callout_field_rows numbers the rows from 0, apply_stored_fields renumbers them and move_row
 * swaps two numbers, each leaving the vector sorted by it. callout_settings_of then takes the rows
 * in vector order and does not look at `order`.
 */
#include "callout/callout_page_fields.h"

#include <algorithm>

#include "core/exception.h"
#include "core/resource_text.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/itable_layer.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/table.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

void sort_by_order(std::vector<CalloutFieldRow>& rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
}

}  // namespace

std::vector<std::pair<std::wstring, std::int32_t>> callout_kinds_for(const CalloutFieldRow& row)
{
    if (row.is_raster)
        return {{L"Picture", field_picture}};
    if (row.is_text)
        return {{L"Text", field_text}, {L"Active Link", field_active_link}};
    return {{L"Text", field_text}};
}

std::vector<CalloutFieldRow> callout_field_rows(ILayer* layer)
{
    IFeatureLayerPtr feature_layer{layer};
    IFeatureClassPtr feature_class = feature_layer ? feature_layer->FeatureClass() : nullptr;
    if (!feature_class)
        throw exception(load_string(res::str::feature_class_not_defined));
    IFieldsPtr fields = ITablePtr(feature_class)->Fields();
    ILayerFieldsPtr layer_fields{layer};
    std::vector<CalloutFieldRow> rows;
    for (long i = 0; i < fields->FieldCount(); ++i) {
        IFieldPtr field = fields->Field(i);
        bool is_text = false;
        if (!is_callout_field_type(field->Type(), &is_text))
            continue;
        IFieldInfoPtr info = layer_fields && i < layer_fields->FieldCount() ? layer_fields->FieldInfo(i) : nullptr;
        CalloutFieldRow row;
        row.field_index = i;
        // Counts accepted rows, not fields: if field 0 is not eligible and field 1 is, field 1
        // gets order 0 but keeps field_index 1.
        row.order = static_cast<long>(rows.size());
        row.name = field->Name();
        const std::wstring alias = info ? info->Alias() : std::wstring();
        row.caption = alias.empty() ? row.name : alias;
        row.is_text = is_text;
        row.is_raster = is_picture_field_type(field->Type());
        // A field on which the layer has no information counts as visible.
        row.checked = !info || info->Visible();
        row.kind = row.is_raster ? field_picture : field_text;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Each row is first marked -1, meaning unmatched. With rows A, B, C and stored fields C, A, the
// first pass gives C 0 and A 1, the second gives B 2, and the list becomes C, A, B. Captions stay
// those of the layer, not the stored ones.
void apply_stored_fields(std::vector<CalloutFieldRow>& rows, const std::vector<CalloutField>& stored)
{
    for (CalloutFieldRow& row : rows)
        row.order = -1;
    long matched = 0;
    for (const CalloutField& field : stored) {
        auto found = std::find_if(rows.begin(), rows.end(), [&](const CalloutFieldRow& row) {
            // Asking for a negative order keeps a row from being claimed twice: a repeated stored
            // name finds nothing unless the layer has another row of that name.
            return row.order < 0 && row.name == field.fieldName;
        });
        if (found == rows.end())
            continue;
        found->order = matched++;
        found->kind = field.kind;
        found->font = field.font;
        found->color = field.color;
    }
    for (CalloutFieldRow& row : rows) {
        row.checked = row.order >= 0;
        if (!row.checked)
            row.order = matched++;
    }
    sort_by_order(rows);
}

bool move_row(std::vector<CalloutFieldRow>& rows, std::size_t index, int step)
{
    if (index >= rows.size() || (step < 0 && index == 0) || (step > 0 && index + 1 >= rows.size()))
        return false;
    CalloutFieldRow& other = rows[step < 0 ? index - 1 : index + 1];
    // Only the numbers change hands; the sort then moves the rows. Orders 0, 1, 2 with index 2 and
    // step -1 become 0, 2, 1 before sorting, so the last row ends up in the middle.
    std::swap(rows[index].order, other.order);
    sort_by_order(rows);
    return true;
}

LayerCalloutSettings callout_settings_of(const CalloutPageChoice& choice)
{
    LayerCalloutSettings settings;
    settings.patternMode = choice.mode;
    switch (choice.mode) {
    case pattern_field_list:
        for (const CalloutFieldRow& row : choice.rows)
            if (row.checked)
                settings.fields.push_back({row.font, row.color, row.name, row.caption, row.kind});
        break;
    case pattern_expression:
        if (choice.expression.empty())
            throw exception(load_string(res::str::user_pattern_not_defined));
        break;
    // Modes other than the two above take their text from one field, so they need its name.
    default:
        if (choice.pattern_field.empty())
            throw exception(load_string(res::str::pattern_field_not_selected));
        settings.patternField = choice.pattern_field;
        break;
    }
    // Copied in every mode, so an expression is kept even while the chosen mode does not use it.
    settings.fallbackToPattern = choice.fallback;
    settings.expressionPattern = choice.expression;
    if (choice.style)
        settings.style = *choice.style;
    return settings;
}

}  // namespace velkor

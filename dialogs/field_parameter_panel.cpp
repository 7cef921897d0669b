// The field parameter panel of the table structure page: rows shown,
// enabled and stacked by the field's type, the output's storage, the append
// mode and the source kind; edits checked when they lose the focus.
#include <utility>

#include "core_ui/message_box.h"
#include "core/resource_text.h"
#include "core/spatial_reference_text.h"
#include "core/text_conversions.h"
#include "dialogs/catalog_pick.h"
#include "dialogs/edit_expression_dlg.h"
#include "dialogs/field_definition_rules.h"
#include "dialogs/restructure_table_dlg.h"
#include "dialogs/table_structure_page.h"
#include "operations/expression/expression_type.h"
#include "operations/expression/parse_expression.h"
#include "operations/expression/tr_expression_exceptions.h"
#include "operations/expression/variant_cast.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/ui/scoped_value.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace {

// The rows of the panel, top to bottom: the label and the inputs of each.
const std::vector<std::vector<int>>& panel_rows()
{
    // The position in this list is the row number that refresh_panel passes to show_row: 0 is the
    // name, 2 the source field, 9 the value, 12 the geometry type. A row inserted in the middle
    // shifts the numbers after it, so those calls have to be changed along with it. Row 8, the
    // null boxes, is handled there by control id instead.
    static const std::vector<std::vector<int>> rows = {
        {11106, res::field_parameter_panel::name_edit},
        {11108, res::field_parameter_panel::alias_edit},
        {11110, res::field_parameter_panel::source_combo},
        {11112, res::field_parameter_panel::type_combo},
        {11114, res::field_parameter_panel::length_edit},
        {11135, res::field_parameter_panel::capitalization_combo},
        {11116, res::field_parameter_panel::precision_edit, res::field_parameter_panel::precision_spin},
        {11118, res::field_parameter_panel::scale_edit, res::field_parameter_panel::scale_spin},
        {res::field_parameter_panel::allow_null_box, res::field_parameter_panel::insert_null_box},
        {res::field_parameter_panel::value_label, res::field_parameter_panel::value_edit},
        {res::field_parameter_panel::use_expression_box, res::field_parameter_panel::edit_expression_button},
        {res::field_parameter_panel::expression_edit},
        {11120, res::field_parameter_panel::geometry_combo},
        {res::field_parameter_panel::z_box, res::field_parameter_panel::m_box},
        {res::field_parameter_panel::spatial_reference_button},
        {res::field_parameter_panel::spatial_reference_text},
    };
    return rows;
}

std::wstring trim_blanks(const std::wstring& text, const wchar_t* blanks = L" \t")
{
    // Text made up of blanks alone has no first character to keep and comes back empty. Otherwise
    // both ends are inclusive, hence the + 1: "  ab " has its first kept character at 2 and its
    // last at 3, which gives a length of 2.
    const auto first = text.find_first_not_of(blanks);
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::wstring value_text(const VARIANT& value)
{
    // A value with no text form is shown as blank, so that one odd value does not stop the panel
    // from being filled.
    try {
        return utils::variant_cast<std::wstring>(value);
    } catch (...) {
        return {};
    }
}

bool is_null_or_empty(const VARIANT& value)
{
    // VT_NULL is the null the user asked for with the insert null box; VT_EMPTY is what
    // default_value gives for types without a value. Neither has text to edit.
    return value.vt() == VT_NULL || value.vt() == VT_EMPTY;
}

const std::vector<std::pair<int, const wchar_t*>>& capitalization_modes()
{
    // The number is the one stored in rule.text_case and the order here is the order in the list.
    // The two differ (2 comes before 1), so code has to go through the item data and not the list
    // position.
    static const std::vector<std::pair<int, const wchar_t*>> modes = {{0, L"No modifications"},
                                                                      {2, L"all lower case"},
                                                                      {1, L"ALL UPPER CASE"},
                                                                      {3, L"Word Capitalization"},
                                                                      {4, L"String capitalization"}};
    return modes;
}

}  // namespace

// Rebuilds the panel from the selected entry. It first shows or hides everything by whether there
// is an entry, then sets each row from the field type, storage, append mode and source kind, and
// stacks the visible rows at the end. Handlers whose change affects other rows call it again
// instead of adjusting those rows themselves.
void CRTW_TableStructurePage::refresh_panel()
{
    // Filling the controls can raise the same notifications as a user's edit. While updating_ is
    // set, the change handlers and validate_edit return at once, so the values being shown are not
    // written back into the entry. The old value returns when the function is left, also through
    // the early return.
    const ui::scoped_value updating(updating_, true);
    ui::dialog_window& w = *window();
    // The selection may be -1, past the end of the list, or on an entry without a field. In these
    // cases the panel stays hidden and nothing below is reached.
    const bool has_entry = selected_ >= 0 && selected_ < static_cast<int>(wizard_.entries.size()) &&
        wizard_.entries[static_cast<std::size_t>(selected_)].field;
    for (const auto& row : panel_rows()) {
        for (int id : row)
            w.show_item(id, has_entry);
    }
    if (!has_entry) {
        return;
    }
    CRestructureTableDlg::FieldEntry& entry = wizard_.entries[static_cast<std::size_t>(selected_)];
    IFieldEditPtr field = entry.field;
    const esriFieldType type = field->Type();
    const int storage = wizard_.current_storage();
    const bool append = wizard_.append;
    const int kind = wizard_.source_kind;
    const bool oid = type == esriFieldTypeOID;
    const bool shape = type == esriFieldTypeGeometry;
    // Gives the controls of one row the same state, labels included. Where a single control needs
    // a different state, as the value edit does, that call has to come after this one or it would
    // be overwritten.
    const auto show_row = [&](std::size_t row, bool visible, bool enabled) {
        for (int id : panel_rows()[row]) {
            w.show_item(id, visible);
            w.enable_item(id, enabled);
        }
    };

    // The name stays visible in each case but can be edited only for an ordinary field of a new
    // table: not for the object id, the shape, or when appending to an existing one.
    show_row(0, true, !oid && !shape && !append);
    SetDlgItemText(res::field_parameter_panel::name_edit, field->Name());
    show_row(1, !append && storage != 1, !append && storage != 1);
    SetDlgItemText(res::field_parameter_panel::alias_edit, field->AliasName());

    // Source field.
    show_row(2, !entry.use_expression && !oid && kind != 0, false);
    w.reset_items(res::field_parameter_panel::source_combo);
    // The item data -1 is the same number that rule.source_index uses for no source field, so this
    // entry needs no special case when it is selected or read back.
    w.add_item(res::field_parameter_panel::source_combo, L"- " + velkor::load_string(res::str::none_text) + L" -", -1);
    const auto source_item = [&](long index) {
        IFieldPtr source = source_fields_->Field(index);
        w.add_item(res::field_parameter_panel::source_combo,
                   source->Name() + L" [" + velkor::field_rules::type_name(source->Type()) + L"]", index);
    };
    bool source_enabled = false;
    if (source_fields_ && kind != 0) {
        if (oid) {
            if (source_oid_ >= 0)
                source_item(source_oid_);
        } else if (shape) {
            // When appending, the source shape can be used only if its geometry type equals that
            // of the target. Both indexes are tested before the fields are fetched, so a table
            // without a shape field is not asked for its geometry definition. Without append the
            // target plays no part.
            const bool same_type = !append ||
                (source_shape_ >= 0 && target_shape_ >= 0 &&
                 source_fields_->Field(source_shape_)->GeometryDef()->GeometryType() ==
                     target_fields_->Field(target_shape_)->GeometryDef()->GeometryType());
            if (source_shape_ >= 0 && !entry.use_expression && same_type) {
                source_item(source_shape_);
                source_enabled = true;
            }
        } else if (!entry.use_expression && field->Editable()) {
            // The item data is the field's index in the source, not its place in the list. With an
            // object id at 0, a shape at 1 and a name at 2, the name is the second item after
            // "none" is counted, at list position 1, but carries 2.
            for (long i = 0; i < source_fields_->FieldCount(); ++i) {
                const esriFieldType t = source_fields_->Field(i)->Type();
                if (t != esriFieldTypeOID && t != esriFieldTypeGeometry)
                    source_item(i);
            }
            source_enabled = true;
        }
    }
    w.enable_item(res::field_parameter_panel::source_combo, source_enabled);
    // If the entry's source field is not among the items, the first item, "none", is shown. The
    // entry itself is left as it is.
    int source_current = 0;
    for (int i = 0; i < w.item_count(res::field_parameter_panel::source_combo); ++i) {
        if (w.item_data(res::field_parameter_panel::source_combo, i) == entry.rule.source_index)
            source_current = i;
    }
    w.set_current_index(res::field_parameter_panel::source_combo, source_current);

    // Type.
    show_row(3, true, !append && !oid && !shape);
    w.reset_items(res::field_parameter_panel::type_combo);
    // The object id and the shape keep their type, so their own type is the single item. Other
    // fields choose from the plain types, without Blob on folder storage.
    if (oid || shape) {
        w.add_item(res::field_parameter_panel::type_combo, velkor::field_rules::type_name(type), type);
    } else {
        for (esriFieldType t : {esriFieldTypeSmallInteger, esriFieldTypeInteger, esriFieldTypeSingle,
                                esriFieldTypeDouble, esriFieldTypeString, esriFieldTypeDate, esriFieldTypeBlob}) {
            if (t != esriFieldTypeBlob || storage != 1)
                w.add_item(res::field_parameter_panel::type_combo, velkor::field_rules::type_name(t), t);
        }
    }
    for (int i = 0; i < w.item_count(res::field_parameter_panel::type_combo); ++i) {
        if (w.item_data(res::field_parameter_panel::type_combo, i) == type)
            w.set_current_index(res::field_parameter_panel::type_combo, i);
    }

    const bool text = type == esriFieldTypeString || type == esriFieldTypeBlob;
    show_row(4, text && !append, text && !append);
    SetDlgItemText(res::field_parameter_panel::length_edit, std::to_wstring(field->Length()));

    // The text case applies to values copied or computed from a source, so without a source kind
    // the row has no use.
    show_row(5, type == esriFieldTypeString && kind != 0, type == esriFieldTypeString && kind != 0);
    w.reset_items(res::field_parameter_panel::capitalization_combo);
    for (const auto& [mode, name] : capitalization_modes()) {
        const int index = w.add_item(res::field_parameter_panel::capitalization_combo, name, mode);
        if (mode == entry.rule.text_case)
            w.set_current_index(res::field_parameter_panel::capitalization_combo, index);
    }

    // Precision and scale are hidden when appending, as the existing field already fixes them.
    const bool precision = velkor::field_rules::has_precision(type, storage) && !append;
    show_row(6, precision, precision);
    if (precision) {
        const auto [low, high] = velkor::field_rules::precision_range(type);
        w.set_range(res::field_parameter_panel::precision_spin, low, high);
        w.set_position(res::field_parameter_panel::precision_spin, static_cast<int>(field->Precision()));
        SetDlgItemText(res::field_parameter_panel::precision_edit, std::to_wstring(field->Precision()));
    }
    const bool scale = velkor::field_rules::has_scale(type, storage) && !append;
    show_row(7, scale, scale);
    if (scale) {
        // The allowed scale depends on the precision. With precision 7 the range is 1 to 6, so a
        // stored scale of 0 is shown as 6, the largest allowed. This changes the display; the
        // field's scale is written by the handlers.
        const auto [low, high] = velkor::field_rules::scale_range(static_cast<int>(field->Precision()));
        w.set_range(res::field_parameter_panel::scale_spin, low, high);
        long position = field->Scale();
        if (position < low || position > high)
            position = field->Precision() - 1;
        w.set_position(res::field_parameter_panel::scale_spin, static_cast<int>(position));
        SetDlgItemText(res::field_parameter_panel::scale_edit, std::to_wstring(position));
    }

    // Nulls.
    const bool nulls_allowed = storage != 1 && !oid && !shape && type != esriFieldTypeBlob && !append;
    w.show_item(res::field_parameter_panel::allow_null_box, storage != 1 && !oid);
    w.enable_item(res::field_parameter_panel::allow_null_box, nulls_allowed);
    CheckDlgButton(res::field_parameter_panel::allow_null_box,
                   storage != 1 && !oid && field->IsNullable() ? BST_CHECKED : BST_UNCHECKED);
    w.show_item(res::field_parameter_panel::insert_null_box, !oid && storage != 1 && kind != 0);
    w.enable_item(res::field_parameter_panel::insert_null_box,
                  storage != 1 && field->IsNullable() && !shape && type != esriFieldTypeBlob && field->Editable());
    // There is no separate flag for this box: a rule value of VT_NULL is the ticked state, which
    // insert_null_clicked sets and clears.
    CheckDlgButton(res::field_parameter_panel::insert_null_box,
                   field->IsNullable() && entry.rule.value.vt() == VT_NULL && field->Editable() ? BST_CHECKED
                                                                                                : BST_UNCHECKED);

    // Value.
    const bool value_row = kind != 0 && type != esriFieldTypeBlob && !oid && !shape;
    // The order of these calls matters. show_row enables the whole row, the next line disables the
    // edit again for a null value, and show_value then reads that enabled state to decide whether
    // to print the value or a blank.
    show_row(9, value_row, value_row);
    w.enable_item(res::field_parameter_panel::value_edit, value_row && entry.rule.value.vt() != VT_NULL);
    show_value();
    show_value_labels();

    // Expression.
    const bool expression_row = kind != 0 && !oid;
    show_row(10, expression_row, expression_row);
    show_row(11, expression_row, expression_row);
    w.enable_item(res::field_parameter_panel::edit_expression_button, expression_row);
    // Line breaks are trimmed here as well as blanks, so an expression of nothing but empty lines
    // counts as none. The use box is then disabled and shown unticked, whatever the entry's flag
    // says.
    const std::wstring expression = trim_blanks(entry.expression_text, L" \t\r\n");
    SetDlgItemText(res::field_parameter_panel::expression_edit, expression);
    w.enable_item(res::field_parameter_panel::use_expression_box, expression_row && !expression.empty());
    CheckDlgButton(res::field_parameter_panel::use_expression_box,
                   entry.use_expression && !expression.empty() ? BST_CHECKED : BST_UNCHECKED);

    // Geometry.
    const bool geometry_rows = shape && !append;
    // The geometry type can be picked only while no source shape is chosen; with one,
    // source_field_changed takes the type from the source.
    show_row(12, geometry_rows, geometry_rows && entry.rule.source_index < 0);
    show_row(13, geometry_rows, geometry_rows);
    show_row(14, geometry_rows, geometry_rows);
    show_row(15, geometry_rows, geometry_rows);
    w.reset_items(res::field_parameter_panel::geometry_combo);
    // Stays null for a field that is not a shape, and the lines below test it before use.
    IGeometryDefPtr definition = shape ? field->GeometryDef() : nullptr;
    if (geometry_rows) {
        for (esriGeometryType g :
             {esriGeometryPoint, esriGeometryPolyline, esriGeometryPolygon, esriGeometryMultipoint}) {
            const int index = w.add_item(res::field_parameter_panel::geometry_combo,
                                         utils::from_utf8(utils::geometry_type_name(g)), g);
            if (definition && definition->GeometryType() == g)
                w.set_current_index(res::field_parameter_panel::geometry_combo, index);
        }
        CheckDlgButton(res::field_parameter_panel::z_box,
                       definition && definition->HasZ() ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(res::field_parameter_panel::m_box,
                       definition && definition->HasM() ? BST_CHECKED : BST_UNCHECKED);
        ISpatialReferencePtr spatial_reference = definition ? definition->SpatialReference() : nullptr;
        SetDlgItemText(res::field_parameter_panel::spatial_reference_text,
                       spatial_reference ? utils::describe_spatial_reference(spatial_reference.get(), true) : L"");
    }
    // Has to come last, because the stacking goes by which controls are visible by now.
    layout_rows();
}

// Closes the gaps that hidden rows leave. Rows from 1 on are placed one under the other, starting
// at alias_top_; row 0, the name, keeps its place. Positions inside a row are taken from the first
// layout, so a label and its edit keep their offset to each other.
void CRTW_TableStructurePage::layout_rows()
{
    ui::dialog_window& w = *window();
    // The rectangles are recorded on the first call, before anything has been moved. Later calls
    // compute from these and not from the current positions, otherwise the shifts would add up
    // with each refresh.
    if (template_rects_.empty()) {
        for (const auto& row : panel_rows()) {
            for (int id : row)
                template_rects_[id] = w.item_rect(id);
        }
    }
    int top = alias_top_;
    const ui::pixel_rect group = w.item_rect(res::field_parameter_panel::panel_group);
    for (std::size_t r = 1; r < panel_rows().size(); ++r) {
        // The highest control marks the top of the row; -1 means none has been seen yet. With a
        // label at 103 and its edit at 100, a row placed at 60 puts the edit at 60 and the label
        // at 63.
        int row_top = -1;
        for (int id : panel_rows()[r])
            row_top = row_top < 0 ? template_rects_[id].top : std::min(row_top, template_rects_[id].top);
        int height = 0;
        bool visible = false;
        for (int id : panel_rows()[r]) {
            if (!w.item_visible(id))
                continue;
            visible = true;
            ui::pixel_rect rect = template_rects_[id];
            rect.top = top + (rect.top - row_top);
            // The description of the spatial reference takes the space left in the group box, down
            // to 6 pixels above its lower edge, but does not shrink below its first height.
            if (id == res::field_parameter_panel::spatial_reference_text)
                rect.height = std::max(rect.height, group.top + group.height - rect.top - 6);
            w.move_item(id, rect);
            height = std::max(height, rect.top + rect.height - top);
        }
        // The tallest visible control sets the height of the row. A row with nothing visible adds
        // neither height nor gap, so the next one moves up into its place.
        if (visible)
            top += height + row_gap_;
    }
}

// Checks one edit and stores it. The result is the message to show, or an empty string if the edit
// was accepted or there was nothing to check. Each refusal returns before anything is stored, so
// the field or rule keeps its last good value. Ids other than name, length and value are accepted
// without a check.
std::wstring CRTW_TableStructurePage::validate_edit(int id)
{
    if (updating_ || selected_ < 0 || selected_ >= static_cast<int>(wizard_.entries.size()))
        return {};
    CRestructureTableDlg::FieldEntry& entry = wizard_.entries[static_cast<std::size_t>(selected_)];
    IFieldEditPtr field = entry.field;
    if (!field)
        return {};
    if (id == res::field_parameter_panel::name_edit) {
        const std::wstring name = trim_blanks(GetDlgItemText(res::field_parameter_panel::name_edit));
        // An unchanged name is let through before the other checks. A field that is already called
        // "Shape" would otherwise be refused as reserved as soon as the edit lost the focus.
        if (name == field->Name())
            return {};
        if (name.empty())
            return velkor::load_string(res::str::the_field_name_must_be_specified);
        if (name_taken(name, selected_))
            return velkor::format_string_1(res::str::name_exists, name);
        if (velkor::field_rules::is_reserved_name(name))
            return velkor::format_string_1(res::str::name_reserved, name);
        field->put_Name(name);
        // The name is read back from the field, so the edit shows what was really stored.
        SetDlgItemText(res::field_parameter_panel::name_edit, field->Name());
        // The index is copied before the list is refilled, so that the same row can be selected
        // again whatever the refill does to selected_. The selection is made with updating_ set,
        // so that it is not taken for a click by the user.
        const int kept = selected_;
        refill_list();
        ui::scoped_value updating(updating_, true);
        window()->set_item_selected(res::field_parameter_panel::field_list, kept, true);
        updating.restore();
        return {};
    }
    if (id == res::field_parameter_panel::length_edit) {
        const std::wstring text = GetDlgItemText(res::field_parameter_panel::length_edit);
        // Reads leading blanks, one minus sign and then digits up to the first other character:
        // "12abc" gives 12 and an empty edit gives 0. The loop takes no further digit once the
        // number has reached 10000000000. It can so reach at most 99999999999, which does not
        // overflow and is still beyond both limits below.
        long long length = 0;
        std::size_t i = 0;
        while (i < text.size() && text[i] == L' ')
            ++i;
        bool negative = i < text.size() && text[i] == L'-';
        if (negative)
            ++i;
        for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9' && length < 10000000000LL; ++i)
            length = length * 10 + (text[i] - L'0');
        if (negative)
            length = -length;
        if (field->Type() == esriFieldTypeString && (length < 0 || length > 255))
            return velkor::load_string(res::str::string_length_range);
        // 2147483647 is the largest value of a 32-bit long, so a length that passes this check
        // survives the cast below.
        if (field->Type() == esriFieldTypeBlob && (length < 0 || length > 2147483647LL))
            return velkor::load_string(res::str::blob_length_range);
        field->put_Length(static_cast<long>(length));
        SetDlgItemText(res::field_parameter_panel::length_edit, std::to_wstring(field->Length()));
        return {};
    }
    if (id == res::field_parameter_panel::value_edit) {
        // A null value has its edit disabled and blank; reading that blank would replace the null
        // with a converted empty text.
        if (entry.rule.value.vt() == VT_NULL)
            return {};
        // The conversion is made on a local copy. If the text does not fit the field's type, the
        // rule keeps its old value and the message is returned; if it does, show_value prints the
        // converted value, which may be written differently from what was typed.
        VARIANT value(GetDlgItemText(res::field_parameter_panel::value_edit).c_str());
        try {
            value.ChangeType(velkor::field_rules::variant_type_of(field->Type()));
        } catch (...) {
            return velkor::load_string(res::str::invalid_value);
        }
        entry.rule.value = value;
        show_value();
    }
    return {};
}

// Prints the value only if the edit is enabled, so callers set the enabled state first. A null or
// empty value leaves the edit blank.
void CRTW_TableStructurePage::show_value()
{
    if (selected_ < 0)
        return;
    const auto& entry = wizard_.entries[static_cast<std::size_t>(selected_)];
    const bool enabled =
        window()->item_enabled(res::field_parameter_panel::value_edit) && !is_null_or_empty(entry.rule.value);
    SetDlgItemText(res::field_parameter_panel::value_edit, enabled ? value_text(entry.rule.value) : L"");
}

// With a source field or an expression, the value and the null box are labelled as what is written
// on an error; without either, as a plain fill value. Anything that changes the source has to call
// this again.
void CRTW_TableStructurePage::show_value_labels()
{
    if (selected_ < 0)
        return;
    const auto& entry = wizard_.entries[static_cast<std::size_t>(selected_)];
    const bool has_source = entry.rule.source_index >= 0 || entry.use_expression;
    SetDlgItemText(res::field_parameter_panel::value_label,
                   L" " + velkor::load_string(has_source ? res::str::error_value_text : res::str::fill_value_text));
    SetDlgItemText(res::field_parameter_panel::insert_null_box,
                   velkor::load_string(has_source ? res::str::insert_null_on_error_text : res::str::insert_null_text));
}

void CRTW_TableStructurePage::alias_changed()
{
    if (selected_ < 0 || updating_)
        return;
    IFieldEditPtr field = wizard_.entries[static_cast<std::size_t>(selected_)].field;
    field->put_AliasName(GetDlgItemText(res::field_parameter_panel::alias_edit));
    // Shows the alias as the field has stored it.
    SetDlgItemText(res::field_parameter_panel::alias_edit, field->AliasName());
}

void CRTW_TableStructurePage::source_field_changed()
{
    if (selected_ < 0 || updating_)
        return;
    auto& entry = wizard_.entries[static_cast<std::size_t>(selected_)];
    const int current = window()->current_index(res::field_parameter_panel::source_combo);
    // No selection and the "none" item both end up as -1, which stands for no source field.
    entry.rule.source_index = current < 0
        ? -1
        : static_cast<std::int32_t>(window()->item_data(res::field_parameter_panel::source_combo, current));
    if (entry.field->Type() == esriFieldTypeGeometry) {
        window()->enable_item(res::field_parameter_panel::geometry_combo, entry.rule.source_index < 0);
        if (entry.rule.source_index >= 0 && source_fields_) {
            // The shape takes over the geometry type of its source; Z, M and the spatial reference
            // stay as they were in the field's definition. The change is made on a clone and
            // handed back with put_GeometryDef. The panel is then refreshed so that the geometry
            // combo shows the new type.
            IGeometryDefEditPtr definition(entry.field->GeometryDef()->Clone());
            definition->put_GeometryType(source_fields_->Field(entry.rule.source_index)->GeometryDef()->GeometryType());
            entry.field->put_GeometryDef(definition.get());
            refresh_panel();
        }
    }
    show_value_labels();
}

// Changes the type and then brings the rest of the entry in line with it: precision and scale by
// storage, the length, the value, and the expression. The refresh comes last because nearly each
// row depends on the type.
void CRTW_TableStructurePage::type_changed()
{
    if (selected_ < 0 || updating_)
        return;
    auto& entry = wizard_.entries[static_cast<std::size_t>(selected_)];
    IFieldEditPtr field = entry.field;
    const int current = window()->current_index(res::field_parameter_panel::type_combo);
    if (current < 0)
        return;
    const auto type = static_cast<esriFieldType>(window()->item_data(res::field_parameter_panel::type_combo, current));
    const bool changed = type != field->Type();
    field->put_Type(type);
    const int storage = wizard_.current_storage();
    // Folder storage gets fixed sizes, such as 18 and 17 for Double, or zeros for types that are
    // not numeric. Storage 2 gets zeros throughout. For other storages the field's own numbers are
    // left alone.
    if (storage == 1) {
        const auto [precision, scale] = velkor::field_rules::folder_precision_scale(type);
        field->put_Precision(precision);
        field->put_Scale(scale);
    } else if (storage == 2) {
        field->put_Precision(0);
        field->put_Scale(0);
    }
    field->put_Length(velkor::field_rules::default_length(type));
    // A null fits any type and is kept. Another value is converted if possible and otherwise
    // replaced by the default of the new type: the text "12" can become the integer 12, while
    // "abc" becomes 0.
    if (entry.rule.value.vt() != VT_NULL) {
        try {
            entry.rule.value.ChangeType(velkor::field_rules::variant_type_of(type));
        } catch (...) {
            entry.rule.value = velkor::field_rules::default_value(type);
        }
    }
    // A parsed expression survives only if its result suits the new type. If the types cannot be
    // determined and an exception comes out, that counts as unsuitable.
    if (changed && entry.rule.value_source) {
        try {
            if (!velkor::expression_types_compatible(entry.rule.value_source->result_type(),
                                                     velkor::expression_type_of_field(type)))
                entry.rule.value_source = nullptr;
        } catch (...) {
            entry.rule.value_source = nullptr;
        }
    }
    // The parsed expression, its text and the use flag belong together. Without the first, the
    // other two are cleared, so that the panel does not offer an expression that cannot be
    // evaluated.
    if (!entry.rule.value_source) {
        entry.expression_text.clear();
        entry.use_expression = false;
    }
    refresh_panel();
}

void CRTW_TableStructurePage::capitalization_changed()
{
    if (selected_ < 0 || updating_)
        return;
    const int current = window()->current_index(res::field_parameter_panel::capitalization_combo);
    // Stores the mode number from the item data, not the list position.
    if (current >= 0)
        wizard_.entries[static_cast<std::size_t>(selected_)].rule.text_case =
            static_cast<std::int32_t>(window()->item_data(res::field_parameter_panel::capitalization_combo, current));
}

// Stores a new precision and lets the scale follow, as its range depends on it. For a Single going
// from precision 7 to 5, the scale range becomes 1 to 4, so a scale of 6 is replaced by 4. A scale
// still inside the new range is kept.
void CRTW_TableStructurePage::precision_moved(int position)
{
    if (selected_ < 0 || updating_)
        return;
    IFieldEditPtr field = wizard_.entries[static_cast<std::size_t>(selected_)].field;
    const auto [low, high] = velkor::field_rules::precision_range(field->Type());
    position = std::clamp(position, low, high);
    // Setting the spin and the edit below can raise notifications that lead back here or to
    // scale_moved; the flag makes those return at once.
    const ui::scoped_value updating(updating_, true);
    window()->set_position(res::field_parameter_panel::precision_spin, position);
    SetDlgItemText(res::field_parameter_panel::precision_edit, std::to_wstring(position));
    field->put_Precision(position);
    if (velkor::field_rules::has_scale(field->Type(), wizard_.current_storage())) {
        const auto [scale_low, scale_high] = velkor::field_rules::scale_range(position);
        window()->set_range(res::field_parameter_panel::scale_spin, scale_low, scale_high);
        long scale = field->Scale();
        if (scale < scale_low || scale > scale_high)
            scale = position - 1;
        window()->set_position(res::field_parameter_panel::scale_spin, static_cast<int>(scale));
        field->put_Scale(scale);
        SetDlgItemText(res::field_parameter_panel::scale_edit, std::to_wstring(scale));
    }
}

void CRTW_TableStructurePage::scale_moved(int position)
{
    if (selected_ < 0 || updating_)
        return;
    IFieldEditPtr field = wizard_.entries[static_cast<std::size_t>(selected_)].field;
    // The range comes from the precision stored in the field, so precision_moved has to store its
    // value before this is used. With precision 5, a position of 0 is raised to 1.
    const auto [low, high] = velkor::field_rules::scale_range(static_cast<int>(field->Precision()));
    position = std::clamp(position, low, high);
    const ui::scoped_value updating(updating_, true);
    window()->set_position(res::field_parameter_panel::scale_spin, position);
    SetDlgItemText(res::field_parameter_panel::scale_edit, std::to_wstring(position));
    field->put_Scale(position);
}

void CRTW_TableStructurePage::allow_null_clicked()
{
    if (selected_ < 0 || updating_)
        return;
    IFieldEditPtr field = wizard_.entries[static_cast<std::size_t>(selected_)].field;
    const bool allowed = IsDlgButtonChecked(res::field_parameter_panel::allow_null_box) == BST_CHECKED;
    field->put_IsNullable(allowed);
    // For a shape the insert null box just mirrors the allow null box and cannot be set by itself.
    // For other types it becomes available when nulls are allowed, and is cleared when they are
    // not.
    if (field->Type() == esriFieldTypeGeometry) {
        CheckDlgButton(res::field_parameter_panel::insert_null_box, allowed ? BST_CHECKED : BST_UNCHECKED);
        EnableDlgItem(res::field_parameter_panel::insert_null_box, false);
    } else {
        EnableDlgItem(res::field_parameter_panel::insert_null_box, allowed);
        if (!allowed)
            CheckDlgButton(res::field_parameter_panel::insert_null_box, BST_UNCHECKED);
    }
    // Carries the state of the insert null box into the rule, so it has to follow the lines that
    // set the box. Disallowing nulls on an integer whose value was null thus leaves it with 0.
    insert_null_clicked();
}

void CRTW_TableStructurePage::insert_null_clicked()
{
    if (selected_ < 0 || updating_)
        return;
    auto& entry = wizard_.entries[static_cast<std::size_t>(selected_)];
    // The value is written afresh in both cases: ticked gives a null, unticked gives the default
    // of the type and not the value that stood there before. Types without a default get VT_EMPTY,
    // which keeps the edit disabled and blank just like a null.
    entry.rule.value = IsDlgButtonChecked(res::field_parameter_panel::insert_null_box) == BST_CHECKED
        ? VARIANT::make_null()
        : velkor::field_rules::default_value(entry.field->Type());
    const bool editable = !is_null_or_empty(entry.rule.value);
    EnableDlgItem(res::field_parameter_panel::value_edit, editable);
    SetDlgItemText(res::field_parameter_panel::value_edit, editable ? value_text(entry.rule.value) : L"");
}

void CRTW_TableStructurePage::use_expression_clicked()
{
    if (selected_ < 0 || updating_)
        return;
    auto& entry = wizard_.entries[static_cast<std::size_t>(selected_)];
    entry.use_expression = IsDlgButtonChecked(res::field_parameter_panel::use_expression_box) == BST_CHECKED;
    // A source field and an expression exclude each other, so the source is dropped here. The
    // refresh then hides the source row, or brings it back when the box is unticked.
    if (entry.use_expression)
        entry.rule.source_index = -1;
    refresh_panel();
}

void CRTW_TableStructurePage::geometry_definition_changed()
{
    if (selected_ < 0 || updating_)
        return;
    IFieldEditPtr field = wizard_.entries[static_cast<std::size_t>(selected_)].field;
    if (field->Type() != esriFieldTypeGeometry)
        return;
    // The type, Z and M are all read from the controls and set on a clone, which keeps what has no
    // control here, such as the spatial reference. With no type selected, the clone keeps the old
    // one.
    IGeometryDefEditPtr definition(field->GeometryDef()->Clone());
    const int current = window()->current_index(res::field_parameter_panel::geometry_combo);
    if (current >= 0)
        definition->put_GeometryType(
            static_cast<esriGeometryType>(window()->item_data(res::field_parameter_panel::geometry_combo, current)));
    definition->put_HasZ(IsDlgButtonChecked(res::field_parameter_panel::z_box) == BST_CHECKED);
    definition->put_HasM(IsDlgButtonChecked(res::field_parameter_panel::m_box) == BST_CHECKED);
    field->put_GeometryDef(definition.get());
}

void CRTW_TableStructurePage::spatial_reference_clicked()
{
    if (selected_ < 0)
        return;
    IFieldEditPtr field = wizard_.entries[static_cast<std::size_t>(selected_)].field;
    if (field->Type() != esriFieldTypeGeometry)
        return;
    IGeometryDefPtr current = field->GeometryDef();
    ISpatialReferencePtr chosen;
    try {
        // A function set on the wizard takes precedence over the catalog dialog. It receives just
        // the spatial reference, while the catalog dialog is also told whether the shape has Z and
        // M.
        chosen = wizard_.edit_spatial_reference
            ? wizard_.edit_spatial_reference(current->SpatialReference().get())
            : velkor::catalog_edit_spatial_reference(current->SpatialReference().get(), current->HasZ(),
                                                     current->HasM());
    } catch (const std::exception& error) {
        velkor::message_box(utils::from_utf8(error.what()), MB_ICONHAND);
        return;
    }
    // No result means that nothing was chosen, and the definition stays as it is.
    if (!chosen)
        return;
    IGeometryDefEditPtr definition(field->GeometryDef()->Clone());
    definition->put_SpatialReference(chosen.get());
    field->put_GeometryDef(definition.get());
    // The conversion to each interface gives null if the object does not support it. Projected is
    // tested first, then geographic, and what is neither is called unknown.
    const unsigned kind = IProjectedCoordinateSystemPtr(chosen) ? res::str::rtw_table_structure_projected
        : IGeographicCoordinateSystemPtr(chosen)                ? res::str::rtw_table_structure_geographic
                                                                : res::str::rtw_table_structure_unknown;
    SetDlgItemText(res::field_parameter_panel::spatial_reference_text,
                   velkor::load_string(res::str::field_parameter_panel_type) + L" " + velkor::load_string(kind) + L" " +
                       velkor::load_string(res::str::field_parameter_panel_coordinate_system) + L"\n" +
                       velkor::load_string(res::str::field_parameter_panel_name) + L" " + chosen->Name());
}

void CRTW_TableStructurePage::edit_expression_clicked()
{
    if (selected_ < 0)
        return;
    auto& entry = wizard_.entries[static_cast<std::size_t>(selected_)];
    if (!entry.field)
        return;
    try {
        // Each step allows for a missing table, so the editor may open with no field list at all.
        IAttributeTablePtr source = wizard_.source_table();
        ITablePtr table = source ? source->AttributeTable() : nullptr;
        IFieldsPtr fields = table ? table->Fields() : nullptr;
        velkor::dialog_impl<velkor::dialog<CEditExpressionDlg, velkor::HtmlHelp_tag, velkor::HtmlHelp_tag>,
                            CEditExpressionDlg::IDD>
            editor(static_cast<CDialog*>(this));
        editor.fields = fields;
        editor.field_name = entry.field->Name();
        editor.expected_type = velkor::expression_type_of_field(entry.field->Type());
        editor.expression_text = entry.expression_text;
        if (editor.DoModal() == IDOK) {
            const std::wstring text = editor.expression_text;
            // The text is parsed before it is stored. If parsing throws, both the old expression
            // and its old text remain, and the two still match.
            entry.rule.value_source = parse_expression(text, fields.get());
            entry.expression_text = text;
        }
    } catch (const velkor::TrExpression::Exception&) {
        // The editor reports what does not parse before it closes.
    } catch (const _com_error&) {
        // Likewise.
    }
    // Runs after OK, cancel and a caught error alike, showing the text the entry now holds. A new
    // expression makes the use box available but does not tick it; the entry's flag changes when
    // the user clicks the box.
    const std::wstring expression = trim_blanks(entry.expression_text, L" \t\r\n");
    SetDlgItemText(res::field_parameter_panel::expression_edit, expression);
    EnableDlgItem(res::field_parameter_panel::use_expression_box, !expression.empty());
    CheckDlgButton(res::field_parameter_panel::use_expression_box,
                   entry.use_expression && !expression.empty() ? BST_CHECKED : BST_UNCHECKED);
}

/*
 * Shows the functions that can be ticked for each field, with the geometry choice and buffer
 * distance beside them. The vector rows_ is the model and the list control mirrors it position for
 * position, so a row number from a notification indexes rows_ directly. Activation rebuilds the
 * rows from the wizard's source and grouping fields, keeping earlier ticks; list events then go
 * through list_changed to set_function_checked. Geometry and distance are written to the wizard as
 * they change, while ticked functions are copied to it in on_next.
 */
#include <algorithm>
#include <cwchar>
#include <utility>

#include "core/field_utils.h"
#include "core_ui/message_box.h"
#include "core/resource_text.h"
#include "core/text_trim.h"
#include "core/value_text.h"
#include "dialogs/aggregate_dlg.h"
#include "dialogs/aggregate_functions.h"
#include "dialogs/aggregate_pages.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/ui/scoped_value.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace {

// Windows colour order is 0x00BBGGRR, so the low byte is the red part.
constexpr unsigned red = 0x0000FF;

bool is_candidate_type(esriFieldType type)
{
    return !velkor::aggregate::offered_functions(type).empty();
}

// " [Meter]" for a projected layer in metres; "" without a coordinate system.
std::wstring unit_suffix(IFeatureLayer* layer)
{
    // A null at one step makes the next pointer null as well, so a missing layer, class or
    // reference ends in the empty suffix.
    IFeatureClassPtr feature_class = layer ? layer->FeatureClass() : nullptr;
    IGeoDatasetPtr dataset(feature_class);
    ISpatialReferencePtr spatial_reference = dataset ? dataset->SpatialReference() : nullptr;
    // Converting the pointer queries for the interface, so the kind of coordinate system picks the
    // branch: linear unit if projected, angular unit if geographic.
    if (IProjectedCoordinateSystemPtr projected = spatial_reference) {
        if (ILinearUnitPtr unit = projected->CoordinateUnit())
            return L" [" + unit->Name() + L"]";
    } else if (IGeographicCoordinateSystemPtr geographic = spatial_reference) {
        if (IAngularUnitPtr unit = geographic->CoordinateUnit())
            return L" [" + unit->Name() + L"]";
    }
    return {};
}

}  // namespace

CACW_AggregateFunsPage::CACW_AggregateFunsPage(CAggregateDlg& wizard)
    : wizard_page_img(res::aggregate_funs_page::IDD, res::aggregate_funs_page::picture,
                      res::bmp::aggregate_functions_side),
      wizard_(wizard)
{
    on_command(res::aggregate_funs_page::geometry_combo, CBN_SELCHANGE, [this] { geometry_changed(); });
    on_command(res::aggregate_funs_page::buffer_edit, EN_CHANGE, [this] { buffer_changed(); });
    // The name is taken when focus leaves the box, so a half-typed name is not checked; the
    // distance above is parsed at each change.
    on_command(res::aggregate_funs_page::output_name_edit, EN_KILLFOCUS, [this] { commit_output_name(); });
    on_notify(res::aggregate_funs_page::function_list, LVN_ITEMCHANGED,
              [this](std::intptr_t row) { list_changed(static_cast<int>(row)); });
}

bool CACW_AggregateFunsPage::OnInitDialog()
{
    wizard_page_img::OnInitDialog();
    window()->insert_column(res::aggregate_funs_page::function_list, 0, L"Field", 200);
    window()->insert_column(res::aggregate_funs_page::function_list, 1, L"Output field", 180);
    // No row is current yet. current_row_changed unlocks the box when a ticked row becomes
    // current.
    window()->set_read_only(res::aggregate_funs_page::output_name_edit, true);
    return true;
}

// Gives the wizard's effective distance, the value run_aggregation also uses, not the raw number
// that buffer_changed stores.
double CACW_AggregateFunsPage::buffer_size() const
{
    return wizard_.effective_buffer_size();
}

// Drops what belonged to the previous source: field indexes, ticks and names refer to its fields,
// and the distance was given in its units.
void CACW_AggregateFunsPage::reset_for_source()
{
    rows_.clear();
    edited_row_ = -1;
    wizard_.buffer_size = 0.0;
    std::wstring label = velkor::load_string(res::str::buffer_size_label);
    if (wizard_.source_is_layer)
        label += unit_suffix(wizard_.feature_layer.get());
    SetDlgItemText(res::aggregate_funs_page::buffer_label, label + L":");
    fill_geometry_list();
}

// Positions in the combo vary with the shape type, so each item carries its choice code as item
// data and later lookups go by that code.
void CACW_AggregateFunsPage::fill_geometry_list()
{
    window()->reset_items(res::aggregate_funs_page::geometry_combo);
    for (int choice : velkor::aggregate::offered_geometry_choices(wizard_.source_shape_type))
        window()->add_item(res::aggregate_funs_page::geometry_combo, velkor::aggregate::geometry_choice_name(choice),
                           choice);
    EnableDlgItem(res::aggregate_funs_page::geometry_combo, wizard_.source_shape_type != esriGeometryNull);
}

void CACW_AggregateFunsPage::on_activate()
{
    // COM guarantees one IUnknown pointer per object, so comparing these pointers tells whether
    // the source is the same object, whichever interface it was reached through.
    IUnknownPtr source(wizard_.source_table());
    if (!fields_ || source.get() != source_.get()) {
        source_ = source;
        fields_ = wizard_.source_fields();
        reset_for_source();
    } else {
        // The shape type may have changed with the same fields object.
        fill_geometry_list();
    }
    std::vector<int> candidates;
    for (long i = 0; fields_ && i < fields_->FieldCount(); ++i) {
        const bool grouped = std::find(wizard_.group_by_fields.begin(), wizard_.group_by_fields.end(), i) !=
            wizard_.group_by_fields.end();
        if (!grouped && is_candidate_type(fields_->Field(i)->Type()))
            candidates.push_back(static_cast<int>(i));
    }
    // Rows go when their field has become a grouping field. With rows for fields 2 and 5 and field
    // 5 now grouped, the candidates are {2} and the rows of 5 are erased; if 5 is ungrouped later,
    // it returns with nothing ticked.
    std::erase_if(rows_, [&](const row& r) {
        return std::find(candidates.begin(), candidates.end(), r.field_index) == candidates.end();
    });

    // The new list follows ascending field index, with a field's rows kept together: the field
    // row, then its functions.
    std::vector<row> rebuilt;
    for (int index : candidates) {
        const auto first =
            std::find_if(rows_.begin(), rows_.end(), [index](const row& r) { return r.field_index == index; });
        if (first != rows_.end()) {
            // Relies on a field's rows being contiguous, as it stops at the first row of another
            // field. Copying them carries ticks and names over.
            for (auto it = first; it != rows_.end() && it->field_index == index; ++it) {
                row r = *it;
                // The storage page may have renamed outputs in wizard_.aggregates after its field
                // check. If "sum_POPULATION" became "sum_POPULA" there, the row takes the new name
                // here; otherwise the next on_next would put the old one back.
                if (r.function != 0 && r.checked) {
                    for (const auto& entry : wizard_.aggregates) {
                        if (entry.field_index == index && entry.function == r.function)
                            r.output_name = entry.output_name;
                    }
                }
                rebuilt.push_back(r);
            }
            continue;
        }
        IFieldPtr field = fields_->Field(index);
        // A field seen for the first time gets a heading row with function 0, then one unticked
        // row per offered function: three rows for a type that offers two.
        rebuilt.push_back({index, field->Name(), 0, false, {}});
        for (int function : velkor::aggregate::offered_functions(field->Type()))
            rebuilt.push_back({index, field->Name(), function, false, {}});
    }
    rows_ = std::move(rebuilt);
    // Row numbers may have shifted, so the old one may now mean another row; commit_output_name
    // ignores -1.
    edited_row_ = -1;
    show_rows();

    // Narrows the state set by fill_geometry_list, which looks at the shape type alone.
    EnableDlgItem(res::aggregate_funs_page::geometry_combo,
                  wizard_.source_is_layer && wizard_.source_shape_type != esriGeometryNull);
    EnableDlgItem(res::aggregate_funs_page::geometry_label, wizard_.source_is_layer);
    int selected = -1;
    for (int i = 0; i < window()->item_count(res::aggregate_funs_page::geometry_combo); ++i) {
        if (window()->item_data(res::aggregate_funs_page::geometry_combo, i) == wizard_.geometry_choice)
            selected = i;
    }
    // Windows sends no CBN_SELCHANGE for a selection made by code, hence the direct call to
    // geometry_changed afterwards.
    window()->set_current_index(res::aggregate_funs_page::geometry_combo, selected);
    geometry_changed();
}

// A field's codes follow its function rows in their order below it, so the
// label reads as the list does; the rule is kept over the one example that
// shows another order.
std::wstring CACW_AggregateFunsPage::row_label(const row& r) const
{
    if (r.function != 0)
        return L"      " + velkor::aggregate::display_name(r.function);
    // Codes are joined by single spaces: with codes A and B ticked, field POP reads "POP : [A B]";
    // with none ticked it reads "POP".
    std::wstring codes;
    for (const row& other : rows_) {
        if (other.field_index == r.field_index && other.function != 0 && other.checked)
            codes += (codes.empty() ? L"" : L" ") + velkor::aggregate::short_code(other.function);
    }
    return codes.empty() ? r.field_name : r.field_name + L" : [" + codes + L"]";
}

void CACW_AggregateFunsPage::show_rows()
{
    // Adding an item notifies before its box is set. Without the flag, list_changed could find a
    // ticked row's box still empty, take that for an untick and erase the row's output name.
    ui::scoped_value filling(filling_, true);
    window()->reset_items(res::aggregate_funs_page::function_list);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const int index = window()->add_item(res::aggregate_funs_page::function_list, row_label(rows_[i]),
                                             static_cast<std::intptr_t>(i));
        window()->set_subitem_text(res::aggregate_funs_page::function_list, index, 1, rows_[i].output_name);
        window()->set_item_check(res::aggregate_funs_page::function_list, index,
                                 rows_[i].checked ? BST_CHECKED : BST_UNCHECKED);
    }
    filling.restore();
    // list_changed returned early during the fill, so the name box is brought in line with the
    // current row here.
    current_row_changed();
}

// The argument may be any row of the field; the loop finds the heading row with the same field
// index. The item is replaced at its own position, so list and rows_ stay aligned.
void CACW_AggregateFunsPage::relabel_field_row(int field_row)
{
    const ui::scoped_value filling(filling_, true);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].field_index == rows_[static_cast<std::size_t>(field_row)].field_index && rows_[i].function == 0) {
            window()->delete_item(res::aggregate_funs_page::function_list, static_cast<int>(i));
            window()->insert_item(res::aggregate_funs_page::function_list, static_cast<int>(i), row_label(rows_[i]),
                                  static_cast<std::intptr_t>(i));
            window()->set_item_check(res::aggregate_funs_page::function_list, static_cast<int>(i), BST_UNCHECKED);
        }
    }
}

void CACW_AggregateFunsPage::set_function_checked(int row_index, bool checked)
{
    if (row_index < 0 || row_index >= static_cast<int>(rows_.size()))
        return;
    row& r = rows_[static_cast<std::size_t>(row_index)];
    // The notification this reset causes finds box and row both unticked, so list_changed does not
    // call back into this method.
    if (r.function == 0) {
        // Field rows carry no choice of their own.
        window()->set_item_check(res::aggregate_funs_page::function_list, row_index, BST_UNCHECKED);
        return;
    }
    r.checked = checked;
    // Ticking Sum for POP names the output "sum_POP". Unticking clears the name, so a name typed
    // by hand is lost when the function is ticked again.
    r.output_name = checked ? velkor::aggregate::default_output_name(r.function, r.field_name) : std::wstring();
    ui::scoped_value filling(filling_, true);
    // Written even though a click has already set it, because callers can also use this public
    // method without a click.
    window()->set_item_check(res::aggregate_funs_page::function_list, row_index, checked ? BST_CHECKED : BST_UNCHECKED);
    window()->set_subitem_text(res::aggregate_funs_page::function_list, row_index, 1, r.output_name);
    filling.restore();
    relabel_field_row(row_index);
    // The current row is still the same, so current_row_changed would return early; the name box
    // has to be updated here.
    if (edited_row_ == row_index) {
        SetDlgItemText(res::aggregate_funs_page::output_name_edit, r.output_name);
        window()->set_read_only(res::aggregate_funs_page::output_name_edit, !checked);
    }
}

void CACW_AggregateFunsPage::list_changed(int row_index)
{
    if (filling_)
        return;
    // LVN_ITEMCHANGED also reports selection and focus changes. Comparing the box with the stored
    // tick separates a real tick from those.
    if (row_index >= 0 && row_index < static_cast<int>(rows_.size())) {
        const bool checked = window()->item_check(res::aggregate_funs_page::function_list, row_index) == BST_CHECKED;
        if (checked != rows_[static_cast<std::size_t>(row_index)].checked)
            set_function_checked(row_index, checked);
    }
    current_row_changed();
}

void CACW_AggregateFunsPage::current_row_changed()
{
    const int current = window()->current_index(res::aggregate_funs_page::function_list);
    // Several notifications can arrive for one row; returning here keeps them from overwriting a
    // name that is being typed.
    if (current == edited_row_)
        return;
    edited_row_ = current;
    const bool editable =
        current >= 0 && current < static_cast<int>(rows_.size()) && rows_[static_cast<std::size_t>(current)].checked;
    SetDlgItemText(res::aggregate_funs_page::output_name_edit,
                   editable ? rows_[static_cast<std::size_t>(current)].output_name : std::wstring());
    window()->set_read_only(res::aggregate_funs_page::output_name_edit, !editable);
}

// Runs on loss of focus and again from on_next. An unticked row has no output name, so nothing is
// stored for it.
void CACW_AggregateFunsPage::commit_output_name()
{
    if (edited_row_ < 0 || edited_row_ >= static_cast<int>(rows_.size()))
        return;
    row& r = rows_[static_cast<std::size_t>(edited_row_)];
    if (!r.checked)
        return;
    const std::wstring name = utils::trim(GetDlgItemText(res::aggregate_funs_page::output_name_edit), L" \t");
    if (utils::is_valid_field_name(name)) {
        r.output_name = name;
        ui::scoped_value filling(filling_, true);
        window()->set_subitem_text(res::aggregate_funs_page::function_list, edited_row_, 1, name);
        filling.restore();
    } else {
        velkor::message_box(velkor::format_string_1(res::str::name_not_allowed, name), MB_ICONHAND);
    }
    // Serves both outcomes: an accepted name reappears without its outer blanks, a refused one
    // gives way to the last accepted name.
    SetDlgItemText(res::aggregate_funs_page::output_name_edit, r.output_name);
}

void CACW_AggregateFunsPage::geometry_changed()
{
    const int current = window()->current_index(res::aggregate_funs_page::geometry_combo);
    wizard_.geometry_choice =
        current < 0 ? CB_ERR : static_cast<int>(window()->item_data(res::aggregate_funs_page::geometry_combo, current));
    // The choice is stored first, then the box is refilled and marked valid. Bad text typed
    // earlier would otherwise still block on_next after the box is hidden.
    SetDlgItemText(res::aggregate_funs_page::buffer_edit, utils::to_wstring(buffer_size()));
    buffer_valid_ = true;
    window()->set_text_colour(res::aggregate_funs_page::buffer_label, 0);
    // Hull choices 2 and 3 show the distance, 4 and 5 the input order box, and 0 and 1 neither.
    const bool hull = wizard_.geometry_choice == 2 || wizard_.geometry_choice == 3;
    const bool line_or_area = wizard_.geometry_choice == 4 || wizard_.geometry_choice == 5;
    for (int id : {res::aggregate_funs_page::buffer_label, res::aggregate_funs_page::buffer_edit}) {
        EnableDlgItem(id, hull);
        window()->show_item(id, hull);
    }
    EnableDlgItem(res::aggregate_funs_page::input_order_box, line_or_area);
    window()->show_item(res::aggregate_funs_page::input_order_box, line_or_area);
}

void CACW_AggregateFunsPage::buffer_changed()
{
    buffer_valid_ = false;
    const std::wstring text = utils::trim(GetDlgItemText(res::aggregate_funs_page::buffer_edit), L" \t");
    if (!text.empty()) {
        wchar_t* end = nullptr;
        const double value = std::wcstod(text.c_str(), &end);
        // wcstod stops at the first character it cannot use, so the whole text must be consumed.
        // "12.5" passes; "12.5m" stops at the m, turns the label red and leaves the last good
        // distance in the wizard.
        if (end == text.c_str() + text.size()) {
            wizard_.buffer_size = value;
            buffer_valid_ = true;
        }
    }
    window()->set_text_colour(res::aggregate_funs_page::buffer_label, buffer_valid_ ? 0 : red);
}

bool CACW_AggregateFunsPage::on_next()
{
    // Takes in a name still waiting in the edit box before the rows are copied.
    commit_output_name();
    // Cleared and refilled at each attempt, so a second try after a bad distance does not
    // duplicate entries.
    wizard_.aggregates.clear();
    for (const row& r : rows_) {
        if (r.function != 0 && r.checked)
            wizard_.aggregates.push_back({r.function, r.field_index, r.output_name});
    }
    wizard_.use_input_order = IsDlgButtonChecked(res::aggregate_funs_page::input_order_box) == BST_CHECKED;
    // Choice 0 is None, which makes the output a table; the storage page reads its kind from this
    // flag.
    wizard_.output_is_feature_class = wizard_.geometry_choice != 0;
    if (!buffer_valid_) {
        velkor::message_box(velkor::load_string(res::str::incorrect_buffer_size), MB_ICONHAND);
        return false;
    }
    return true;
}

/*
 * Lets the user sort the input's fields into an available and a selected list, then creates the
 * output on OK. Each list item carries an index into field_entries_, which holds the field's
 * position in the input, so an item can move between the lists without losing its field. A new
 * input empties and refills the lists; on OK the order of the selected list becomes key_fields,
 * the index field name is checked, and the output is built from the validated fields.
 */
#include "dialogs/find_duplicates_dlg.h"

#include <algorithm>

#include "core/exception.h"
#include "core/resource_text.h"
#include "dialogs/handler_failure.h"
#include "platform/carto/itable_layer.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace {

// Text of nothing but blanks gives an empty string, which ok_steps treats as no name at all.
std::wstring trimmed(const std::wstring& text)
{
    const auto first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

}  // namespace

CFindDuplicatesDlg::CFindDuplicatesDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                       const utils::filter_pred<ILayerPtr>* layer_filter,
                                       const utils::filter_pred<IStandaloneTablePtr>* table_filter)
    : table_tool_dlg_base(resource_id, parent, document_, layer_filter, table_filter)
{
    help_id = IDD;
    on_command(res::find_duplicates_dlg::add, BN_CLICKED, [this] { move_to_selected(); });
    on_command(res::find_duplicates_dlg::available, LBN_DBLCLK, [this] { move_to_selected(); });
    on_command(res::find_duplicates_dlg::remove, BN_CLICKED, [this] { move_to_available(); });
    on_command(res::find_duplicates_dlg::selected, LBN_DBLCLK, [this] { move_to_available(); });
}

bool CFindDuplicatesDlg::OnInitDialog()
{
    table_tool_dlg_base::OnInitDialog();
    available_.SubclassDlgItem(res::find_duplicates_dlg::available, *this);
    selected_.SubclassDlgItem(res::find_duplicates_dlg::selected, *this);
    on_input_changed();
    return true;
}

void CFindDuplicatesDlg::on_input_changed()
{
    // A call that comes before OnInitDialog has attached the lists does nothing; OnInitDialog
    // makes its own call once they are attached.
    if (!available_.IsWindow())
        return;
    available_.ResetContent();
    selected_.ResetContent();
    field_entries_.clear();
    IUnknownPtr input = input_layer() ? IUnknownPtr(input_layer()) : IUnknownPtr(input_standalone_table());
    if (ITableFieldsPtr fields{input}) {
        for (long i = 0; i < fields->FieldCount(); ++i) {
            IFieldPtr field = fields->Field(i);
            // Types numbered after geometry, such as blob and raster, are not offered. List data
            // and field positions can therefore differ: with fields 0, 1 and 2 where 1 is a blob,
            // field_entries_ is {0, 2} and field 2 carries data 1.
            if (field->Type() > esriFieldTypeGeometry)
                continue;
            const int item = available_.AddString(field->AliasName());
            available_.SetItemData(item, static_cast<std::intptr_t>(field_entries_.size()));
            field_entries_.push_back(static_cast<std::int32_t>(i));
        }
    }
    rebuild_key_fields();
    SetDlgItemText(res::find_duplicates_dlg::index_name, index_field_name);
}

void CFindDuplicatesDlg::move_to_selected()
{
    std::vector<int> chosen = available_.GetSelItems();
    std::sort(chosen.begin(), chosen.end());
    if (chosen.empty())
        return;
    // From the bottom up, so a deletion does not shift the rows still to be handled. Inserting
    // each at row 0 also keeps their order: for rows 1 and 3, 3 goes in first and 1 then lands
    // above it.
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        const std::intptr_t data = available_.GetItemData(*it);
        const std::wstring text = available_.GetLBText(*it);
        selected_.SetItemData(selected_.InsertString(0, text), data);
        available_.DeleteString(*it);
    }
    // The moved items now fill the top rows, so exactly those are left highlighted.
    for (int i = 0; i < selected_.GetCount(); ++i)
        selected_.SetSel(i, i < static_cast<int>(chosen.size()));
}

void CFindDuplicatesDlg::move_to_available()
{
    std::vector<int> chosen = selected_.GetSelItems();
    std::sort(chosen.begin(), chosen.end());
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        const std::intptr_t data = selected_.GetItemData(*it);
        available_.SetItemData(available_.AddString(selected_.GetLBText(*it)), data);
        selected_.DeleteString(*it);
    }
}

void CFindDuplicatesDlg::rebuild_key_fields()
{
    key_fields.clear();
    // Row order is key order; item data is looked up in field_entries_ to get back the input
    // position.
    for (int i = 0; i < selected_.GetCount(); ++i)
        key_fields.push_back(field_entries_.at(static_cast<std::size_t>(selected_.GetItemData(i))));
}

void CFindDuplicatesDlg::OnOK()
{
    run_ok([this] { ok_steps(); });
}

void CFindDuplicatesDlg::ok_steps()
{
    // Read from the list only now, because the move handlers do not touch key_fields.
    rebuild_key_fields();
    read_id_field_name();
    const std::wstring index_name = trimmed(GetDlgItemText(res::find_duplicates_dlg::index_name));
    if (index_name.empty())
        throw velkor::exception(velkor::load_string(res::str::index_field_name_is_not_specified));
    index_field_name = index_name;
    if (key_fields.empty())
        throw velkor::exception(velkor::load_string(res::str::please_select_some_fields_to_compare));
    check_output_path();
    IFieldsEditPtr fields = build_output_fields();

    const long clash = input_layer_or_table()->FindField(index_field_name);
    // FindField gives -1 when the input has no such field; otherwise the user must agree to the
    // clash, and a refusal leaves by exception before any output is created.
    if (clash >= 0 && !velkor::ask_yes_no(velkor::load_string(res::str::one_of_source_table_fields_has) + L"\n"))
        throw velkor::OperationCancelledException();
    const long index_position = put_new_field(fields.get(), new_integer_field(index_field_name).get(), clash);
    const long id_position = add_id_field_to(fields.get());
    IFieldsPtr validated =
        validate_names(fields.get(), {{id_position, &id_field_name}, {index_position, &index_field_name}});
    create_output(validated.get());
}

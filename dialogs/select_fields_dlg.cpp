/*
 * Fills a list with the fields a filter accepts, starts with all of them selected, and on OK
 * copies the chosen ones to result_. The constructor gathers candidates_ and OnInitDialog adds
 * them to the list in the same order, so a list index is also an index into candidates_. Sorting
 * or filtering the list on its own would break that link.
 */
#include "core_ui/message_box.h"
#include "dialogs/select_fields_dlg.h"

#include "core/resource_text.h"
#include "dialogs/field_definition_rules.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace {

}  // namespace

bool ImportableField::operator()(const IFieldPtr& field) const
{
    if (!field)
        return false;
    switch (field->Type()) {
    case esriFieldTypeSmallInteger:
    case esriFieldTypeInteger:
    case esriFieldTypeSingle:
    case esriFieldTypeDouble:
    case esriFieldTypeString:
    case esriFieldTypeDate: return true;
    case esriFieldTypeGeometry: return allow_geometry_;
    case esriFieldTypeBlob: return allow_blob_;
    // Other types, such as object ids, are turned down whatever the two flags say.
    default: return false;
    }
}

SelectFieldsDlg::SelectFieldsDlg(unsigned resource_id, CDialog* parent, IFields* fields,
                                 const utils::filter_pred<IFieldPtr>* filter)
    : dialog_base(resource_id, parent)
{
    help_id = res::select_fields_dlg::IDD;
    // A null field set leaves candidates_ empty, and OnOK then answers with the "nothing to
    // import" message.
    for (long i = 0; fields && i < fields->FieldCount(); ++i) {
        IFieldPtr field = fields->Field(i);
        if (utils::filter_accepts(filter, field))
            candidates_.push_back(field);
    }
    on_command(res::select_fields_dlg::select_all_button, BN_CLICKED, [this] { select_all(true); });
    on_command(res::select_fields_dlg::clear_all_button, BN_CLICKED, [this] { select_all(false); });
    on_command(res::select_fields_dlg::field_list, LBN_SELCHANGE, [this] { update_ok(); });
}

bool SelectFieldsDlg::OnInitDialog()
{
    dialog_base::OnInitDialog();
    for (const IFieldPtr& field : candidates_)
        window()->add_item(res::select_fields_dlg::field_list,
                           field->Name() + L"  [" + velkor::field_rules::type_name(field->Type()) + L"]");
    select_all(true);
    return true;
}

void SelectFieldsDlg::select_all(bool selected)
{
    for (int i = 0; i < window()->item_count(res::select_fields_dlg::field_list); ++i)
        window()->set_item_selected(res::select_fields_dlg::field_list, i, selected);
    // OK is refreshed directly, without relying on the list to report a selection made from code.
    update_ok();
}

void SelectFieldsDlg::update_ok()
{
    EnableDlgItem(IDOK, !window()->selected_indexes(res::select_fields_dlg::field_list).empty());
}

void SelectFieldsDlg::OnOK()
{
    // An empty list gets its own message, apart from a list in which nothing is selected. Both
    // cases leave the dialog open and result_ untouched.
    if (window()->item_count(res::select_fields_dlg::field_list) == 0) {
        velkor::message_box(velkor::load_string(res::str::nothing_to_import), MB_ICONHAND);
        return;
    }
    const std::vector<int> chosen = window()->selected_indexes(res::select_fields_dlg::field_list);
    if (chosen.empty()) {
        velkor::message_box(velkor::load_string(res::str::nothing_selected), MB_ICONHAND);
        return;
    }
    result_.clear();
    for (int index : chosen) {
        if (index >= 0 && index < static_cast<int>(candidates_.size()))
            result_.push_back(candidates_[static_cast<std::size_t>(index)]);
    }
    EndDialog(IDOK);
}

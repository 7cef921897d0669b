/*
 * Lets the user edit a layer's callout pattern as text. The pattern comes in through `text`, lives
 * in the edit control while the dialog is open, and is written back only by OnOK. The buttons
 * insert field names or placeholders at the selection, replace the pattern with the default, or
 * try it out in a temporary HTML body.
 */
#include "callout/layer_pattern_dlg.h"

#include "callout/element_html.h"
#include "callout/layer_callout_settings.h"
#include "core_ui/message_box.h"
#include "core/resource_text.h"
#include "platform/carto/itable_layer.h"
#include "platform/ui/classes/shell_services.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

// Menu commands carry an index: 450 to 453 are the placeholders and 500 upwards the fields, so 503
// means field 3. The two ranges must not meet.
constexpr int first_placeholder_command = 450;
constexpr int first_field_command = 500;

struct Placeholder {
    unsigned label;
    const wchar_t* text;
};

// The order matters, as a command's offset from 450 is the index here. The menu loop and the range
// check below both count on four entries.
const Placeholder placeholders[] = {
    {res::str::placeholder_layer_name, L"%%LAYERNAME%%"},
    {res::str::placeholder_feature_name, L"%%FEATURENAME%%"},
    {res::str::placeholder_x, L"%%X%%"},
    {res::str::placeholder_y, L"%%Y%%"},
};

}  // namespace

CLayerPatternDlg::CLayerPatternDlg(unsigned resource_id, CDialog* parent) : dialog_base(resource_id, parent)
{
    help_id = IDD;
}

bool CLayerPatternDlg::OnInitDialog()
{
    dialog_base::OnInitDialog();
    pattern_edit_.SubclassDlgItem(res::layer_pattern_dlg::pattern_edit, *this);
    SetDlgItemText(res::layer_pattern_dlg::pattern_edit, text);
    return true;
}

void CLayerPatternDlg::OnOK()
{
    text = GetDlgItemText(res::layer_pattern_dlg::pattern_edit);
    dialog_base::OnOK();
}

bool CLayerPatternDlg::OnCommand(int id, int code)
{
    // Code 0 is a button's click; other notifications go straight to the base class.
    if (code == 0) {
        switch (id) {
        case res::layer_pattern_dlg::add_field_name: insert_from_menu(false); return true;
        case res::layer_pattern_dlg::add_field_value: insert_from_menu(true); return true;
        case res::layer_pattern_dlg::create_default: create_default(); return true;
        case res::layer_pattern_dlg::validate: validate(); return true;
        case res::layer_pattern_dlg::help_button: show_help_topic(help_id); return true;
        default: break;
        }
    }
    return dialog_base::OnCommand(id, code);
}

void CLayerPatternDlg::insert_from_menu(bool values)
{
    if (!fields)
        return;
    std::vector<ui::menu_item> items;
    if (values) {
        for (int i = 0; i < 4; ++i)
            items.push_back(ui::command_item(first_placeholder_command + i, load_string(placeholders[i].label)));
        items.push_back({});
    }
    ILayerFieldsPtr layer_fields{layer};
    for (long i = 0; i < fields->FieldCount(); ++i) {
        IFieldPtr field = fields->Field(i);
        if (!is_callout_field_type(field->Type()))
            continue;
        // The layer's own field list may be absent or shorter than the table's, and then the
        // field's name is shown instead of an alias.
        IFieldInfoPtr info = layer_fields && i < layer_fields->FieldCount() ? layer_fields->FieldInfo(i) : nullptr;
        const std::wstring alias = info ? info->Alias() : std::wstring();
        // The command keeps the field's index in the table, so skipped field types leave gaps but
        // the choice still finds the right field.
        ui::menu_item item =
            ui::command_item(first_field_command + static_cast<int>(i), alias.empty() ? field->Name() : alias);
        item.column_break = i > 0 && i % 50 == 0;
        items.push_back(std::move(item));
    }
    const int chosen = ui::track_popup_menu(items, -1, -1);
    std::wstring inserted;
    if (chosen >= first_placeholder_command && chosen < first_placeholder_command + 4)
        inserted = placeholders[chosen - first_placeholder_command].text;
    else if (chosen >= first_field_command && chosen - first_field_command < fields->FieldCount()) {
        // The menu may show an alias, but the field's real name is inserted. For a field POP that
        // is %%FIELD(POP)%% when values are wanted, and plain POP otherwise.
        const std::wstring name = fields->Field(chosen - first_field_command)->Name();
        inserted = values ? L"%%FIELD(" + name + L")%%" : name;
    }
    // A result outside both ranges leaves the edit control and its selection as they were.
    if (inserted.empty())
        return;
    pattern_edit_.ReplaceSel(inserted);
}

void CLayerPatternDlg::create_default()
{
    // A pattern of one character or none is replaced without asking.
    if (GetDlgItemText(res::layer_pattern_dlg::pattern_edit).size() > 1 &&
        message_box(load_string(res::str::pattern_default_question), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    SetDlgItemText(res::layer_pattern_dlg::pattern_edit, default_content);
}

void CLayerPatternDlg::validate()
{
    bool accepted = true;
    // The pattern is loaded as typed, with its placeholders not filled in. An exception counts as
    // a refusal, and an empty pattern is accepted without being loaded.
    try {
        const std::wstring pattern = GetDlgItemText(res::layer_pattern_dlg::pattern_edit);
        if (!pattern.empty()) {
            CElementHTMLite check;
            accepted = check.LoadHtml(pattern);
        }
    } catch (...) {
        accepted = false;
    }
    message_box(load_string(accepted ? res::str::pattern_verified : res::str::pattern_invalid),
                MB_OK | MB_ICONINFORMATION);
}

}  // namespace velkor

/*
 * Implements the common bases of dialogs and wizards. Each base looks up its template text by
 * resource id while it is being constructed and passes it to the window class beneath; a missing
 * template arrives there as an empty text. The map document bases add only the document pointer.
 */
#include "core_ui/dialog_framework.h"

#include "core_ui/help_pages.h"
#include "core/resource_source.h"
#include "platform/ui/classes/gui_entry.h"

namespace velkor {

std::string dialog_script(unsigned resource_id)
{
    const auto script = resource_source::current().find_dialog(resource_id);
    return script ? std::string(*script) : std::string();
}

bool show_context_help(const ui::help_request* request)
{
    if (request && request->context_id != 0)
        show_help_popup(request->context_id);
    // The request counts as handled even when no popup was shown.
    return true;
}

dialog_base::dialog_base(unsigned resource_id, CDialog* parent)
    : CDialog(resource_id, dialog_script(resource_id), parent)
{
}

dialog_base::dialog_base(unsigned resource_id, std::string script, CDialog* parent)
    : CDialog(resource_id, std::move(script), parent)
{
}

void dialog_base::enable_item(int control_id, bool enable)
{
    EnableDlgItem(control_id, enable);
}

std::wstring dialog_base::get_item_text(int control_id) const
{
    return GetDlgItemText(control_id);
}

std::wstring dialog_base::get_trimmed_item_text(int control_id) const
{
    const std::wstring text = get_item_text(control_id);
    const auto first = text.find_first_not_of(L"\t\r\n ");
    // A text of blanks only ends here, because the length below needs a first and a last
    // character. For " a b " these are at 1 and 3, so the length is 3 and the inner blank stays.
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L"\t\r\n ") - first + 1);
}

esri_dialog_base::esri_dialog_base(unsigned resource_id, CDialog* parent, IMxDocument* document_)
    : dialog_base(resource_id, parent), document(document_)
{
}

wizard_base::wizard_base(unsigned resource_id, CDialog* parent)
    : CWizardBaseDlg(resource_id, dialog_script(resource_id), parent)
{
    set_ids(9903, 9902, 9900);
}

esri_wizard_base::esri_wizard_base(unsigned resource_id, CDialog* parent, IMxDocument* document_)
    : wizard_base(resource_id, parent), document(document_)
{
}

}  // namespace velkor

/*
 * Lets the user enter a hyperlink as either a document path or a URL. link_type (0 document, 1
 * URL) decides which controls are enabled and which edit box OK reads into link.
 */
#include "dialogs/add_hyperlink_dlg.h"

#include "core/resource_text.h"
#include "platform/ui/classes/shell_services.h"

namespace {

constexpr int document_radio_id = 15851;
constexpr int document_edit_id = 15852;
constexpr int browse_id = 15853;
constexpr int url_radio_id = 15854;
constexpr int url_edit_id = 15855;

// A cancelled file dialog gives no value, so the caller leaves the typed path as it is.
std::optional<std::wstring> browse_for_document(const std::wstring& filter)
{
    std::wstring path;
    if (!ui::get_open_file_name(filter, path))
        return std::nullopt;
    return path;
}

}  // namespace

AddHyperlinkDlg::AddHyperlinkDlg(unsigned resource_id, CDialog* parent) : dialog_base(resource_id, parent), choose_document(browse_for_document)
{
    on_command(document_radio_id, BN_CLICKED, [this] { set_link_type(0); });
    on_command(url_radio_id, BN_CLICKED, [this] { set_link_type(1); });
    on_command(browse_id, BN_CLICKED, [this] {
        if (const std::optional<std::wstring> path = choose_document(velkor::load_string(15260) + L"(*.*)|*.*|"))
            SetDlgItemText(document_edit_id, *path);
    });
}

bool AddHyperlinkDlg::OnInitDialog()
{
    dialog_base::OnInitDialog();
    window()->set_item_icon(browse_id, 10005);
    CheckDlgButton(link_type == 1 ? url_radio_id : document_radio_id, BST_CHECKED);
    // Checking a radio button by code sends no click, so the enabled states are set here.
    set_link_type(link_type);
    return true;
}

void AddHyperlinkDlg::set_link_type(int type)
{
    link_type = type;
    EnableDlgItem(document_edit_id, type == 0);
    EnableDlgItem(browse_id, type == 0);
    EnableDlgItem(url_edit_id, type == 1);
}

void AddHyperlinkDlg::OnOK()
{
    // Text left in the other box is ignored. An empty box gives an empty link.
    link = get_trimmed_item_text(link_type == 1 ? url_edit_id : document_edit_id);
    EndDialog(IDOK);
}

/*
 * Lets the user enter a link to a document or a URL and hands it back in link_type and link. The
 * two radio buttons go through set_link_type, which keeps the stored type and the enabled controls
 * in step, and OnOK reads the edit box that belongs to that type. A caller can set link_type
 * before the dialog opens to choose the starting side.
 */
#include "identify/add_hyperlink_dlg.h"

#include "core/resource_text.h"
#include "platform/ui/classes/shell_services.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace {

std::optional<std::wstring> browse_for_document(const std::wstring& filter)
{
    std::wstring path;
    if (!ui::get_open_file_name(filter, path))
        return std::nullopt;
    return path;
}

}  // namespace

AddHyperlinkDlg::AddHyperlinkDlg(unsigned resource_id, CDialog* parent)
    : dialog_base(resource_id, parent), choose_document(browse_for_document)
{
    on_command(res::add_hyperlink_dlg::document_radio, BN_CLICKED, [this] { set_link_type(0); });
    on_command(res::add_hyperlink_dlg::url_radio, BN_CLICKED, [this] { set_link_type(1); });
    // choose_document is looked up at the click, so a function put in its place after construction
    // is the one used. An empty result leaves the typed text alone.
    on_command(res::add_hyperlink_dlg::browse, BN_CLICKED, [this] {
        if (const std::optional<std::wstring> path =
                choose_document(velkor::load_string(res::str::all_files) + L"(*.*)|*.*|"))
            SetDlgItemText(res::add_hyperlink_dlg::document_edit, *path);
    });
}

bool AddHyperlinkDlg::OnInitDialog()
{
    dialog_base::OnInitDialog();
    window()->set_item_icon(res::add_hyperlink_dlg::browse, res::icon::open_file);
    CheckDlgButton(link_type == 1 ? res::add_hyperlink_dlg::url_radio : res::add_hyperlink_dlg::document_radio,
                   BST_CHECKED);
    // Checking a button from code sends no BN_CLICKED in Win32, so the controls are enabled here
    // by hand.
    set_link_type(link_type);
    return true;
}

// Takes 0 or 1; another value would leave all three controls disabled.
void AddHyperlinkDlg::set_link_type(int type)
{
    link_type = type;
    EnableDlgItem(res::add_hyperlink_dlg::document_edit, type == 0);
    EnableDlgItem(res::add_hyperlink_dlg::browse, type == 0);
    EnableDlgItem(res::add_hyperlink_dlg::url_edit, type == 1);
}

// The link is only stored here; whatever opens it later checks it (the
// document must exist, a URL must be http or https), so OK takes any text.
void AddHyperlinkDlg::OnOK()
{
    // Only the box of the chosen type is read, and text left in the other is dropped. link is
    // written here alone, while link_type follows each click at once.
    link = get_trimmed_item_text(link_type == 1 ? res::add_hyperlink_dlg::url_edit
                                                : res::add_hyperlink_dlg::document_edit);
    EndDialog(IDOK);
}

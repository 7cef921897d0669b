/*
 * Edits the document and web links that the layer keeps for one row, matched by the row's object
 * id. Opening the dialog copies the matching links into slots and gives each list row its slot
 * number as item data. Handlers go from the selected row through that number to the link, change
 * the link or the layer's container directly, and note that something changed. Slot numbers must
 * therefore stay valid while the dialog is open, whatever is removed or added.
 */
#include "identify/hyperlink_manager_dlg.h"

#include <algorithm>

#include "core/resource_text.h"
#include "identify/add_hyperlink_dlg.h"
#include "identify/hyperlink_jump.h"
#include "platform/ui/window_messages.h"
#include "res/string_ids.h"

namespace {

namespace ids = res::hyperlink_manager_dlg;

constexpr int link_column_width = 600;

// Only documents and web addresses are the dialog's; other kinds stay untouched.
bool is_listed_kind(int type)
{
    return type == carto::hyperlink_document || type == carto::hyperlink_url;
}

}  // namespace

HyperlinkManagerDlg::HyperlinkManagerDlg(unsigned resource_id, CDialog* parent, IRow* row, ILayer* layer)
    : dialog_base(resource_id, parent), row_(row), layer_(layer)
{
    // One notice serves edited labels and moved selections alike, so both handlers run; the first
    // writes nothing when the text is still the link's own.
    on_notify(ids::link_list, LVN_ITEMCHANGED, [this](std::intptr_t row_index) {
        on_label_edited(static_cast<int>(row_index));
        on_pick();
    });
    on_notify(ids::link_list, NM_CLICK, [this](std::intptr_t) { on_pick(); });
    on_notify(ids::link_list, NM_DBLCLK, [this](std::intptr_t) {
        if (selected_link())
            jump();
    });
    on_command(ids::url_radio, BN_CLICKED, [this] { set_link_type(carto::hyperlink_url); });
    on_command(ids::document_radio, BN_CLICKED, [this] { set_link_type(carto::hyperlink_document); });
    on_command(ids::jump_button, BN_CLICKED, [this] { jump(); });
    on_command(ids::remove_button, BN_CLICKED, [this] { remove(); });
    on_command(ids::remove_all_button, BN_CLICKED, [this] { remove_all(); });
    on_command(ids::add_button, BN_CLICKED, [this] { add_new(); });
}

// Converted from the layer on each call and used unchecked by the callers, which is why the
// constructor requires a layer that keeps hyperlinks.
IHyperlinkContainerPtr HyperlinkManagerDlg::container() const
{
    return IHyperlinkContainerPtr(layer_);
}

bool HyperlinkManagerDlg::OnInitDialog()
{
    dialog_base::OnInitDialog();
    const long long oid = row_->OID();
    const IHyperlinkContainerPtr links = container();
    // The container holds the links of all the layer's features, so both kind and object id are
    // tested.
    for (long i = 0; i < links->HyperlinkCount(); ++i)
        if (const IHyperlinkPtr link = links->Hyperlink(i);
            is_listed_kind(link->LinkType()) && link->FeatureId() == oid)
            links_.push_back(link);
    SetDlgItemText(ids::layer_edit, layer_->Name());
    SetDlgItemText(ids::feature_edit, feature_label);
    window()->insert_column(ids::link_list, 0, velkor::load_string(res::str::hyperlink_link_name), link_column_width);
    for (std::size_t slot = 0; slot < links_.size(); ++slot)
        window()->add_item(ids::link_list, links_[slot]->Link(), static_cast<std::intptr_t>(slot));
    update_controls();
    return true;
}

IHyperlinkPtr HyperlinkManagerDlg::selected_link() const
{
    // Null covers no selection, a row no longer in the list and a slot emptied by a removal, so
    // callers need only test the result.
    if (selected_ < 0 || selected_ >= window()->item_count(ids::link_list))
        return nullptr;
    const auto slot = static_cast<std::size_t>(window()->item_data(ids::link_list, selected_));
    return slot < links_.size() ? links_[slot] : nullptr;
}

void HyperlinkManagerDlg::update_controls()
{
    enable_item(ids::remove_all_button, !links_.empty());
    const IHyperlinkPtr link = selected_link();
    enable_item(ids::jump_button, link != nullptr);
    enable_item(ids::remove_button, link != nullptr);
    // Any kind other than a document counts as a web address; without a link both buttons are
    // cleared.
    const bool url = link && link->LinkType() != carto::hyperlink_document;
    CheckDlgButton(ids::url_radio, link && url ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(ids::document_radio, link && !url ? BST_CHECKED : BST_UNCHECKED);
}

void HyperlinkManagerDlg::on_pick()
{
    const std::vector<int> picked = window()->selected_indexes(ids::link_list);
    // Only the first selected row counts; -1 stands for none.
    selected_ = picked.empty() ? -1 : picked.front();
    update_controls();
}

void HyperlinkManagerDlg::on_label_edited(int row)
{
    if (row < 0 || row >= window()->item_count(ids::link_list))
        return;
    const auto slot = static_cast<std::size_t>(window()->item_data(ids::link_list, row));
    if (slot >= links_.size() || !links_[slot])
        return;
    const std::wstring text = window()->item_string(ids::link_list, row);
    // Comparing first keeps a mere change of selection from marking the dialog as changed.
    if (text != links_[slot]->Link()) {
        links_[slot]->put_Link(text);
        changed_ = true;
    }
}

void HyperlinkManagerDlg::set_link_type(int type)
{
    if (const IHyperlinkPtr link = selected_link(); link && link->LinkType() != type) {
        link->put_LinkType(type);
        changed_ = true;
    }
}

void HyperlinkManagerDlg::jump()
{
    // A refused link is reported by the jump itself.
    if (const IHyperlinkPtr link = selected_link())
        velkor::jump_to_hyperlink(link->Link());
}

void HyperlinkManagerDlg::remove()
{
    const IHyperlinkPtr link = selected_link();
    if (!link)
        return;
    const IHyperlinkContainerPtr links = container();
    // The link is looked up by identity because its index in the container is not its slot: links
    // of other features and kinds lie between.
    for (long i = links->HyperlinkCount() - 1; i >= 0; --i) {
        if (links->Hyperlink(i) != link)
            continue;
        // Read before the list row is deleted, since the slot number is stored with that row.
        const auto slot = static_cast<std::size_t>(window()->item_data(ids::link_list, selected_));
        window()->delete_item(ids::link_list, selected_);
        // Emptied, not erased: with slots 0, 1, 2 and slot 1 removed, the last row still says 2,
        // which would lie past the end of a shortened vector.
        links_[slot] = nullptr;
        selected_ = -1;
        links->RemoveHyperlink(i);
        changed_ = true;
        break;
    }
    update_controls();
}

void HyperlinkManagerDlg::remove_all()
{
    const long long oid = row_->OID();
    const IHyperlinkContainerPtr links = container();
    // Runs backwards because a removal moves the later links down by one, and a forward walk would
    // skip the next link.
    for (long i = links->HyperlinkCount() - 1; i >= 0; --i)
        if (const IHyperlinkPtr link = links->Hyperlink(i);
            is_listed_kind(link->LinkType()) && link->FeatureId() == oid) {
            links->RemoveHyperlink(i);
            changed_ = true;
        }
    links_.clear();
    selected_ = -1;
    window()->reset_items(ids::link_list);
    update_controls();
}

void HyperlinkManagerDlg::add_new()
{
    velkor::dialog_of<AddHyperlinkDlg> dialog(this);
    if (dialog.DoModal() != IDOK || dialog.link.empty())
        return;
    const IHyperlinkPtr link = carto::make_hyperlink(row_->OID(), dialog.link_type, dialog.link);
    container()->AddHyperlink(link);
    changed_ = true;
    // The first emptied slot is used again: slots a, null, c give 1. Without one, find returns the
    // end, the slot equals the size and the link is appended.
    auto slot = static_cast<std::size_t>(std::find(links_.begin(), links_.end(), nullptr) - links_.begin());
    if (slot == links_.size())
        links_.push_back(link);
    else
        links_[slot] = link;
    window()->add_item(ids::link_list, link->Link(), static_cast<std::intptr_t>(slot));
}

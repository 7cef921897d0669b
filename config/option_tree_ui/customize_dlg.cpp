/*
 * Runs a modal dialog that edits the configurations held by a config_manager of its own. Choosing
 * an item in the component tree leads through the serial stored in that item to a configuration,
 * whose rows option_tree_editor then rebuilds in the option tree. Edits come back as item
 * notifications and are read into the configuration in shown_; OK and Apply hand the changes to
 * the manager together. The child widgets are reachable only between OnInitDialog and OnDestroy,
 * so a null pointer means there is nothing to update.
 */
#include "config/option_tree_ui/customize_dlg.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

#include "config/option_tree_ui/option_tree_editor.h"
#include "core_ui/message_box.h"
#include "core/resource_text.h"
#include "platform/ui/option_tree.h"
#include "platform/ui/splitter_control.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace velkor::config {
namespace {

constexpr int components_tree_id = res::customize_dialog::components;
constexpr int option_tree_id = 11502;
constexpr int splitter_id = res::customize_dialog::divider;
constexpr int apply_button_id = res::customize_dialog::apply_button;
constexpr int placeholder_id = res::customize_dialog::page_area;
// Tag of the root item. A click on the root is recognised by its missing parent, not by this
// value.
constexpr std::uintptr_t root_data = 1;

// Images of the component tree: closed group, open group, component shown.
enum component_image { closed_group = 0, open_group = 1, current_component = 2, no_image = -2 };

// Searches depth first and tests the item itself before its children; null when no item carries
// the tag.
QTreeWidgetItem* find_item(QTreeWidgetItem* item, std::uintptr_t data)
{
    if (item->data(0, Qt::UserRole).toULongLong() == data)
        return item;
    for (int i = 0; i < item->childCount(); ++i) {
        if (QTreeWidgetItem* found = find_item(item->child(i), data))
            return found;
    }
    return nullptr;
}

}  // namespace

CCustomizeDlg::CCustomizeDlg(unsigned resource_id, CDialog* parent)
    : CCustomizeDialogBase(resource_id, dialog_script(resource_id), parent),
      manager_(std::make_unique<config_manager>())
{
    // The settings are loaded before the window exists, so OnInitDialog only has to show them.
    manager_->load_all();
    on_command(IDOK, BN_CLICKED, [this] { OnBnClickedOk(); });
    on_command(apply_button_id, BN_CLICKED, [this] { OnBnClickedApply(); });
    on_notify(components_tree_id, TVN_SELCHANGED,
              [this](std::intptr_t item) { OnTvnSelchangedComponents(reinterpret_cast<QTreeWidgetItem*>(item)); });
}

// Defined here because the header only declares option_tree_editor, and destroying the unique_ptr
// needs the full type.
CCustomizeDlg::~CCustomizeDlg() = default;

unsigned CCustomizeDlg::help_topic() const
{
    return shown_ ? static_cast<unsigned>(shown_->help_id()) : 0;
}

bool CCustomizeDlg::OnInitDialog()
{
    CCustomizeDialogBase::OnInitDialog();
    auto* dialog = static_cast<QWidget*>(window()->native_widget());
    // A plain walk: when this library is loaded at run time, findChildren's
    // meta-object lookup crashed.
    for (QObject* child : dialog->children()) {
        if (child->property("ctrlId").toInt() == components_tree_id)
            components_ = dynamic_cast<QTreeWidget*>(child);
    }
    fill_components();
    // Widening moves the right edge of the tree, so it has to come before the rectangles below are
    // read; pane and splitter are placed from them.
    widen_for_component_names(*dialog);
    const ui::pixel_rect t = window()->item_rect(components_tree_id);
    const ui::pixel_rect c = window()->client_rect();
    const int tree_right = t.left + t.width;
    // The pane keeps the tree's left margin on its right side. With a tree at 10 that is 150 wide
    // in a client area of 600, tree_right is 160, the pane starts at 175 and is 415 wide, ending
    // at 590.
    const ui::pixel_rect pane{tree_right + 15, t.top, c.width - t.left - (tree_right + 15), t.height};
    window()->move_item(placeholder_id, pane);

    options_ = new ui::COptionTree(dialog);
    options_->Create(ui::OT_OPTIONS_SHOWINFOWINDOW | ui::OT_OPTIONS_SHADEROOTITEMS,
                     QRect(pane.left, pane.top, pane.width, pane.height), option_tree_id);
    options_->hide();
    // The editor keeps a reference to the option tree, so it is created after the tree and
    // released first in OnDestroy.
    editor_ = std::make_unique<option_tree_editor>(*options_, dialog);
    options_->SetNotify(true,
                        [this](int code, ui::COptionTreeItem* item) { return OnOptionTreeItemChanged(code, item); });
    // The tree was filled before the settings pane existed.
    if (components_)
        OnTvnSelchangedComponents(components_->currentItem());

    splitter_ = new ui::CSplitterControl(ui::CSplitterControl::orientation::vertical, dialog, splitter_id);
    splitter_->Create(QRect(tree_right + 5, t.top, 5, t.height));
    // For a tree 150 wide and a pane 415 wide the first two arguments are 120 and 332. The third
    // is the middle of the 5 pixel bar that starts at tree_right + 5.
    splitter_->SetRange(static_cast<int>(0.8 * t.width), static_cast<int>(0.8 * pane.width), tree_right + 7);
    splitter_->SetNotify([this](int code, int distance) {
        if (code == ui::SPN_MOVED)
            OnSplitterMoved(distance);
    });
    return true;
}

void CCustomizeDlg::widen_for_component_names(QWidget& dialog)
{
    if (!components_)
        return;
    const ui::pixel_rect t = window()->item_rect(components_tree_id);
    // The call goes through the base class because QTreeWidget inherits sizeHintForColumn as a
    // protected member. Frame and scroll bar are added so that neither covers the end of the
    // longest name.
    const int wanted = static_cast<QAbstractItemView*>(components_)->sizeHintForColumn(0) +
        2 * components_->frameWidth() + components_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int extra = wanted - t.width;
    if (extra <= 0)
        return;
    // The dialog grows by what the longest name lacks; the buttons on the
    // right keep their place at its edge.
    dialog.resize(dialog.width() + extra, dialog.height());
    window()->move_item(components_tree_id, {t.left, t.top, wanted, t.height});
    for (const int id : {IDOK, IDCANCEL, apply_button_id}) {
        ui::pixel_rect button = window()->item_rect(id);
        button.left += extra;
        window()->move_item(id, button);
    }
}

void CCustomizeDlg::OnDestroy()
{
    // The option tree goes with the window; the editor must not outlive it.
    if (options_)
        options_->SetNotify(false);
    editor_.reset();
    // The widgets belong to the window, so the pointers are only cleared, not deleted; a late call
    // then finds null and returns.
    options_ = nullptr;
    splitter_ = nullptr;
    components_ = nullptr;
    CCustomizeDialogBase::OnDestroy();
}

void CCustomizeDlg::fill_components()
{
    if (!components_)
        return;
    const QStyle* style = QApplication::style();
    components_->setIconSize(QSize(16, 16));
    auto* root =
        new QTreeWidgetItem(components_, QStringList(QString::fromStdWString(load_string(res::str::components_text))));
    root->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(root_data));
    for (const auto& component : manager_->components()) {
        // A component that is filtered out gets no item, but the manager still holds it.
        if (offered_ && !offered_(static_cast<unsigned>(component->help_id())))
            continue;
        auto* item = new QTreeWidgetItem(root, QStringList(QString::fromStdWString(component->display_name())));
        // The serial, not a pointer, ties the item to its configuration; OnTvnSelchangedComponents
        // and apply look it up again.
        item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(component->serial())));
        // The narrow pane cuts long names short.
        item->setToolTip(0, item->text(0));
    }
    root->setExpanded(true);
    root->setIcon(0, style->standardIcon(QStyle::SP_DirOpenIcon));
    components_->setCurrentItem(root);
}

void CCustomizeDlg::OnTvnSelchangedComponents(QTreeWidgetItem* item)
{
    // The root has no settings of its own and stands for its first component; with no component
    // offered, the placeholder is shown.
    if (item && !item->parent())
        item = item->childCount() > 0 ? item->child(0) : nullptr;
    ConfigBase* config = item ? manager_->find(static_cast<int>(item->data(0, Qt::UserRole).toULongLong())) : nullptr;
    show_configuration(config);
    refresh_images();
}

void CCustomizeDlg::show_configuration(ConfigBase* config)
{
    // The selection can change before the pane has been created, while the tree is being filled.
    if (!options_)
        return;
    if (!config) {
        options_->hide();
        window()->show_item(placeholder_id, true);
        shown_ = nullptr;
        return;
    }
    options_->setUpdatesEnabled(false);
    // shown_ still names the previous component during the rebuild. Notifications are off so that
    // filling the new rows cannot be read as edits of the old configuration.
    options_->SetNotify(false);
    options_->DeleteAllItems();
    // The editor's maps point to the rows just deleted, so they must be emptied before the new
    // rows are built.
    editor_->clear();
    config->build_option_tree(*editor_);
    options_->SetNotify(true,
                        [this](int code, ui::COptionTreeItem* item) { return OnOptionTreeItemChanged(code, item); });
    options_->setUpdatesEnabled(true);
    options_->show();
    window()->show_item(placeholder_id, false);
    // Set once the rows are complete, so that later notifications are read into the configuration
    // they belong to.
    shown_ = config;
    options_->AdjustColumnWidth();
}

void CCustomizeDlg::refresh_images()
{
    if (!components_)
        return;
    const QStyle* style = QApplication::style();
    const QIcon current = style->standardIcon(QStyle::SP_ArrowRight);
    for (int i = 0; i < components_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = components_->topLevelItem(i);
        const int group_image = group->isExpanded() ? open_group : closed_group;
        group->setIcon(
            0, style->standardIcon(group_image == open_group ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
        // The image number has a role of its own beside the tag, which must stay intact for the
        // lookups.
        group->setData(0, Qt::UserRole + 1, group_image);
        for (int j = 0; j < group->childCount(); ++j) {
            QTreeWidgetItem* child = group->child(j);
            // When the root is current its first child is marked, matching the component that
            // OnTvnSelchangedComponents shows for it.
            const bool marked = components_->currentItem() == child || (components_->currentItem() == group && j == 0);
            child->setIcon(0, marked ? current : QIcon());
            child->setData(0, Qt::UserRole + 1, marked ? current_component : no_image);
        }
    }
}

long CCustomizeDlg::OnOptionTreeItemChanged(int code, ui::COptionTreeItem* item)
{
    if (code != ui::OT_NOTIFY_ITEMCHANGED)
        return 0;
    if (!item)
        return 1;
    if (shown_)
        editor_->on_item_changed(*shown_, item);
    // A row that is still activated has its value read above, but Apply is enabled only by a
    // notification that finds it no longer activated.
    if (!item->IsActivated() && shown_ && shown_->is_modified())
        EnableDlgItem(apply_button_id, true);
    return 0;
}

void CCustomizeDlg::OnSplitterMoved(int distance)
{
    if (!components_ || !options_)
        return;
    ui::CSplitterControl::ChangeWidth(components_, distance, ui::CW_LEFTALIGN);
    ui::CSplitterControl::ChangeWidth(options_, -distance, ui::CW_RIGHTALIGN);
    ui::pixel_rect placeholder = window()->item_rect(placeholder_id);
    // Left edge and width change by opposite amounts, so the right edge stays put: 175 and 415
    // moved by 20 become 195 and 395, still ending at 590. The placeholder follows even while
    // hidden, ready for the next time no component is shown.
    placeholder.left += distance;
    placeholder.width -= distance;
    window()->move_item(placeholder_id, placeholder);
    if (ui::COptionTreeItem* focused = options_->GetFocusedItem(); focused && focused->IsWindow())
        focused->editor()->update();
}

bool CCustomizeDlg::apply()
{
    const auto failure = manager_->apply_changes();
    if (!failure)
        return true;
    // The failing component is selected before the message appears, so the user can see which
    // settings it is about. One that was not offered has no item; the selection then stays and
    // only the message is shown.
    if (components_) {
        for (int i = 0; i < components_->topLevelItemCount(); ++i) {
            if (QTreeWidgetItem* found =
                    find_item(components_->topLevelItem(i), static_cast<std::uintptr_t>(failure->config->serial()))) {
                components_->setCurrentItem(found);
                break;
            }
        }
    }
    message_box(failure->message, MB_ICONERROR);
    return false;
}

void CCustomizeDlg::OnBnClickedOk()
{
    // On failure the dialog stays open with the edits kept, so the value can be corrected.
    if (apply())
        EndDialog(IDOK);
}

void CCustomizeDlg::OnBnClickedApply()
{
    if (apply())
        EnableDlgItem(apply_button_id, false);
}

// C linkage keeps the exported name plain, so that it can be looked up when the library is loaded
// at run time.
extern "C" int velkor_run_customize_dialog(component_filter offered)
{
    dialog_impl<dialog<CCustomizeDlg, HtmlHelp_tag, HtmlHelp_tag>, res::customize_dialog::IDD> customize(
        static_cast<CDialog*>(nullptr));
    // The filter has to be set before DoModal, since the component tree is filled while the dialog
    // opens; null offers every component.
    customize.offer_only(offered);
    return customize.DoModal();
}

}  // namespace velkor::config

/*
 * Lets a veto, a notification and an image callback hook into Qt's tree signals. Each change of
 * the current item, by the user or through SelectItem, arrives in selection_moved, which asks the
 * veto, updates the images of both items and then tells the handler, or the parent window when no
 * handler is set. Images are stored on the items, not asked for while painting, so a callback
 * whose answer changes for other reasons needs RefreshImages.
 */
#include "platform/ui/tree_ctrl.h"

#include "platform/ui/control_registry.h"
#include "platform/ui/scoped_value.h"

#include <QHeaderView>

#include <algorithm>

namespace ui {

tree_ctrl::tree_ctrl(QWidget* parent, int ctrl_id) : QTreeWidget(parent)
{
    setProperty("ctrlId", ctrl_id);
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](item now, item before) { selection_moved(now, before); });
    connect(this, &QTreeWidget::itemExpanded, this, [this](item it) { apply_image(it); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](item it) { apply_image(it); });
}

tree_ctrl::item tree_ctrl::InsertItem(const std::wstring& text, item parent, item after)
{
    item created = nullptr;
    if (parent)
        created = after ? new QTreeWidgetItem(parent, after) : new QTreeWidgetItem(parent);
    else
        created = after ? new QTreeWidgetItem(this, after) : new QTreeWidgetItem(this);
    created->setText(0, QString::fromStdWString(text));
    // The image callback already runs here, before the caller can set data on the new item, so
    // GetItemData gives it 0. A callback that goes by the data needs RefreshImages afterwards.
    apply_image(created);
    return created;
}

void tree_ctrl::SetItemData(item it, std::uintptr_t data)
{
    it->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(data));
}

// 0 for a null item and also for one whose data was never set.
std::uintptr_t tree_ctrl::GetItemData(item it) const
{
    return it ? static_cast<std::uintptr_t>(it->data(0, Qt::UserRole).toULongLong()) : 0;
}

void tree_ctrl::SetItemBold(item it, bool bold)
{
    QFont font = it->font(0);
    font.setBold(bold);
    it->setFont(0, font);
}

bool tree_ctrl::IsItemBold(item it) const
{
    return it->font(0).bold();
}

std::wstring tree_ctrl::GetItemText(item it) const
{
    return it ? it->text(0).toStdWString() : std::wstring();
}

void tree_ctrl::SetItemText(item it, const std::wstring& text)
{
    it->setText(0, QString::fromStdWString(text));
}

// Qt deletes the children along with the item, so pointers kept to any of them dangle.
void tree_ctrl::DeleteItem(item it)
{
    delete it;
}

void tree_ctrl::SortChildren(item parent, const std::function<bool(item, item)>& less)
{
    std::vector<item> children;
    if (parent) {
        // Taking from the front keeps the present order, which stable_sort then preserves among
        // equal children.
        while (parent->childCount() > 0)
            children.push_back(parent->takeChild(0));
    } else {
        while (topLevelItemCount() > 0)
            children.push_back(takeTopLevelItem(0));
    }
    std::stable_sort(children.begin(), children.end(), less);
    for (item child : children) {
        if (parent)
            parent->addChild(child);
        else
            addTopLevelItem(child);
    }
}

bool tree_ctrl::SelectItem(item it)
{
    // selection_moved runs inside this call, so a refusal is already undone when the next line
    // compares.
    setCurrentItem(it);
    return currentItem() == it;
}

void tree_ctrl::SetImageList(const std::vector<QIcon>& images)
{
    images_ = images;
    RefreshImages();
}

void tree_ctrl::SetImageCallback(image_callback callback)
{
    images_callback_ = std::move(callback);
    RefreshImages();
}

void tree_ctrl::RefreshImages()
{
    // Holds bare pointers, so the callback must not delete items during the walk.
    std::vector<item> pending;
    for (int i = 0; i < topLevelItemCount(); ++i)
        pending.push_back(topLevelItem(i));
    while (!pending.empty()) {
        item it = pending.back();
        pending.pop_back();
        apply_image(it);
        for (int i = 0; i < it->childCount(); ++i)
            pending.push_back(it->child(i));
    }
}

void tree_ctrl::apply_image(item it)
{
    if (!it || !images_callback_)
        return;
    const int index = images_callback_(it, it == currentItem());
    // With three images, 0 to 2 pick one, while 3 or -2 clears the icon.
    it->setIcon(0, index >= 0 && static_cast<std::size_t>(index) < images_.size() ? images_[index] : QIcon());
}

void tree_ctrl::selection_moved(item now, item before)
{
    // Going back to the old item below raises the same signal again; without this flag the veto
    // would be asked about the way back too.
    if (reverting_)
        return;
    if (veto_ && !veto_(before, now)) {
        // Refused: the old item stays selected.
        const ui::scoped_value reverting(reverting_, true);
        setCurrentItem(before);
        return;
    }
    // The current item is already `now`, so `before` gets its unselected image.
    apply_image(before);
    apply_image(now);
    if (notify_)
        notify_(TVN_SELCHANGED_CODE, now);
    else
        notify_parent(*this, TVN_SELCHANGED_CODE, reinterpret_cast<std::intptr_t>(now));
}

}  // namespace ui

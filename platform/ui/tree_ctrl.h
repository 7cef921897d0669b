#pragma once
// A tree control with the hooks the windows need: a selection change can be
// vetoed before it happens, items can be bold, children are sorted by a
// compare function, and an item's image can be asked for when it is drawn.
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ui {

// Notification codes to the owner, with the newly selected item.
inline constexpr int TVN_SELCHANGED_CODE = -402;

class tree_ctrl : public QTreeWidget {
public:
    using item = QTreeWidgetItem*;
    // Asked before the selection moves from `from` to `to`: false refuses.
    using selection_veto = std::function<bool(item from, item to)>;
    // Image index for an item (drawn selected or not); −2 for none.
    using image_callback = std::function<int(item it, bool selected)>;
    using notify_handler = std::function<void(int code, item it)>;

    tree_ctrl(QWidget* parent, int ctrl_id);

    // A new item last under `parent` (the top level when null), or after
    // `after` when given.
    item InsertItem(const std::wstring& text, item parent = nullptr, item after = nullptr);
    void SetItemData(item it, std::uintptr_t data);
    std::uintptr_t GetItemData(item it) const;
    void SetItemBold(item it, bool bold);
    bool IsItemBold(item it) const;
    std::wstring GetItemText(item it) const;
    void SetItemText(item it, const std::wstring& text);
    void DeleteItem(item it);
    // Sorts the children of `parent` (the top level when null) by `less`.
    void SortChildren(item parent, const std::function<bool(item, item)>& less);
    // Selects `it` through the veto; false when the veto refused.
    bool SelectItem(item it);
    item GetSelectedItem() const { return currentItem(); }

    // The images items may show (16×16), and the callback that picks one.
    void SetImageList(const std::vector<QIcon>& images);
    void SetImageCallback(image_callback callback);
    void SetSelectionVeto(selection_veto veto) { veto_ = std::move(veto); }
    void SetNotify(notify_handler handler) { notify_ = std::move(handler); }
    // Asks the callback again for every item's image.
    void RefreshImages();

private:
    void apply_image(item it);
    void selection_moved(item now, item before);

    selection_veto veto_;
    image_callback images_callback_;
    notify_handler notify_;
    std::vector<QIcon> images_;
    bool reverting_ = false;
};

}  // namespace ui

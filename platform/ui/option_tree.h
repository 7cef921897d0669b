#pragma once
// The option tree: a two-column property list (label | editor) whose items
// are edit, parsed-numeric edit, check box, combo box, colour and button
// editors, under plain items that head groups. Each item keeps the control
// id it got when inserted; a committed change reaches the owner as one
// notification carrying the item.
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

class COptionTree;

// Notification codes sent to the owner with the item.
inline constexpr int OT_NOTIFY_ITEMCHANGED = -1105;
inline constexpr int OT_NOTIFY_CHECKCLICK = -1106;
inline constexpr int OT_NOTIFY_BUTTONCLICK = -1107;
// The colour pop-up tells its item that a colour was picked.
inline constexpr unsigned OT_WM_USER = 0x0400;
inline constexpr unsigned OT_COLOR_SELECTED = OT_WM_USER + 1004;

// Tree options.
inline constexpr unsigned OT_OPTIONS_SHOWINFOWINDOW = 0x00000001;
inline constexpr unsigned OT_OPTIONS_SHADEROOTITEMS = 0x00000010;
// Edit item options.
inline constexpr unsigned OT_EDIT_NUMERICAL = 0x1;
inline constexpr unsigned OT_EDIT_DECIMAL = 0x2;
inline constexpr unsigned OT_EDIT_NONNEGATIVE = 0x4;
inline constexpr unsigned OT_EDIT_MULTILINE = 0x40000;
// Check box options: show the check text beside the box.
inline constexpr unsigned OT_CHECKBOX_SHOWCHECK = 0x400;

// Colours as 0x00BBGGRR.
using COLORREF = std::uint32_t;

class COptionTreeItem {
public:
    COptionTreeItem();
    virtual ~COptionTreeItem();
    COptionTreeItem(const COptionTreeItem&) = delete;
    COptionTreeItem& operator=(const COptionTreeItem&) = delete;

    void SetLabelText(const std::wstring& text);
    std::wstring GetLabelText() const { return label_; }
    void SetInfoText(const std::wstring& text);
    std::wstring GetInfoText() const { return info_; }
    int GetCtrlID() const { return ctrl_id_; }
    // True while an edit of the item is under way (typed, not yet committed).
    bool IsActivated() const { return activated_; }
    void ReadOnly(bool read_only);
    bool IsReadOnly() const { return read_only_; }
    COLORREF GetRootBackgroundColor() const;
    void SetBackgroundColor(COLORREF color);
    void SetLabelBackgroundColor(COLORREF color);
    COLORREF GetBackgroundColor() const { return background_; }
    // Whether the item has an editor window (plain items have none).
    bool IsWindow() const { return editor_ != nullptr; }
    // The editor's text: the edit's text, the combo's current text.
    virtual std::wstring GetWindowText() const { return {}; }
    virtual void SetWindowText(const std::wstring&) {}
    // Called when a change is committed, before the owner is notified.
    virtual void OnCommit() {}

    COptionTreeItem* GetParent() const { return parent_; }
    const std::vector<COptionTreeItem*>& children() const { return children_; }
    COptionTree* tree() const { return tree_; }
    QWidget* editor() const { return editor_; }

protected:
    // Puts the editor into the item's row; the tree owns it from then on.
    bool attach_editor(QWidget* editor);
    // Commits a change: OnCommit, then the owner's notification(s).
    void commit(int extra_code = 0);
    void set_activated(bool activated) { activated_ = activated; }
    virtual void apply_read_only(bool) {}

private:
    friend class COptionTree;

    std::wstring label_;
    std::wstring info_;
    int ctrl_id_ = 0;
    bool activated_ = false;
    bool read_only_ = false;
    COLORREF background_ = 0xFFFFFF;
    COptionTree* tree_ = nullptr;
    COptionTreeItem* parent_ = nullptr;
    std::vector<COptionTreeItem*> children_;
    QTreeWidgetItem* row_ = nullptr;
    QWidget* editor_ = nullptr;
};

class COptionTreeItemEdit : public COptionTreeItem {
public:
    // Plain text; OT_EDIT_MULTILINE for several lines.
    bool CreateEditItem(unsigned options, unsigned style);
    // A number: OT_EDIT_NUMERICAL, with OT_EDIT_DECIMAL for decimals and
    // OT_EDIT_NONNEGATIVE to refuse a sign. Other characters cannot be typed;
    // a text that is not a number is put back to the last committed one.
    bool CreateParsedEditItem(unsigned options, unsigned style = 0);
    std::wstring GetWindowText() const override;
    void SetWindowText(const std::wstring& text) override;
    unsigned options() const { return options_; }

private:
    void finish_edit();
    void apply_read_only(bool read_only) override;
    bool valid(const QString& text) const;

    unsigned options_ = 0;
    bool parsed_ = false;
    std::wstring committed_;
};

// The check-box part of a check box item.
class COptionTreeCheckButton {
public:
    virtual ~COptionTreeCheckButton() = default;
    virtual void SetCheckText(const std::wstring& checked, const std::wstring& unchecked) = 0;
    virtual int GetCheck() const = 0;
    virtual void SetCheck(bool checked) = 0;
};

class COptionTreeItemCheckBox : public COptionTreeItem, public COptionTreeCheckButton {
public:
    bool CreateCheckBoxItem(bool checked, unsigned options);
    void SetCheckText(const std::wstring& checked, const std::wstring& unchecked) override;
    int GetCheck() const override;
    void SetCheck(bool checked) override;
    std::wstring GetWindowText() const override;

private:
    void show_text();
    void apply_read_only(bool read_only) override;

    std::wstring checked_text_ = L"Checked";
    std::wstring unchecked_text_ = L"UnChecked";
    bool show_check_text_ = false;
};

class COptionTreeItemComboBox : public COptionTreeItem {
public:
    bool CreateComboItem(unsigned style);
    // Combo box calls: the index of the new entry.
    int AddString(const std::wstring& text);
    void SetItemData(int index, std::uintptr_t data);
    std::uintptr_t GetItemData(int index) const;
    int GetCurSel() const;
    void SetCurSel(int index);
    int GetCount() const;
    std::wstring GetLBText(int index) const;
    std::wstring GetWindowText() const override;

private:
    void apply_read_only(bool read_only) override;
};

class COptionTreeItemColor : public COptionTreeItem {
public:
    bool CreateColorItem(unsigned options, COLORREF color, COLORREF automatic);
    COLORREF GetColor() const { return color_; }
    void SetColor(COLORREF color);
    COLORREF GetAutomaticColor() const { return automatic_; }
    // Opens the pop-up of colours under the item; it is a child of the tree
    // with the control id 0 and one button per colour ("ctrlId" 1 to 16, in
    // the order of popup_colors()) and "More Colors..." (17).
    QWidget* ShowPopup();
    // What the pop-up sends (OT_COLOR_SELECTED with the colour).
    void OnMessage(unsigned message, COLORREF color);
    static const std::vector<COLORREF>& popup_colors();

private:
    void show_color();
    void apply_read_only(bool read_only) override;

    COLORREF color_ = 0;
    COLORREF automatic_ = 0;
};

class COptionTreeItemButton : public COptionTreeItem {
public:
    bool CreateButtonItem(const std::wstring& text, unsigned options, unsigned style);
    std::wstring GetWindowText() const override { return text_; }

private:
    void apply_read_only(bool read_only) override;
    std::wstring text_;
};

class COptionTree : public QWidget {
public:
    // Receives (notification code, item) and answers the notification's result.
    using notify_handler = std::function<long(int code, COptionTreeItem* item)>;

    // The control without its window parts; Create makes them.
    explicit COptionTree(QWidget* parent);
    ~COptionTree() override;

    // Makes the tree and its information pane with `options`
    // (OT_OPTIONS_...) and places the control at `rect` (parent
    // coordinates); items come after this. False when it was made already.
    bool Create(unsigned options, const QRect& rect, int ctrl_id);

    int GetDlgCtrlID() const { return ctrl_id_; }
    void SetNotify(bool notify, notify_handler handler = {});

    // Takes the item and puts it last under `parent` (the top level when
    // null); returns it.
    template <class Item>
    Item* InsertItem(std::unique_ptr<Item> item, COptionTreeItem* parent = nullptr)
    {
        Item* raw = item.get();
        insert(std::unique_ptr<COptionTreeItem>(item.release()), parent);
        return raw;
    }
    void DeleteAllItems();
    void ExpandAllItems();
    // Sizes the label column to its longest label.
    void AdjustColumnWidth();
    COptionTreeItem* GetFocusedItem() const;
    COptionTreeItem* FindItem(int ctrl_id) const;
    // Top-level items in insertion order.
    std::vector<COptionTreeItem*> top_level_items() const;

    // The divider between the label and the editor column, in pixels.
    void SetColumn(int width);
    int GetColumn() const;
    void ShowInfoWindow(bool show);
    bool IsInfoWindowShown() const;
    COLORREF root_background() const { return 0xE8E8E8; }

    // For items.
    long notify(int code, COptionTreeItem* item);
    QTreeWidget* view() const { return view_; }
    void show_info(const COptionTreeItem* item);

private:
    void insert(std::unique_ptr<COptionTreeItem> item, COptionTreeItem* parent);

    int ctrl_id_ = 0;
    unsigned options_ = 0;
    int next_item_id_;
    bool notify_ = false;
    notify_handler handler_;
    QTreeWidget* view_ = nullptr;
    QLabel* info_ = nullptr;
    std::vector<std::unique_ptr<COptionTreeItem>> items_;
};

// Makes the tree available to dialog templates as the window class
// "OptionTree" (options as in OT_OPTIONS_SHOWINFOWINDOW when the template
// has the style word "infowindow"). Item changes reach the template dialog
// as notifications of the tree's id with the item as parameter.
void register_option_tree_class();

}  // namespace ui

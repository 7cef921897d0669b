#pragma once
// Controls of a dialog as objects of their own (the dialog's combo boxes,
// edits, buttons), attached to a control id once the window exists. An
// attached control sees its own notifications first (reflection): when
// OnReflectedCommand returns false the dialog's handlers get them too.
// Detached again when the window goes; its own data stays.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/dialog_window.h"

class CDialog;

class CControl {
public:
    CControl() = default;
    virtual ~CControl();
    CControl(const CControl&) = delete;
    CControl& operator=(const CControl&) = delete;

    // Attaches to control `id` of the dialog's window; false without one.
    bool SubclassDlgItem(int id, CDialog& parent);
    void Detach();

    bool IsWindow() const { return window_ != nullptr && window_->has_item(id_); }
    int GetDlgCtrlID() const { return id_; }
    ui::dialog_window* window() const { return window_; }

    std::wstring GetWindowText() const;
    void SetWindowText(const std::wstring& text);
    void EnableWindow(bool enable);
    bool IsWindowEnabled() const;
    void ShowWindow(bool show);

    // Notifications of this control; true when nothing else should see them.
    virtual bool OnReflectedCommand(int code);
    virtual bool OnReflectedNotify(int code, std::intptr_t parameter);

private:
    ui::dialog_window* window_ = nullptr;
    CDialog* parent_ = nullptr;
    int id_ = 0;
};

class CButton : public CControl {
public:
    int GetCheck() const;
    void SetCheck(int state);
    void SetIcon(unsigned resource_id);
};

class CEdit : public CControl {
public:
    void SetReadOnly(bool read_only = true);
    void SetLimitText(int characters);
    // Typing over the selection, as one step that Undo takes back.
    void ReplaceSel(const std::wstring& text);
    bool CanUndo() const;
    void Undo();
    void EmptyUndoBuffer();
};

// Combo boxes and list boxes share the item operations; -1 (CB_ERR) for failures.
class CComboBox : public CControl {
public:
    void ResetContent();
    int AddString(const std::wstring& text);
    int InsertString(int index, const std::wstring& text);
    int DeleteString(int index);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    std::intptr_t GetItemData(int index) const;
    int SetItemData(int index, std::intptr_t data);
    std::wstring GetLBText(int index) const;
    int FindStringExact(int start_after, const std::wstring& text) const;
};

// An extended combo box: items with images from an image strip.
class CComboBoxEx : public CComboBox {
public:
    // Appends at `index` -1 (the end) or inserts; returns the index.
    int InsertItem(int index, const std::wstring& text, int image = -1, std::intptr_t data = 0);
    void SetImageList(const ui::image_strip& strip);
    int GetItemImage(int index) const;
};

class CListBox : public CComboBox {
public:
    std::vector<int> GetSelItems() const;
    int GetSelCount() const { return static_cast<int>(GetSelItems().size()); }
    void SetSel(int index, bool selected = true);
};

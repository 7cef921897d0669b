/*
 * Forwards each control call to the dialog's window, addressed by the control's id.
 * SubclassDlgItem sets up the link and registers the control with its CDialog, which passes
 * notifications back through the OnReflected methods; Detach undoes both sides. While no window is
 * attached, setters do nothing and getters return a neutral or error value, so callers need not
 * check first.
 */
#include "platform/ui/classes/ccontrol.h"

#include "platform/ui/classes/cdialog.h"
#include "platform/ui/window_messages.h"

// Takes the control off the dialog's list, which holds plain pointers and would otherwise keep one
// to a dead object.
CControl::~CControl()
{
    Detach();
}

bool CControl::SubclassDlgItem(int id, CDialog& parent)
{
    // Dropping the old link first means a control sits in one dialog's list at most, and that a
    // failed call leaves it detached.
    Detach();
    if (!parent.window() || !parent.window()->has_item(id))
        return false;
    window_ = parent.window();
    parent_ = &parent;
    id_ = id;
    parent.attach_control(*this);
    return true;
}

void CControl::Detach()
{
    // The parent must be told before parent_ is cleared. id_ is kept, so GetDlgCtrlID still
    // returns the last id after this.
    if (parent_)
        parent_->detach_control(*this);
    window_ = nullptr;
    parent_ = nullptr;
}

std::wstring CControl::GetWindowText() const
{
    return window_ ? window_->item_text(id_) : std::wstring();
}

void CControl::SetWindowText(const std::wstring& text)
{
    if (window_)
        window_->set_item_text(id_, text);
}

void CControl::EnableWindow(bool enable)
{
    if (window_)
        window_->enable_item(id_, enable);
}

bool CControl::IsWindowEnabled() const
{
    return window_ && window_->item_enabled(id_);
}

void CControl::ShowWindow(bool show)
{
    if (window_)
        window_->show_item(id_, show);
}

// The default lets the notification go on to the dialog's own handlers; an override returns true
// to stop it here.
bool CControl::OnReflectedCommand(int)
{
    return false;
}

bool CControl::OnReflectedNotify(int, std::intptr_t)
{
    return false;
}

int CButton::GetCheck() const
{
    // A detached button reads as unchecked, the same as a real unchecked one.
    return window() ? window()->checked(GetDlgCtrlID()) : BST_UNCHECKED;
}

void CButton::SetCheck(int state)
{
    if (window())
        window()->set_checked(GetDlgCtrlID(), state);
}

void CButton::SetIcon(unsigned resource_id)
{
    if (window())
        window()->set_item_icon(GetDlgCtrlID(), resource_id);
}

void CEdit::SetReadOnly(bool read_only)
{
    if (window())
        window()->set_read_only(GetDlgCtrlID(), read_only);
}

void CEdit::SetLimitText(int characters)
{
    if (window())
        window()->set_text_limit(GetDlgCtrlID(), characters);
}

void CEdit::ReplaceSel(const std::wstring& text)
{
    if (window())
        window()->replace_selection(GetDlgCtrlID(), text);
}

bool CEdit::CanUndo() const
{
    return window() && window()->can_undo(GetDlgCtrlID());
}

void CEdit::Undo()
{
    if (window())
        window()->undo(GetDlgCtrlID());
}

void CEdit::EmptyUndoBuffer()
{
    if (window())
        window()->empty_undo_buffer(GetDlgCtrlID());
}

void CComboBox::ResetContent()
{
    if (window())
        window()->reset_items(GetDlgCtrlID());
}

int CComboBox::AddString(const std::wstring& text)
{
    return window() ? window()->add_item(GetDlgCtrlID(), text) : CB_ERR;
}

int CComboBox::InsertString(int index, const std::wstring& text)
{
    return window() ? window()->insert_item(GetDlgCtrlID(), index, text) : CB_ERR;
}

int CComboBox::DeleteString(int index)
{
    // A detached box has a count of 0, and a bad index is refused before it reaches the window.
    if (!window() || index < 0 || index >= GetCount())
        return CB_ERR;
    window()->delete_item(GetDlgCtrlID(), index);
    // Returns how many items are left: deleting index 1 of 3 gives 2.
    return GetCount();
}

int CComboBox::GetCount() const
{
    return window() ? window()->item_count(GetDlgCtrlID()) : 0;
}

int CComboBox::GetCurSel() const
{
    return window() ? window()->current_index(GetDlgCtrlID()) : CB_ERR;
}

int CComboBox::SetCurSel(int index)
{
    return window() ? window()->set_current_index(GetDlgCtrlID(), index) : CB_ERR;
}

// A stored value of -1 looks the same as CB_ERR, so callers that store it cannot tell the two
// apart.
std::intptr_t CComboBox::GetItemData(int index) const
{
    if (!window() || index < 0 || index >= GetCount())
        return CB_ERR;
    return window()->item_data(GetDlgCtrlID(), index);
}

// Returns 0 on success, not the index.
int CComboBox::SetItemData(int index, std::intptr_t data)
{
    if (!window() || index < 0 || index >= GetCount())
        return CB_ERR;
    window()->set_item_data(GetDlgCtrlID(), index, data);
    return 0;
}

std::wstring CComboBox::GetLBText(int index) const
{
    return window() ? window()->item_string(GetDlgCtrlID(), index) : std::wstring();
}

int CComboBox::FindStringExact(int start_after, const std::wstring& text) const
{
    return window() ? window()->find_string_exact(GetDlgCtrlID(), start_after, text) : CB_ERR;
}

int CComboBoxEx::InsertItem(int index, const std::wstring& text, int image, std::intptr_t data)
{
    if (!window())
        return CB_ERR;
    // Any negative index means the end: with 3 items, -1 becomes 3. InsertString, by contrast,
    // passes its index on unchanged.
    if (index < 0)
        index = GetCount();
    return window()->insert_item(GetDlgCtrlID(), index, text, data, image);
}

void CComboBoxEx::SetImageList(const ui::image_strip& strip)
{
    if (window())
        window()->set_image_strip(GetDlgCtrlID(), strip);
}

int CComboBoxEx::GetItemImage(int index) const
{
    // The result is -1 when detached, which is also InsertItem's default for image.
    return window() ? window()->item_image(GetDlgCtrlID(), index) : -1;
}

std::vector<int> CListBox::GetSelItems() const
{
    // An empty list when detached, so GetSelCount then gives 0.
    return window() ? window()->selected_indexes(GetDlgCtrlID()) : std::vector<int>();
}

void CListBox::SetSel(int index, bool selected)
{
    if (window())
        window()->set_item_selected(GetDlgCtrlID(), index, selected);
}

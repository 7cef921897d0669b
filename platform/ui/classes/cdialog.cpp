/*
 * Connects a CDialog object to the window built from its script. DoModal or Create hands the
 * script and the object to the windows library, whose calls come back through the lower-case on_
 * methods; these offer each event to the attached controls first and then to the upper-case
 * methods. UpdateData moves values between members and controls by running DoDataExchange, whose
 * DDX functions work in either direction. window_ is valid only between on_create and on_destroy,
 * and most calls do nothing outside that span.
 */
#include "platform/ui/classes/cdialog.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <sstream>
#include <stdexcept>

#include "platform/ui/classes/ccontrol.h"
#include "platform/ui/classes/gui_entry.h"
#include "platform/ui/classes/modal_result_watch.h"

namespace {

// Ends a data exchange that found bad input; the box was already shown.
struct exchange_failed {};

std::wstring trimmed(const std::wstring& text)
{
    const auto first = text.find_first_not_of(L"\t\r\n ");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L"\t\r\n ") - first + 1);
}

// Accepts the text only if all of it is one number: " 42 " passes after trimming, while "42x" and
// empty text fail. On failure, value is untouched.
template <typename T>
bool read_number(const std::wstring& text, T& value)
{
    std::wistringstream in(trimmed(text));
    // The classic locale fixes the decimal point as a dot and allows no digit grouping, matching
    // what number_text writes.
    in.imbue(std::locale::classic());
    T read{};
    in >> read;
    if (in.fail() || !in.eof())
        return false;
    value = read;
    return true;
}

std::wstring number_text(double value)
{
    std::wostringstream out;
    out.imbue(std::locale::classic());
    // Fifteen digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3.
    out.precision(15);
    out << value;
    return out.str();
}

}  // namespace

// Does not return: the DDX functions rely on the throw to skip their assignment after bad input.
// UpdateData catches it.
void CDataExchange::fail(int control_id, const std::wstring& message)
{
    ui::gui_message_box(message, L"", MB_ICONEXCLAMATION);
    if (auto* window = dialog_.window())
        window->set_focus(control_id);
    throw exchange_failed{};
}

CDialog::CDialog(unsigned template_id, std::string script, CDialog* parent)
    : template_id_(template_id), script_(std::move(script)), parent_(parent)
{
}

// Derived parts are already gone here, so an override of OnDestroy is not reached; a class that
// needs it must destroy the window earlier.
CDialog::~CDialog()
{
    if (window_ && owns_window_)
        DestroyWindow();
    // Controls that outlive us must not call back.
    for (CControl* control : std::vector<CControl*>(controls_))
        control->Detach();
}

// The list holds each control once and does not own it.
void CDialog::attach_control(CControl& control)
{
    if (std::find(controls_.begin(), controls_.end(), &control) == controls_.end())
        controls_.push_back(&control);
}

void CDialog::detach_control(CControl& control)
{
    std::erase(controls_, &control);
}

int CDialog::DoModal()
{
    if (script_.empty())
        throw std::runtime_error("There is no dialog template " + std::to_string(template_id_) + ".");
    // Looked up before modal_started, so a throw from the lookup leaves no started run without its
    // end.
    const auto do_modal = ui::find_do_modal_entry();
    ui::modal_result_watch::modal_started();
    int result = IDCANCEL;
    try {
        result = do_modal(script_.data(), script_.size(), this, parent_ ? parent_->window_ : nullptr);
    } catch (...) {
        // Each modal_started needs its modal_ended, on the failure path too; IDABORT stands in for
        // the result that never came.
        ui::modal_result_watch::modal_ended(IDABORT);
        throw;
    }
    ui::modal_result_watch::modal_ended(result);
    return result;
}

bool CDialog::Create(CDialog* parent)
{
    // One window at a time: a second Create fails until on_destroy has cleared window_.
    if (window_ || script_.empty())
        return false;
    if (parent)
        parent_ = parent;
    const auto create = ui::find_create_dialog_entry();
    ui::dialog_window* window = create(script_.data(), script_.size(), this, parent_ ? parent_->window_ : nullptr);
    if (!window)
        return false;
    // A child window belongs to its parent window; a top-level one to us.
    owns_window_ = !window->is_child();
    // window_ is set by on_create during the call above, not from the returned pointer.
    return window_ != nullptr;
}

void CDialog::DestroyWindow()
{
    if (window_)
        window_->destroy();  // on_destroy clears window_
}

void CDialog::EndDialog(int result)
{
    if (window_)
        window_->end_dialog(result);
}

std::wstring CDialog::GetDlgItemText(int id) const
{
    return window_ ? window_->item_text(id) : std::wstring();
}

void CDialog::SetDlgItemText(int id, const std::wstring& text)
{
    if (window_)
        window_->set_item_text(id, text);
}

int CDialog::IsDlgButtonChecked(int id) const
{
    return window_ ? window_->checked(id) : BST_UNCHECKED;
}

void CDialog::CheckDlgButton(int id, int state)
{
    if (window_)
        window_->set_checked(id, state);
}

void CDialog::EnableDlgItem(int id, bool enable)
{
    if (window_)
        window_->enable_item(id, enable);
}

void CDialog::SetWindowText(const std::wstring& caption)
{
    if (window_)
        window_->set_caption(caption);
}

// True reads the controls into the members, false writes the members to the controls. When a field
// fails, those exchanged before it keep their new values. Exceptions other than exchange_failed
// pass through.
bool CDialog::UpdateData(bool save_and_validate)
{
    if (!window_)
        return false;
    CDataExchange dx(*this, save_and_validate);
    try {
        DoDataExchange(dx);
    } catch (const exchange_failed&) {
        return false;
    }
    return true;
}

void CDialog::on_command(int id, int code, std::function<void()> handler)
{
    // A second handler for the same id and code replaces the first.
    commands_[{id, code}] = std::move(handler);
}

void CDialog::on_notify(int id, int code, std::function<void(std::intptr_t)> handler)
{
    notifications_[{id, code}] = std::move(handler);
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::OnOK()
{
    // Bad input keeps the dialog open, with the focus on the field that failed.
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

bool CDialog::OnCommand(int id, int code)
{
    // Registered handlers come before the defaults, so one for IDOK replaces OnOK and has to call
    // UpdateData and EndDialog itself if they are wanted.
    if (const auto found = commands_.find({id, code}); found != commands_.end()) {
        // A copy: the handler may replace its own entry.
        const auto handler = found->second;
        handler();
        return true;
    }
    if (code == BN_CLICKED && id == IDOK) {
        OnOK();
        return true;
    }
    if (code == BN_CLICKED && id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

bool CDialog::OnNotify(int id, int code, std::intptr_t parameter)
{
    if (const auto found = notifications_.find({id, code}); found != notifications_.end()) {
        const auto handler = found->second;
        handler(parameter);
        return true;
    }
    return false;
}

bool CDialog::OnHelpRequest(const ui::help_request&)
{
    return true;
}

void CDialog::OnSize(int, int) {}

void CDialog::OnDestroy() {}

void CDialog::DoDataExchange(CDataExchange&) {}

void CDialog::on_create(ui::dialog_window& window)
{
    window_ = &window;
}

bool CDialog::on_init_dialog()
{
    return OnInitDialog();
}

bool CDialog::on_command(int id, int code)
{
    // Walks a copy because a handler may attach or detach controls, which changes controls_ during
    // the loop.
    for (CControl* control : std::vector<CControl*>(controls_)) {
        if (control->GetDlgCtrlID() == id && control->OnReflectedCommand(code))
            return true;
    }
    return OnCommand(id, code);
}

bool CDialog::on_notify(int id, int code, std::intptr_t parameter)
{
    for (CControl* control : std::vector<CControl*>(controls_)) {
        if (control->GetDlgCtrlID() == id && control->OnReflectedNotify(code, parameter))
            return true;
    }
    return OnNotify(id, code, parameter);
}

bool CDialog::on_help(const ui::help_request& request)
{
    return OnHelpRequest(request);
}

void CDialog::on_size(int width, int height)
{
    OnSize(width, height);
}

void CDialog::on_destroy()
{
    // Runs first, while window_ and the controls are still attached, so an override can still read
    // them.
    OnDestroy();
    // Detach erases the control from controls_, so this loop needs a copy as well.
    for (CControl* control : std::vector<CControl*>(controls_))
        control->Detach();
    window_ = nullptr;
    owns_window_ = false;
}

void DDX_Text(CDataExchange& dx, int id, std::wstring& value)
{
    if (dx.saving())
        value = dx.dialog().GetDlgItemText(id);
    else
        dx.dialog().SetDlgItemText(id, value);
}

void DDX_Text(CDataExchange& dx, int id, int& value)
{
    if (!dx.saving()) {
        dx.dialog().SetDlgItemText(id, std::to_wstring(value));
        return;
    }
    long read = 0;
    // The number is read as a long, so the range is checked before narrowing: 3000000000 is
    // refused rather than wrapped. "12.5" fails too, as reading stops at the dot.
    if (!read_number(dx.dialog().GetDlgItemText(id), read) || read < INT32_MIN || read > INT32_MAX)
        dx.fail(id, L"Please enter an integer.");
    value = static_cast<int>(read);
}

void DDX_Text(CDataExchange& dx, int id, double& value)
{
    if (!dx.saving()) {
        dx.dialog().SetDlgItemText(id, number_text(value));
        return;
    }
    double read = 0;
    // An infinite or NaN result is refused like text that is no number.
    if (!read_number(dx.dialog().GetDlgItemText(id), read) || !std::isfinite(read))
        dx.fail(id, L"Please enter a number.");
    value = read;
}

// Keeps the button's state as it is, whereas the bool version below reads every state but
// BST_CHECKED as false.
void DDX_Check(CDataExchange& dx, int id, int& state)
{
    if (dx.saving())
        state = dx.dialog().IsDlgButtonChecked(id);
    else
        dx.dialog().CheckDlgButton(id, state);
}

void DDX_Check(CDataExchange& dx, int id, bool& checked)
{
    if (dx.saving())
        checked = dx.dialog().IsDlgButtonChecked(id) == BST_CHECKED;
    else
        dx.dialog().CheckDlgButton(id, checked ? BST_CHECKED : BST_UNCHECKED);
}

void DDX_CBIndex(CDataExchange& dx, int id, int& index)
{
    // Used without a null check, so this must run inside UpdateData, which returns early when
    // there is no window.
    auto* window = dx.dialog().window();
    if (dx.saving())
        index = window->current_index(id);
    else
        window->set_current_index(id, index);
}

// The buttons must have consecutive ids. With first_id 100 and count 3, a checked 102 gives index
// 2, and none checked gives -1. Writing -1 back clears them all.
void DDX_Radio(CDataExchange& dx, int first_id, int count, int& index)
{
    if (dx.saving()) {
        index = -1;
        for (int i = 0; i < count; ++i) {
            if (dx.dialog().IsDlgButtonChecked(first_id + i) == BST_CHECKED) {
                index = i;
                break;
            }
        }
        return;
    }
    for (int i = 0; i < count; ++i)
        dx.dialog().CheckDlgButton(first_id + i, i == index ? BST_CHECKED : BST_UNCHECKED);
}

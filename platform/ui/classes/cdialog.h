#pragma once
// The dialog class under every dialog of the system: a template by id, a
// message map of handlers by (control id, notification code), data exchange
// between members and controls, and modal or modeless runs. Qt-free: the
// window behind it is a ui::dialog_window made by the windows library.
//
//   class my_dialog : public CDialog {
//   public:
//       my_dialog(std::string script) : CDialog(100, std::move(script))
//       {
//           on_command(101, BN_CLICKED, [this] { on_option_clicked(); });
//       }
//       std::wstring name;
//   protected:
//       void DoDataExchange(CDataExchange& dx) override { DDX_Text(dx, 102, name); }
//   };
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include <vector>

#include "platform/ui/dialog_window.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/window_messages.h"

class CDialog;
class CControl;

// One direction of data exchange: save (controls -> members) or load.
class CDataExchange {
public:
    CDataExchange(CDialog& dialog, bool save) : dialog_(dialog), save_(save) {}
    CDialog& dialog() const { return dialog_; }
    bool saving() const { return save_; }
    // Shows `message`, puts the focus on the control and stops the exchange
    // (UpdateData returns false; the dialog stays open).
    [[noreturn]] void fail(int control_id, const std::wstring& message);

private:
    CDialog& dialog_;
    bool save_;
};

class CDialog : protected ui::dialog_events {
public:
    // `script` is the template's resource-script text (empty: no template).
    CDialog(unsigned template_id, std::string script, CDialog* parent = nullptr);
    ~CDialog() override;
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    unsigned template_id() const { return template_id_; }

    // Modal run; returns the EndDialog result (IDOK, IDCANCEL, ...).
    // Exceptions of the handlers end the run and come out of here.
    virtual int DoModal();
    // A modeless window, or a child window inside `parent` when the
    // template has the child style. Returns whether it was created.
    bool Create(CDialog* parent = nullptr);
    void DestroyWindow();
    void EndDialog(int result);

    // The window while it exists, else null.
    ui::dialog_window* window() const { return window_; }
    bool has_window() const { return window_ != nullptr; }

    // Controls by id; nothing happens without a window.
    std::wstring GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const std::wstring& text);
    int IsDlgButtonChecked(int id) const;
    void CheckDlgButton(int id, int state);
    void EnableDlgItem(int id, bool enable);
    void SetWindowText(const std::wstring& caption);

    // Runs DoDataExchange; false when a check failed (the dialog stays open).
    bool UpdateData(bool save_and_validate = true);

    // Controls attached with CControl::SubclassDlgItem see their own
    // notifications before the message map.
    void attach_control(CControl& control);
    void detach_control(CControl& control);

protected:
    // Handlers by (control id, notification code), like a message map. A
    // later registration for the same pair replaces the earlier one.
    void on_command(int id, int code, std::function<void()> handler);
    void on_notify(int id, int code, std::function<void(std::intptr_t)> handler);

    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // The message map first; then OK and Cancel. Returns whether handled.
    virtual bool OnCommand(int id, int code);
    virtual bool OnNotify(int id, int code, std::intptr_t parameter);
    // F1 and the caption's help button; by default consumed, nothing shown.
    virtual bool OnHelpRequest(const ui::help_request& request);
    virtual void OnSize(int width, int height);
    virtual void OnDestroy();
    virtual void DoDataExchange(CDataExchange& dx);

    CDialog* parent() const { return parent_; }
    // For dialogs whose template is made at run time (before the window exists).
    void set_script(std::string script) { script_ = std::move(script); }

    // ui::dialog_events
    void on_create(ui::dialog_window& window) override;
    bool on_init_dialog() override;
    bool on_command(int id, int code) override;
    bool on_notify(int id, int code, std::intptr_t parameter) override;
    bool on_help(const ui::help_request& request) override;
    void on_size(int width, int height) override;
    void on_destroy() override;

private:
    unsigned template_id_;
    std::string script_;
    CDialog* parent_;
    ui::dialog_window* window_ = nullptr;
    bool owns_window_ = false;
    std::map<std::pair<int, int>, std::function<void()>> commands_;
    std::map<std::pair<int, int>, std::function<void(std::intptr_t)>> notifications_;
    std::vector<CControl*> controls_;
};

// Data exchange of the usual kinds. Numbers are read in the fixed,
// locale-free form; text that is not a number fails with a message.
void DDX_Text(CDataExchange& dx, int id, std::wstring& value);
void DDX_Text(CDataExchange& dx, int id, int& value);
void DDX_Text(CDataExchange& dx, int id, double& value);
void DDX_Check(CDataExchange& dx, int id, int& state);
void DDX_Check(CDataExchange& dx, int id, bool& checked);
void DDX_CBIndex(CDataExchange& dx, int id, int& index);
// Radio buttons `first_id`, `first_id + 1`, ... up to `count`: the index of the checked one, -1 for none.
void DDX_Radio(CDataExchange& dx, int first_id, int count, int& index);

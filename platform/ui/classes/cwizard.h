#pragma once
// The wizard frame: a dialog with Back, Next, Cancel, Help (and Finish)
// buttons and a page frame; pages are child dialogs shown in the frame one
// at a time, in the order they were added. The frame asks the current page
// on_next before it moves forward (false keeps the page) and on_back before
// it moves back, calls on_activate when a page is shown, and on the last
// page finishes: the page's on_next, then the frame's on_finish (false keeps
// the wizard open, true ends it with IDOK). On the last page the Next
// button reads "&Finish" unless the template has its own Finish button (1),
// which is shown there and hidden elsewhere.
#include <string>
#include <vector>

#include "platform/ui/classes/cdialog.h"

namespace mfc_utils {

class CWizardBaseDlg;

class CWizardBasePage : public CDialog {
public:
    CWizardBasePage(unsigned template_id, std::string script);

    virtual bool on_next() { return true; }
    virtual bool on_back() { return true; }
    virtual void on_activate() {}
    // The help topic of the page; by default its template id.
    virtual unsigned help_topic() const { return template_id(); }

    CWizardBaseDlg* wizard() const { return wizard_; }
    // The frame's summary text, for summary pages.
    std::wstring wizard_summary() const;
    void enable_wizard_next(bool enable);

private:
    friend class CWizardBaseDlg;
    CWizardBaseDlg* wizard_ = nullptr;
};

class CWizardBaseDlg : public CDialog {
public:
    CWizardBaseDlg(unsigned template_id, std::string script, CDialog* parent = nullptr);

    void set_ids(int back_id, int next_id, int frame_id);
    // Pages belong to the caller and must outlive the wizard's run.
    void add_page(CWizardBasePage& page);

    // The current page's help topic, 0 without a page.
    unsigned help_topic_id() const;
    int current_page() const { return current_; }
    int page_count() const { return static_cast<int>(pages_.size()); }
    CWizardBasePage* page(int index) const;

    // What a summary page shows.
    virtual std::wstring summary() { return {}; }
    // The user finished on the last page; true ends the wizard with IDOK.
    virtual bool on_finish() { return true; }
    void enable_next(bool enable);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

    void go_next();
    void go_back();
    void show_page(int index);

private:
    void update_buttons();

    std::vector<CWizardBasePage*> pages_;
    int current_ = -1;
    int back_id_ = 9903;
    int next_id_ = 9902;
    int frame_id_ = 9900;
    bool next_enabled_ = true;
    std::wstring next_text_;
};

}  // namespace mfc_utils

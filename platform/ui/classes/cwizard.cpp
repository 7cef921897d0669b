/*
 * Runs a dialog through a row of child pages with Back, Next and Finish. Pages are created on
 * first show and afterwards only hidden, so their windows keep their state when the user goes
 * back. Moves go through go_next and go_back, which ask the shown page before show_page changes
 * current_. OnOK finishes only on the last page. Control ids must be set with set_ids and pages
 * added before the dialog opens, since OnInitDialog uses both.
 */
#include "platform/ui/classes/cwizard.h"

namespace mfc_utils {

CWizardBasePage::CWizardBasePage(unsigned template_id, std::string script) : CDialog(template_id, std::move(script)) {}

std::wstring CWizardBasePage::wizard_summary() const
{
    return wizard_ ? wizard_->summary() : std::wstring();
}

void CWizardBasePage::enable_wizard_next(bool enable)
{
    if (wizard_)
        wizard_->enable_next(enable);
}

CWizardBaseDlg::CWizardBaseDlg(unsigned template_id, std::string script, CDialog* parent)
    : CDialog(template_id, std::move(script), parent)
{
}

void CWizardBaseDlg::set_ids(int back_id, int next_id, int frame_id)
{
    back_id_ = back_id;
    next_id_ = next_id;
    frame_id_ = frame_id;
}

void CWizardBaseDlg::add_page(CWizardBasePage& page)
{
    page.wizard_ = this;
    pages_.push_back(&page);
}

CWizardBasePage* CWizardBaseDlg::page(int index) const
{
    // Null for an index out of range; callers rely on this when there are no pages.
    return index >= 0 && index < page_count() ? pages_[index] : nullptr;
}

unsigned CWizardBaseDlg::help_topic_id() const
{
    const CWizardBasePage* shown = page(current_);
    return shown ? shown->help_topic() : 0;
}

void CWizardBaseDlg::enable_next(bool enable)
{
    next_enabled_ = enable;
    update_buttons();
}

bool CWizardBaseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The template's caption is kept because update_buttons may replace it with "&Finish" and must
    // restore it after a step back.
    next_text_ = GetDlgItemText(next_id_);
    // The frame control only marks where pages go: show_page reads its position, so it is hidden
    // rather than needed on screen.
    if (window() && window()->has_item(frame_id_))
        window()->show_item(frame_id_, false);
    show_page(0);
    return true;
}

bool CWizardBaseDlg::OnCommand(int id, int code)
{
    if (code == BN_CLICKED && id == next_id_) {
        go_next();
        return true;
    }
    if (code == BN_CLICKED && id == back_id_) {
        go_back();
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CWizardBaseDlg::OnOK()
{
    // Finish (or Enter on the last page); elsewhere Enter moves on.
    if (current_ + 1 < page_count()) {
        go_next();
        return;
    }
    CWizardBasePage* last = page(current_);
    if (last && !last->on_next())
        return;
    if (on_finish())
        EndDialog(IDOK);
}

void CWizardBaseDlg::go_next()
{
    // On the last page this hands over to OnOK, which calls back here only on earlier pages, so
    // the two cannot loop.
    if (current_ + 1 >= page_count()) {
        OnOK();
        return;
    }
    if (CWizardBasePage* shown = page(current_); shown && !shown->on_next())
        return;
    show_page(current_ + 1);
}

void CWizardBaseDlg::go_back()
{
    if (current_ <= 0)
        return;
    if (CWizardBasePage* shown = page(current_); shown && !shown->on_back())
        return;
    show_page(current_ - 1);
}

void CWizardBaseDlg::show_page(int index)
{
    CWizardBasePage* next = page(index);
    if (!next || !window())
        return;
    if (!next->window()) {
        next->Create(this);
        if (!next->window())
            return;
        const ui::pixel_rect frame = window()->item_rect(frame_id_);
        window()->place_child(*next->window(), frame.left, frame.top);
    }
    current_ = index;
    for (CWizardBasePage* other : pages_) {
        if (other->window())
            other->window()->show_window(other == next);
    }
    // Next is enabled before on_activate so that a page can turn it off there with
    // enable_wizard_next; resetting it afterwards would undo that.
    next_enabled_ = true;
    next->on_activate();
    update_buttons();
}

void CWizardBaseDlg::update_buttons()
{
    if (!window())
        return;
    // With three pages, current_ 2 is the last, as 2 + 1 >= 3.
    const bool last = current_ + 1 >= page_count();
    // A template with both an IDOK button and a Next button swaps the two on the last page;
    // otherwise the Next button itself is relabelled.
    const bool own_finish = window()->has_item(IDOK) && window()->has_item(next_id_);
    window()->enable_item(back_id_, current_ > 0);
    if (own_finish) {
        window()->show_item(next_id_, !last);
        window()->show_item(IDOK, last);
        window()->enable_item(next_id_, next_enabled_);
        window()->enable_item(IDOK, next_enabled_);
    } else {
        window()->set_item_text(next_id_, last ? L"&Finish" : next_text_);
        window()->enable_item(next_id_, next_enabled_);
    }
}

}  // namespace mfc_utils

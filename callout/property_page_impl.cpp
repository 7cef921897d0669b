/*
 * Joins a property page window to the host's page interface. PropertyPageImpl makes its page on
 * first use through page() and passes the host's calls on, while CComPropertyPageBase keeps the
 * dirty state and reports it to the site. Activate, Deactivate and Show raise a COM error when the
 * window is in the wrong state; Apply and Cancel do nothing without a window.
 */
#include "callout/property_page_impl.h"

#include "core_ui/dialog_framework.h"
#include "core/resource_text.h"
#include "platform/com/com_error.h"
#include "platform/com/hresult.h"

namespace velkor {

CComPropertyPageBase::CComPropertyPageBase(unsigned template_id, bool initially_dirty)
    : CPropertyPage(template_id, dialog_script(template_id)), initially_dirty_(initially_dirty)
{
}

void CComPropertyPageBase::set_site(IPropertyPageSite* site)
{
    site_ = site;
    if (initially_dirty_) {
        dirty_ = true;
        if (site_)
            site_->OnStatusChange(PROPPAGESTATUS_DIRTY);
    }
}

// Passing false reaches the base class but leaves dirty_ set; only OnApply clears it.
void CComPropertyPageBase::SetModified(bool changed)
{
    CPropertyPage::SetModified(changed);
    if (!changed)
        return;
    dirty_ = true;
    if (site_)
        site_->OnStatusChange(PROPPAGESTATUS_DIRTY);
}

bool CComPropertyPageBase::OnApply()
{
    if (!initially_dirty_)
        dirty_ = false;
    return true;
}

void CComPropertyPageBase::OnCancel()
{
    cancelled_ = true;
}

// The window is destroyed here, while the page object behind it is still whole.
PropertyPageImpl::~PropertyPageImpl()
{
    if (page_ && page_->has_window())
        page_->DestroyWindow();
}

// Creation waits for the first call because create_page is virtual and could not reach the derived
// class from this class's constructor.
CComPropertyPageBase& PropertyPageImpl::page()
{
    if (!page_)
        page_ = create_page();
    if (!page_)
        _com_issue_errorex(E_FAIL, L"The property page could not be made.");
    return *page_;
}

void PropertyPageImpl::SetPageSite(IPropertyPageSite* site)
{
    page().set_site(site);
}

QWidget* PropertyPageImpl::Activate(QWidget*)
{
    CComPropertyPageBase& shown = page();
    if (shown.has_window())
        _com_issue_errorex(E_UNEXPECTED, L"The property page is shown already.");
    // Made as a window of its own; the host places it inside its tab.
    if (!shown.Create(nullptr) || !shown.window())
        _com_issue_errorex(E_FAIL, L"The property page could not be shown.");
    shown.OnSetActive();
    return static_cast<QWidget*>(shown.window()->native_widget());
}

// Only the window goes; the page object and its dirty state stay for a later Activate.
void PropertyPageImpl::Deactivate()
{
    if (!page_ || !page_->has_window())
        _com_issue_errorex(E_UNEXPECTED, L"The property page is not shown.");
    page_->OnKillActive();
    page_->DestroyWindow();
}

PROPPAGEINFO PropertyPageImpl::GetPageInfo()
{
    PROPPAGEINFO info;
    info.title = title_id() ? load_string(title_id()) : std::wstring(L"Prop");
    info.help_file = help_file();
    CComPropertyPageBase& shown = page();
    if (shown.width_units() > 0 && shown.height_units() > 0) {
        // The dialog font's base units: 4 horizontal and 8 vertical units a character.
        constexpr int base_x = 7, base_y = 14;
        // Multiplying before dividing keeps the rounding small: 201 units wide give 1407 / 4 = 351
        // pixels.
        info.width = shown.width_units() * base_x / 4;
        info.height = shown.height_units() * base_y / 8;
    }
    return info;
}

void PropertyPageImpl::SetObjects(const std::vector<IUnknownPtr>& objects)
{
    objects_.clear();
    for (const IUnknownPtr& object : objects) {
        if (!object)
            continue;
        objects_.push_back(object);
        page().set_object(object.get());
    }
}

void PropertyPageImpl::Show(bool show)
{
    if (!page_ || !page_->window())
        _com_issue_errorex(E_UNEXPECTED, L"The property page is not shown.");
    page_->window()->show_window(show);
}

bool PropertyPageImpl::IsPageDirty()
{
    return page_ && page_->dirty();
}

// A page's refusal becomes a COM error here, which is how the host learns of it.
void PropertyPageImpl::Apply()
{
    if (page_ && page_->has_window() && !page_->OnApply())
        _com_issue_errorex(E_FAIL, L"The property page was not applied.");
}

void PropertyPageImpl::Cancel()
{
    if (page_ && page_->has_window())
        page_->OnCancel();
}

}  // namespace velkor

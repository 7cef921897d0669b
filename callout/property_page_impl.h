#pragma once
// The bridge between the host's property pages and the system's pages: a
// page object that answers the host (PropertyPageImpl) around a property
// page window class (CComPropertyPageBase) that it makes on first use.
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/iproperty_page.h"
#include "platform/ui/classes/cproperty_sheet.h"

namespace velkor {

class CComPropertyPageBase : public CPropertyPage {
public:
    CComPropertyPageBase(unsigned template_id, bool initially_dirty);

    void set_site(IPropertyPageSite* site);
    bool dirty() const { return dirty_; }
    bool cancelled() const { return cancelled_; }

    // Dirty, and the site is told.
    void SetModified(bool changed = true) override;
    // Clears dirty unless the page is dirty from the start.
    bool OnApply() override;
    void OnCancel() override;

    // One object given to the page; the page keeps those it can edit.
    virtual void set_object(IUnknown* object) = 0;
    virtual bool apply_to_object(IUnknown* object) = 0;

private:
    IPropertyPageSitePtr site_;
    bool initially_dirty_;
    bool dirty_ = false;
    bool cancelled_ = false;
};

class PropertyPageImpl : public virtual IPropertyPage, public virtual IPropertyPageContext {
public:
    ~PropertyPageImpl() override;

    void SetPageSite(IPropertyPageSite* site) override;
    QWidget* Activate(QWidget* parent) override;
    void Deactivate() override;
    PROPPAGEINFO GetPageInfo() override;
    void SetObjects(const std::vector<IUnknownPtr>& objects) override;
    void Show(bool show) override;
    bool IsPageDirty() override;
    void Apply() override;

    long Priority() override { return 50; }
    void Cancel() override;

protected:
    // The title's string id (0 gives "Prop") and the help file (may be empty).
    virtual unsigned title_id() const = 0;
    virtual std::wstring help_file() const = 0;
    virtual std::unique_ptr<CComPropertyPageBase> create_page() = 0;
    CComPropertyPageBase& page();

private:
    std::unique_ptr<CComPropertyPageBase> page_;
    std::vector<IUnknownPtr> objects_;
};

}  // namespace velkor

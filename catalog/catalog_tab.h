#pragma once
// The "Catalog" page of the table of contents: the catalog tree above the
// preview pane. The preview's height is remembered for the user.
#include <memory>

#include "catalog/preview_dialog.h"
#include "platform/carto/icontents_view.h"
#include "platform/com/eventless_source.h"
#include "platform/com/support_error_info.h"

namespace velkor {

class CCatalogTabDialog : public dialog_base, public CApplicationReleaser {
public:
    static constexpr unsigned IDD = res::catalog_tab_dialog::IDD;
    static constexpr int default_preview_height = 200;
    // The band between the tree and the preview that the user drags.
    static constexpr int splitter_id = 1207;
    // The band's drag keeps it this far below the page's top.
    static constexpr int splitter_top_limit = 100;

    CCatalogTabDialog();
    ~CCatalogTabDialog() override;

    IGxViewPtr tree() const { return tree_; }
    CPreviewDialog* preview() const { return preview_.get(); }
    int preview_height() const { return preview_height_; }
    void RecalcLayout();

protected:
    bool OnInitDialog() override;
    void OnSize(int width, int height) override;
    void OnDestroy() override;

private:
    void splitter_moved(int preview_height);

    IGxViewPtr tree_;
    std::unique_ptr<CPreviewDialog> preview_;
    QWidget* splitter_ = nullptr;  // owned by the page's window
    int preview_height_ = default_preview_height;
};

VK_INTERFACE(ICatalogTab);
VK_INTERFACE(ICatalogTabEvents);

inline const IID IID_ICatalogTab = com::guid_literal("{C904E929-86FA-497F-96D8-BF259032C969}");
// The outgoing interface, _ICatalogTabEvents (a C++ name may not begin with "_I").
inline const IID IID_ICatalogTabEvents = com::guid_literal("{B0F029BF-AA85-4684-92B8-765CFEFEF1AC}");

// The tab's own interface and its outgoing one; neither has members.
class ICatalogTab : public virtual IUnknown {};
class ICatalogTabEvents : public virtual IUnknown {};

class CCatalogTab final
    : public com::Object<ISupportErrorInfo, IConnectionPointContainer, ICatalogTab, IContentsView>,
      public CApplicationReleaser {
public:
    CCatalogTab();
    ~CCatalogTab() override;

    HRESULT InterfaceSupportsErrorInfo(const IID& iid) override { return iid == IID_ICatalogTab ? S_OK : S_FALSE; }
    IConnectionPointPtr FindConnectionPoint(const IID& iid) override { return events_.find(iid); }
    std::vector<IConnectionPointPtr> EnumConnectionPoints() override { return events_.all(); }

    std::wstring Name() override;
    QWidget* hWnd() override;
    void Activate(QWidget* parent, IMxDocument* document) override;
    void Deactivate() override;
    void Refresh(const VARIANT&) override {}
    bool ShowLines() override { return show_lines_; }
    void put_ShowLines(bool show) override { show_lines_ = show; }
    void put_ProcessEvents(bool process) override { process_events_ = process; }
    // The selection members belong to the layer views.
    VARIANT SelectedItem() override;
    void put_SelectedItem(const VARIANT& item) override;
    void AddToSelectedItems(const VARIANT& item) override;
    void RemoveFromSelectedItems(const VARIANT& item) override;
    VARIANT ContextItem() override;
    void put_ContextItem(const VARIANT& item) override;

    CCatalogTabDialog* dialog() const { return dialog_.get(); }

private:
    QWidget* parent_ = nullptr;
    IMxDocumentPtr document_;
    bool process_events_ = true;
    bool show_lines_ = true;
    std::unique_ptr<CCatalogTabDialog> dialog_;
    com::EventlessSource<ICatalogTabEvents> events_{IID_ICatalogTabEvents};
};

inline const CLSID CLSID_CatalogTab = com::guid_literal("{B5C4F0AA-AA97-491D-9BF6-737B9D740374}");

}  // namespace velkor

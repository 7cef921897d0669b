#pragma once
// The preview pane: the geography, table and description views of the
// catalog's selection in one area, with a drop-down list that switches
// between them. Only the current view is hosted (and active).
#include <string>
#include <vector>

#include "catalog/gx_map_application.h"
#include "core_ui/dialog_framework.h"
#include "res/dialog_ids.h"

class CPreviewDialog : public velkor::dialog_base, public velkor::CApplicationReleaser {
public:
    static constexpr unsigned IDD = res::preview_dialog::IDD;

    explicit CPreviewDialog(CDialog* parent = nullptr);
    ~CPreviewDialog() override;

    void SelectView(const CLSID& clsid);
    void RecalcLayout();
    // The current view; null before initialisation.
    IGxViewPtr current_view() const;

protected:
    bool OnInitDialog() override;
    void OnSize(int width, int height) override;
    void OnDestroy() override;

private:
    struct PreviewEntry {
        std::wstring name;
        CLSID clsid;
        IGxViewPtr view;
    };
    void host(PreviewEntry& entry, const ui::pixel_rect& rect);
    void detach(PreviewEntry& entry);
    ui::pixel_rect view_rect() const;

    std::vector<PreviewEntry> entries_;
    int current_ = -1;
    com::ptr<velkor::CGxMapApplication> application_;
};

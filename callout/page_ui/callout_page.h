#pragma once
// The window side of the "XCallout" page: the field list (check, field,
// kind and font of each eligible field), the pattern mode, the pattern
// field, the style; applied into the layer's callout settings.
#include <string>
#include <vector>

#include "callout/callout_page_fields.h"
#include "callout/property_page_impl.h"
#include "platform/carto/ifeature_layer.h"
#include "res/dialog_ids.h"

namespace ui {
class report_control;
}

namespace velkor {

class CalloutService;

class CCalloutPage final : public CComPropertyPageBase {
public:
    static constexpr unsigned IDD = res::callout_page::IDD;

    CCalloutPage();

    void set_object(IUnknown* object) override;
    bool apply_to_object(IUnknown* object) override;
    bool OnApply() override;
    bool OnSetActive() override;

protected:
    bool OnInitDialog() override;

private:
    void show_rows(int focused);
    void read_rows();
    int focused_row() const;
    void update_buttons();
    void move_focused(int step);
    void check_all(bool checked);
    void choose_mode(int radio);
    void fill_styles(const std::wstring& selected);
    void edit_expression();
    void edit_style();

    ILayerPtr layer_;  // the first feature layer given
    ui::report_control* list_ = nullptr;
    std::vector<CalloutFieldRow> rows_;
    std::wstring expression_;
    bool activated_ = false;
};

}  // namespace velkor

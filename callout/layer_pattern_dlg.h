#pragma once
// The editor of a layer's callout pattern: the HTML body text, with menus
// that insert field names, field values and the placeholders, a reset to
// the generated default and a check of the HTML.
#include <string>

#include "core_ui/dialog_framework.h"
#include "platform/ui/classes/ccontrol.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/geodatabase/field.h"
#include "res/dialog_ids.h"

namespace velkor {

class CLayerPatternDlg : public dialog_base {
public:
    static constexpr unsigned IDD = res::layer_pattern_dlg::IDD;

    CLayerPatternDlg(unsigned resource_id, CDialog* parent);

    // Set before showing; `text` holds the result after OK.
    std::wstring text;
    std::wstring default_content;
    IFeatureLayerPtr layer;
    IFieldsPtr fields;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

private:
    void insert_from_menu(bool values);
    void create_default();
    void validate();

    CEdit pattern_edit_;
};

}  // namespace velkor

#pragma once
// "Selected Features": several features under the report tool's click; the
// user keeps one of them for the report.
#include <vector>

#include "core_ui/dialog_framework.h"
#include "core/feature_report_identify.h"

namespace velkor {

class DlgSelectFeatures final : public dialog_base {
public:
    // `results` is the caller's list: after OK it holds the chosen result only.
    // `map_window` is the map window that was clicked (a preview); null for
    // the application's own map. Flash Feature shows the feature there.
    DlgSelectFeatures(IApplication* application, std::vector<identify_result>& results,
                      QWidget* map_window = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // The result of the selected row; -1 for a layer row or none.
    int selected_result() const;
    void update_buttons();
    void flash();

    IApplicationPtr application_;
    std::vector<identify_result>& results_;
    QWidget* map_window_;
    // Per row of the tree: the result's index, or layer_row.
    std::vector<long> rows_;
};

}  // namespace velkor

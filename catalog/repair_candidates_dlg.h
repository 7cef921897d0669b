#pragma once
// Asks which of several datasets found for one lost data source the layer
// takes: each with the kind of shapes it holds, how it was found and
// whether it has the fields the layer uses. A dataset of another kind of
// shapes is refused, naming both kinds.
#include <vector>

#include "catalog/datasource_records.h"
#include "catalog/source_fit.h"
#include "core_ui/dialog_framework.h"
#include "res/dialog_ids.h"

class CRepairCandidatesDlg : public velkor::dialog_base {
public:
    static constexpr unsigned IDD = res::cds_candidates_dlg::IDD;

    CRepairCandidatesDlg(unsigned resource_id, CDialog* parent, const velkor::DataSourceRecord* row,
                         std::vector<velkor::RepairCandidate> candidates);

    // The chosen dataset after IDOK.
    INamePtr chosen() const { return chosen_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    const velkor::DataSourceRecord* row_;
    std::vector<velkor::RepairCandidate> candidates_;
    std::vector<velkor::SourceFit> fits_;
    INamePtr chosen_;
};

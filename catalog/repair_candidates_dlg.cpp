/*
 * Opens each candidate through fit_of while the dialog is being filled, and shows the results as
 * rows. OnOK reads the stored results again instead of reopening anything, and sets chosen_ only
 * when the candidate passes its checks. candidates_, fits_ and the list rows share one index, so
 * their order must stay the same.
 */
#include "catalog/repair_candidates_dlg.h"

#include "core/resource_text.h"
#include "dialogs/handler_failure.h"
#include "res/string_ids.h"

namespace {

using velkor::DataSourceRecords;
namespace ids = res::cds_candidates_dlg;

// Pixels; the source column takes the rest of the width.
constexpr int column_widths[] = {300, 80, 120, 130};

// Gives the text of the last column: the reason when the dataset does not open, a fixed text when
// no field is missing, else the missing names joined by commas, such as "NAME, TYPE".
std::wstring fields_text(const velkor::SourceFit& fit)
{
    if (!fit.opens)
        return fit.reason;
    if (fit.missing_fields.empty())
        return velkor::load_string(res::str::cds_fields_match);
    std::wstring missing;
    for (const std::wstring& field : fit.missing_fields)
        missing += (missing.empty() ? L"" : L", ") + field;
    return velkor::format_string(res::str::cds_fields_missing, {missing.c_str()});
}

}  // namespace

// Only the pointer to the row is kept, so the record must outlive the dialog. The candidates are
// moved in and belong to it.
CRepairCandidatesDlg::CRepairCandidatesDlg(unsigned resource_id, CDialog* parent, const velkor::DataSourceRecord* row,
                                           std::vector<velkor::RepairCandidate> candidates)
    : dialog_base(resource_id, parent), row_(row), candidates_(std::move(candidates))
{
    help_id = res::change_datasources_dlg::IDD;
}

bool CRepairCandidatesDlg::OnInitDialog()
{
    dialog_base::OnInitDialog();
    ui::dialog_window& w = *window();
    const std::wstring layer = row_ && row_->layer ? row_->layer->Name() : DataSourceRecords::item_text(*row_);
    const std::wstring was = DataSourceRecords::current_source_text(*row_);
    w.set_item_text(ids::prompt, velkor::format_string(res::str::cds_candidates_prompt, {layer.c_str(), was.c_str()}));
    const unsigned captions[] = {res::str::cds_column_candidate, res::str::cds_column_shapes,
                                 res::str::cds_column_found_by, res::str::cds_column_fields};
    // The count of 4 must match both captions and column_widths.
    for (int column = 0; column < 4; ++column)
        w.insert_column(ids::candidates, column, velkor::load_string(captions[column]), column_widths[column]);
    w.anchor_item(ids::prompt, ANCHOR_LEFT | ANCHOR_TOP | ANCHOR_RIGHT);
    w.anchor_item(ids::candidates, ANCHOR_LEFT | ANCHOR_TOP | ANCHOR_RIGHT | ANCHOR_BOTTOM);
    for (int id : {IDOK, IDCANCEL})
        w.anchor_item(id, ANCHOR_RIGHT | ANCHOR_BOTTOM);
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        const velkor::RepairCandidate& candidate = candidates_[i];
        // One fit is added per candidate, failed ones included, which keeps fits_ in step with
        // candidates_.
        fits_.push_back(velkor::fit_of(row_->layer.get(), candidate.name.get()));
        const int row = w.add_item(ids::candidates, candidate.text, static_cast<std::intptr_t>(i));
        w.set_subitem_text(ids::candidates, row, 1, velkor::shape_kind_text(fits_.back().kind));
        w.set_subitem_text(ids::candidates, row, 2,
                           velkor::load_string(candidate.by_relative_path ? res::str::cds_found_by_path
                                                                          : res::str::cds_found_by_name));
        w.set_subitem_text(ids::candidates, row, 3, fields_text(fits_.back()));
    }
    return true;
}

void CRepairCandidatesDlg::OnOK()
{
    const std::vector<int> selected = window()->selected_indexes(ids::candidates);
    // Exactly one row must be selected. The range check guards the indexing of both vectors below.
    if (selected.size() != 1 || selected.front() < 0 || selected.front() >= static_cast<int>(candidates_.size())) {
        velkor::show_error_box(velkor::load_string(res::str::cds_choose_one));
        return;
    }
    const auto index = static_cast<std::size_t>(selected.front());
    const velkor::SourceFit& fit = fits_[index];
    if (!fit.opens) {
        velkor::show_error_box(
            velkor::format_string(res::str::cds_cannot_open, {candidates_[index].text.c_str(), fit.reason.c_str()}));
        return;
    }
    // The kind is compared only after the dataset is known to open, since a failed fit has no
    // kind. Missing fields do not stop the choice; the user has seen them in the last column.
    if (const std::wstring refusal = velkor::other_kind_refusal(row_->layer.get(), candidates_[index].text, fit.kind);
        !refusal.empty()) {
        velkor::show_error_box(refusal);
        return;
    }
    // Set before the base class closes the dialog, so the caller finds it after IDOK. Every
    // refusal above returns with the dialog still open.
    chosen_ = candidates_[index].name;
    dialog_base::OnOK();
}

#pragma once
// Picks some of the fields of a table: every candidate is listed and
// selected at first; OK hands back the selected ones in list order.
#include <vector>

#include "core_ui/dialog_framework.h"
#include "core/layer_utils_filter.h"
#include "platform/geodatabase/field.h"

// Fields that can be imported into a designed field list: numbers, text
// and dates; shapes and blobs only when allowed.
class ImportableField final : public utils::clonable_filter_pred<IFieldPtr, ImportableField> {
public:
    ImportableField(bool allow_geometry, bool allow_blob) : allow_geometry_(allow_geometry), allow_blob_(allow_blob) {}
    bool operator()(const IFieldPtr& field) const override;

private:
    bool allow_geometry_;
    bool allow_blob_;
};

class SelectFieldsDlg : public velkor::dialog_base {
public:
    SelectFieldsDlg(unsigned resource_id, CDialog* parent, IFields* fields,
                    const utils::filter_pred<IFieldPtr>* filter);

    const std::vector<IFieldPtr>& candidates() const { return candidates_; }
    const std::vector<IFieldPtr>& result() const { return result_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void select_all(bool selected);
    void update_ok();

    std::vector<IFieldPtr> candidates_;
    std::vector<IFieldPtr> result_;
};

#pragma once
// The hyperlinks of one feature, kept by its layer: listed, opened, retyped,
// renamed, removed and added. Every change goes to the layer at once; the
// dialog has only Close.
#include <string>
#include <vector>

#include "core_ui/dialog_framework.h"
#include "platform/carto/hyperlinks.h"
#include "platform/carto/ilayer.h"
#include "platform/geodatabase/row.h"
#include "res/dialog_ids.h"

class HyperlinkManagerDlg : public velkor::dialog_base {
public:
    static constexpr unsigned IDD = res::hyperlink_manager_dlg::IDD;

    // The layer must keep hyperlinks and the row have an object id.
    HyperlinkManagerDlg(unsigned resource_id, CDialog* parent, IRow* row, ILayer* layer);

    // Shown beside "Hyperlinks for feature:".
    std::wstring feature_label;
    // A link was added, removed, renamed or retyped.
    bool changed() const { return changed_; }

protected:
    bool OnInitDialog() override;

private:
    IHyperlinkContainerPtr container() const;
    IHyperlinkPtr selected_link() const;
    void update_controls();
    void on_pick();
    void on_label_edited(int row);
    void set_link_type(int type);
    void jump();
    void remove();
    void remove_all();
    void add_new();

    IRowPtr row_;
    ILayerPtr layer_;
    // A removed link leaves its slot empty; list rows keep their slot as data.
    std::vector<IHyperlinkPtr> links_;
    int selected_ = -1;
    bool changed_ = false;
};

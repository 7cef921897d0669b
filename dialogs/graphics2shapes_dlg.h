#pragma once
// Convert Graphics to Shapes: a graphics layer of the focus map, the
// geometry kind of its elements to convert, the ID and TEXT fields and the
// output feature class, created in the map's spatial reference before the
// dialog closes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/output_dataset_staged.h"
#include "core_ui/dialog_framework.h"
#include "core/layer_utils_filter.h"
#include "core_ui/simple_tool_dialog.h"
#include "platform/carto/igraphics_layer.h"
#include "platform/geodatabase/table.h"
#include "res/dialog_ids.h"

namespace velkor {

class CGraphics2ShapesDlg : public esri_dialog_base {
public:
    static constexpr unsigned IDD = res::graphics2shapes_dlg::IDD;

    struct element_count {
        std::int32_t all = 0;
        std::int32_t selected = 0;
    };

    CGraphics2ShapesDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                        const utils::filter_pred<ILayerPtr>* layer_filter);
    ~CGraphics2ShapesDlg() override;

    // The map's basic graphics layer, then its graphics sub-layers, each
    // when it passes the filter (every one without a filter).
    static std::vector<IGraphicsLayerPtr> graphics_layers(IMap* map, const utils::filter_pred<ILayerPtr>* filter);

    std::int32_t output_kind = 1;
    std::wstring id_field_name = L"ID";
    bool add_id_field = true;
    std::wstring text_field_name = L"TEXT";
    bool add_text_field = true;
    std::int32_t id_field_index = -1;
    std::int32_t text_field_index = -1;
    bool use_selected = false;
    bool add_to_map = true;
    std::map<std::int32_t, element_count> element_counts;
    std::vector<IGraphicsLayerPtr> layers;
    IGraphicsContainerPtr graphics_container;
    IFeatureClassPtr output;
    // Gives output its name once the run keeps it; deletes it otherwise.
    utils::staged_output staged_output;
    // The save dialog behind "Select File" (the catalog's by default).
    output_browser browse_output;

    void on_layer_changed();
    void on_kind_changed();
    void on_select_file();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void create_output_at(const std::wstring& path, IWorkspace* workspace);
};

}  // namespace velkor

#pragma once
// The Extract Map wizard: the extraction boundary, the layers to extract
// (with their group layers, as a layer tree) and the output storage, with
// an optional summary. Finish computes the boundary; the command builds the
// extraction from the public members.
#include <memory>
#include <string>

#include "core_ui/dialog_framework.h"
#include "core/layer_tree.h"
#include "core/layer_utils_filter.h"
#include "platform/geometry/fwd.h"
#include "res/dialog_ids.h"

class CEDW_AreaPage;
class CEDW_DataSourcePage;
class CEDW_DataStoragePage;
namespace velkor {
class summary_page_img;
}

class CExportDataDlg : public velkor::esri_wizard_base {
public:
    static constexpr unsigned IDD = res::extract_map_dlg::IDD;

    CExportDataDlg(unsigned resource_id, CDialog* parent, IMxDocument* document, bool show_summary_page);
    ~CExportDataDlg() override;

    int area_choice = 1;  // 1 current extent, 2 selected graphics, 3 selected features of a layer
    ILayerPtr area_layer;
    IGeometryPtr area_geometry;
    bool clip_features = true;
    int layer_choice = 1;  // 1 visible, 2 all, 3 selected, 4 the chosen layer
    velkor::LayerTree export_layers;
    std::wstring folder_path;
    std::wstring geodatabase_path;
    bool add_to_map = false;
    int spatial_index_type = 3;
    int storage_type = 1;  // 1 shapefile folder, 2 geodatabase
    bool project_data = false;
    ISpatialReferencePtr output_spatial_reference;

    // The folder for storage 1, else the geodatabase.
    const std::wstring& output_path() const { return storage_type == 1 ? folder_path : geodatabase_path; }

    std::wstring summary() override;
    bool on_finish() override;

    CEDW_DataStoragePage& storage_page() { return *storage_page_; }

private:
    std::unique_ptr<CEDW_AreaPage> area_page_;
    std::unique_ptr<CEDW_DataSourcePage> source_page_;
    std::unique_ptr<CEDW_DataStoragePage> storage_page_;
    std::unique_ptr<velkor::summary_page_img> summary_page_;
};

// Layers whose data can be extracted: feature layers with a class, raster
// layers with a raster.
class SelectExportableLayers final : public utils::clonable_filter_pred<ILayerPtr, SelectExportableLayers> {
public:
    bool operator()(const ILayerPtr& layer) const override;
};

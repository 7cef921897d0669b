/*
 * Declares three wizard pages that share one pattern: set the controls from the wizard when the
 * page opens, adjust them on activation, and check or store the choices on Next. They pass nothing
 * to each other directly, only through the wizard they refer to.
 */
#pragma once
// The pages of the Extract Map wizard (export_data_dlg.h).
#include <vector>

#include "core/layer_tree.h"
#include "core_ui/select_combo_boxes.h"
#include "core_ui/unit_combo_boxes.h"
#include "dialogs/wizard_page_img.h"

class CExportDataDlg;

class CEDW_AreaPage : public velkor::wizard_page_img {
public:
    explicit CEDW_AreaPage(CExportDataDlg& wizard);

    void on_activate() override;
    bool on_next() override;

protected:
    bool OnInitDialog() override;

private:
    void update_combo();

    // The wizard owns its pages, so this reference stays valid for the page's life.
    CExportDataDlg& wizard_;
    CSelectLayerComboBox layer_combo_;
};

class CEDW_DataSourcePage : public velkor::wizard_page_img {
public:
    explicit CEDW_DataSourcePage(CExportDataDlg& wizard);

    void on_activate() override;
    bool on_next() override;

protected:
    bool OnInitDialog() override;

private:
    void update_combo();
    void compute_export_layers();

    CExportDataDlg& wizard_;
    // The map's feature, raster and group layers as found when the page opened.
    velkor::LayerTree map_layers_;
    CSelectLayerComboBox layer_combo_;
    // Set once in OnInitDialog; while false, Next and the layer list stay off.
    bool has_layers_ = false;
};

class CEDW_DataStoragePage : public velkor::wizard_page_img {
public:
    explicit CEDW_DataStoragePage(CExportDataDlg& wizard);

    void on_activate() override;
    bool on_next() override;

protected:
    bool OnInitDialog() override;

private:
    void choose_storage(int storage_type);
    void browse_geodatabase();
    void browse_folder();
    void update_projection();
    void show_path();

    CExportDataDlg& wizard_;
    velkor::CCreateSpatialIndexTypeComboBox spatial_index_combo_;
};

// The focus map's layers in enumeration order, group layers and their
// sublayers included.
std::vector<ILayerPtr> all_map_layers(IMap* map);

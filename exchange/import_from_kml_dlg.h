#pragma once
// Import Data from KML: the KML or KMZ file, the output location and base
// name (points, lines and polygons feature classes are named after it),
// the attributes to keep and how the result goes into the map.
#include <functional>
#include <optional>
#include <string>

#include "config/config.h"
#include "config/import_from_kml_config.h"
#include "core_ui/dialog_framework.h"
#include "core_ui/simple_tool_dialog.h"
#include "platform/geodatabase/table.h"
#include "platform/framework/iapplication.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

class ImportFromKMLDlg : public velkor::esri_dialog_base {
public:
    static constexpr unsigned IDD = res::import_from_kml_dlg::IDD;

    ImportFromKMLDlg(unsigned resource_id, CDialog* parent, IMxDocument* document);

    velkor::config::Config<velkor::config::ImportFromKMLConfig, res::str::import_data_from_kml, 10079> settings;

    // The windows behind the two browse buttons: a KML file dialog and the
    // catalog's save dialog, unless replaced.
    std::function<std::optional<std::wstring>(const std::wstring& current)> browse_input;
    velkor::output_browser browse_output;

    const std::wstring& get_input_path() const { return input_path_; }
    std::wstring get_points_name() const { return points_name_; }
    std::wstring get_lines_name() const { return lines_name_; }
    std::wstring get_polygons_name() const { return polygons_name_; }
    int get_output_type() const { return output_type_; }
    bool get_add_to_map() const { return add_to_map_; }
    bool get_create_spatial_index() const { return create_spatial_index_; }
    bool get_current_dataframe_only() const { return current_dataframe_only_; }
    bool get_keep_z() const { return keep_z_; }
    bool get_keep_name() const { return keep_name_; }
    bool get_keep_description() const { return keep_description_; }
    const std::wstring& get_name_field() const { return name_field_; }
    const std::wstring& get_description_field() const { return description_field_; }

    void on_browse_input();
    // A new input file; the output named after it unless one was chosen.
    void take_input(const std::wstring& path);
    void on_browse_output();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void derive_output_names();

    std::wstring input_path_;
    std::wstring output_path_;
    int output_type_ = 1;
    // An output the user chose stays; one named after the input follows it.
    bool output_chosen_ = false;
    bool add_to_map_ = false;
    bool create_spatial_index_ = false;
    bool current_dataframe_only_ = false;
    bool keep_z_ = false;
    bool keep_name_ = false;
    bool keep_description_ = false;
    int default_storage_type_ = 1;
    std::wstring name_field_ = L"Name";
    std::wstring description_field_ = L"Descr";
    std::wstring points_name_;
    std::wstring lines_name_;
    std::wstring polygons_name_;
};

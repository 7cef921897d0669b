/*
 * Collects what is needed to turn contour lines into a grid and creates the empty raster. Choosing
 * a layer measures its extent and proposes a cell size; the cell size decides the columns and
 * rows, and these decide whether OK is enabled. OnOK builds the raster from extent_width,
 * extent_height, cell_size, columns_ and rows_, so these members must describe the layer chosen at
 * that moment. A failure in OnOK shows a message and leaves the dialog open.
 */
#include "core_ui/message_box.h"
#include "dialogs/contour_to_grid_dlg.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "core/map_access.h"
#include "core/raster_utils.h"
#include "core/resource_text.h"
#include "dialogs/string_utils.h"
#include "dialogs/surface_dialog_support.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/field.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/window_messages.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace {

using namespace velkor::surface_dialogs;
using velkor::load_string;

constexpr unsigned black = 0;
constexpr unsigned red = 255;

bool is_height_type(esriFieldType type)
{
    return type == esriFieldTypeSmallInteger || type == esriFieldTypeInteger || type == esriFieldTypeSingle ||
        type == esriFieldTypeDouble || type == esriFieldTypeOID;
}

}  // namespace

CContourToGridDlg::CContourToGridDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                     const utils::filter_pred<ILayerPtr>* contour_filter)
    : esri_dialog_base(resource_id, parent, document_), contour_combo(contour_filter),
      browse_raster(catalog_save_raster)
{
    help_id = IDD;
    on_command(res::contour_to_grid_dlg::contour_combo, CBN_SELCHANGE, [this] { on_contour_layer_changed(); });
    on_command(res::contour_to_grid_dlg::cell_size_edit, EN_CHANGE, [this] { on_cell_size_changed(); });
    on_command(res::contour_to_grid_dlg::select_file_button, BN_CLICKED, [this] { on_select_file(); });
}

// The least count is 2 because contour_layer_changed divides by grid_size - 1.
void CContourToGridDlg::set_grid_size(long count)
{
    // A negative stored count is below the least, not a huge one.
    grid_size = static_cast<std::uint32_t>(std::clamp(count, 2L, 8192L));
}

bool CContourToGridDlg::OnInitDialog()
{
    esri_dialog_base::OnInitDialog();
    contour_combo.SubclassDlgItem(res::contour_to_grid_dlg::contour_combo, *this);
    window()->set_item_icon(res::contour_to_grid_dlg::select_file_button, res::icon::folder);
    contour_combo.images_enabled = false;
    contour_combo.set_map(document ? document->FocusMap().get() : nullptr);
    if (ILayerPtr selected = utils::selected_layer(document.get()))
        contour_combo.select_layer(selected.get());
    CheckDlgButton(res::contour_to_grid_dlg::add_to_map_box, add_to_map ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(res::contour_to_grid_dlg::output_edit, output_path_);
    // Selecting in a combo box from code sends no CBN_SELCHANGE, so this call sets up the extent,
    // the cell size and the field list for the first layer.
    guarded([this] { contour_layer_changed(); });
    return true;
}

void CContourToGridDlg::on_contour_layer_changed()
{
    guarded([this] { contour_layer_changed(); });
}

void CContourToGridDlg::contour_layer_changed()
{
    IFeatureLayerPtr layer{contour_combo.selected_layer()};
    contour_feature_class = layer ? layer->FeatureClass() : nullptr;
    // Zero stands for no layer or an empty extent. The proposed cell size is then 0, which
    // on_cell_size_changed rejects, so OK stays off.
    extent_width = extent_height = 0.0;
    if (IGeoDatasetPtr dataset{contour_feature_class}) {
        if (IEnvelopePtr extent = dataset->Extent(); extent && !extent->IsEmpty()) {
            extent_width = extent->Width();
            extent_height = extent->Height();
        }
    }
    SetDlgItemText(res::contour_to_grid_dlg::width_label, stream_text(extent_width));
    SetDlgItemText(res::contour_to_grid_dlg::height_label, stream_text(extent_height));
    // The shorter side gets grid_size cells, counted as one interval fewer. An extent of 5100 by
    // 2550 with grid_size 256 gives 2550 / 255 = 10, hence 511 columns and 256 rows.
    cell_size = std::min(extent_width, extent_height) / static_cast<double>(grid_size - 1);
    // The text's change validates it and sizes the grid. The result stands:
    // a long, thin extent can need more cells than a grid may have.
    SetDlgItemText(res::contour_to_grid_dlg::cell_size_edit, stream_text(cell_size));
    // Reads the text back, so that cell_size becomes the number shown and not the unrounded
    // quotient.
    on_cell_size_changed();
    fill_height_fields();
}

// Each row carries its field's index in the table as item data, since skipped fields make row and
// index differ: with the fields OID, Shape and a double Height, rows 0 and 1 carry 0 and 2. OnOK
// reads that data, not the row number.
void CContourToGridDlg::fill_height_fields()
{
    window()->reset_items(res::contour_to_grid_dlg::height_list);
    if (contour_feature_class) {
        IFieldsPtr fields = ITablePtr(contour_feature_class)->Fields();
        for (long i = 0; i < fields->FieldCount(); ++i) {
            IFieldPtr field = fields->Field(i);
            if (is_height_type(field->Type()))
                window()->add_item(res::contour_to_grid_dlg::height_list,
                                   field->Name() + L" [" + utils::to_wstring(field->Type()) + L"]", i);
        }
    }
    // An empty list gets no current row, and OnOK then stores -1 as the field index.
    window()->set_current_index(res::contour_to_grid_dlg::height_list,
                                window()->item_count(res::contour_to_grid_dlg::height_list) > 0 ? 0 : -1);
}

// Unusable text leaves the last good cell_size in place and clears the flag, which
// update_grid_size passes on to the label colour and the OK button.
void CContourToGridDlg::on_cell_size_changed()
{
    cell_size_valid = false;
    if (const std::optional<double> value = whole_number(GetDlgItemText(res::contour_to_grid_dlg::cell_size_edit));
        value && *value > 0.0) {
        cell_size = *value;
        cell_size_valid = true;
    }
    update_grid_size();
}

void CContourToGridDlg::update_grid_size()
{
    if (cell_size_valid) {
        // In floating point first: a tiny cell must not wrap the counts around.
        const double columns = std::floor(extent_width / cell_size + 1.5);
        // Adding 1.5 before the floor rounds the quotient to the nearest whole number and adds one
        // cell, so the grid is longer than the extent. With a cell of 30, a side of 100 gives
        // floor(4.83) = 4 cells, or 120, and a side of 90 gives floor(4.5) = 4 as well.
        const double rows = std::floor(extent_height / cell_size + 1.5);
        // An extent of 100000 by 100 with grid_size 256 proposes a cell of about 0.39 and would
        // need some 255000 columns. It is rejected here, and columns_ and rows_ keep their earlier
        // counts.
        if (!contour_feature_class || columns < 1 || columns > max_grid_side || rows < 1 || rows > max_grid_side) {
            cell_size_valid = false;
        } else {
            columns_ = static_cast<long>(columns);
            rows_ = static_cast<long>(rows);
            SetDlgItemText(res::contour_to_grid_dlg::columns_label, std::to_wstring(columns_));
            SetDlgItemText(res::contour_to_grid_dlg::rows_label, std::to_wstring(rows_));
        }
    }
    if (has_window())
        window()->set_text_colour(res::contour_to_grid_dlg::cell_size_label, cell_size_valid ? black : red);
    EnableDlgItem(IDOK, cell_size_valid);
}

void CContourToGridDlg::set_output(const chosen_raster& chosen)
{
    std::wstring path = chosen.location;
    if (path.empty() || (path.back() != L'/' && path.back() != L'\\'))
        path += L'/';
    const std::size_t dot = chosen.name.rfind(L'.');
    // The name loses what follows its last dot and gains the chosen extension: dem.tif in C:/data
    // with the extension .img becomes C:/data/dem.img.
    path += dot == std::wstring::npos ? chosen.name : chosen.name.substr(0, dot);
    path += chosen.extension;
    // The comparison is exact, so an extension other than .tif or .img selects GRID.
    raster_format = chosen.extension == L".tif" ? L"TIFF" : chosen.extension == L".img" ? L"IMAGINE Image" : L"GRID";
    output_path_ = path;
    SetDlgItemText(res::contour_to_grid_dlg::output_edit, path);
}

void CContourToGridDlg::on_select_file()
{
    guarded([this] {
        raster_request request;
        request.title = load_string(res::str::name_new_raster);
        request.button_caption = load_string(res::str::save);
        request.default_type = raster_type;
        if (const std::optional<chosen_raster> chosen = browse_raster(request))
            set_output(*chosen);
    });
}

void CContourToGridDlg::OnOK()
{
    if (has_window() && !window()->item_enabled(IDOK))
        return;
    output_raster_dataset = nullptr;
    const int item = window()->current_index(res::contour_to_grid_dlg::height_list);
    height_field_index =
        item >= 0 ? static_cast<std::int32_t>(window()->item_data(res::contour_to_grid_dlg::height_list, item)) : -1;
    add_to_map = IsDlgButtonChecked(res::contour_to_grid_dlg::add_to_map_box) == BST_CHECKED;
    output_path_ = GetDlgItemText(res::contour_to_grid_dlg::output_edit);
    if (output_path_.empty()) {
        show_error(load_string(res::str::contour_to_grid_file_name_is_not_specified));
        return;
    }
    IPointPtr origin;
    ISpatialReferencePtr spatial_reference;
    const bool prepared = guarded([&] {
        IGeoDatasetPtr dataset{contour_feature_class};
        if (!dataset)
            throw velkor::exception(load_string(res::str::input_layer_is_not_specified));
        IEnvelopePtr extent = dataset->Extent();
        if (ISpatialReferencePtr own = dataset->SpatialReference())
            spatial_reference = own->Clone();
        // The grid is larger than the extent, and the surplus is split evenly between opposite
        // sides. With XMin 0, width 100 and 4 columns of 30, the grid is 120 wide and its origin
        // lies at 0 - 20 / 2 = -10.
        const double grid_width = static_cast<double>(columns_) * cell_size;
        const double grid_height = static_cast<double>(rows_) * cell_size;
        origin = IPointPtr(create_geometry(esriGeometryPoint));
        origin->PutCoords(extent->XMin() - (grid_width - extent_width) / 2,
                          extent->YMin() - (grid_height - extent_height) / 2);
        utils::remove_layers_with_path(output_path_, document.get());
    });
    if (!prepared)
        return;
    try {
        output_raster_dataset =
            utils::create_raster_dataset_at_path(output_path_, raster_format, origin.get(), columns_, rows_, cell_size,
                                                 cell_size, 1, PT_FLOAT, spatial_reference.get(), true);
        if (!output_raster_dataset)
            throw velkor::exception(load_string(res::str::cannot_create_raster_dataset));
    } catch (...) {
        // A thrown error and a null result end in the same message, with output_raster_dataset
        // left null.
        output_raster_dataset = nullptr;
        velkor::message_box(load_string(res::str::cannot_create_raster), MB_OK);
        return;
    }
    EndDialog(IDOK);
}

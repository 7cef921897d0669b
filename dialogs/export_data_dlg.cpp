/*
 * Runs the export wizard: it sets up the pages, words the choices for the summary and turns the
 * chosen area into a geometry at the end. The choices sit in members of the dialog, which the
 * first three pages are given by reference. summary() only reads those members, so its text
 * reflects their values at the moment of the call. on_finish() fills area_geometry from the view's
 * extent, the selected polygon graphics or the selected features of area_layer. The numeric codes
 * for area, layers and storage are shared by these methods and must keep the same meaning in each.
 */
#include "dialogs/export_data_dlg.h"

#include "core/resource_text.h"
#include "dialogs/export_data_pages.h"
#include "dialogs/wizard_page_img.h"
#include "exchange/extract_map.h"
#include "platform/carto/ielement.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/igraphics_container.h"
#include "platform/carto/iraster_layer.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/itopological_operator.h"
#include "platform/geometry/polygon.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/carto/imap.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace {

using velkor::load_string;

// The first shape is copied, the next ones united with it.
void unite(IGeometryPtr& result, IGeometry* shape)
{
    // The clone keeps the result separate from the caller's shape. Union needs shapes of the same
    // dimension, which the callers ensure by taking polygons only or the features of a single
    // layer.
    if (!result)
        result = IGeometryPtr(IClonePtr(shape)->Clone());
    else
        result = ITopologicalOperatorPtr(result)->Union(shape);
}

// Returns null if there is no element selection or no polygon in it.
IGeometryPtr polygon_graphics_union(IMap* map)
{
    IGraphicsContainerSelectPtr select{IUnknownPtr(map)};
    IEnumElementPtr elements = select ? select->SelectedElements() : nullptr;
    IGeometryPtr result;
    if (!elements)
        return result;
    // The enumeration may not stand at its start, and Next would then miss elements.
    elements->Reset();
    while (IElementPtr element = elements->Next()) {
        IGeometryPtr shape = element->Geometry();
        // Lines, points and other shapes that enclose no area are passed over without a message.
        if (IPolygonPtr(shape))
            unite(result, shape.get());
    }
    return result;
}

// Returns null if the layer has no selection set or no selected row gives a shape.
IGeometryPtr selected_features_union(ILayer* layer)
{
    IFeatureSelectionPtr selection{layer};
    ISelectionSetPtr set = selection ? selection->SelectionSet() : nullptr;
    IGeometryPtr result;
    if (!set)
        return result;
    // No filter, so the whole selection is read; false asks for a cursor that does not recycle its
    // row object.
    ICursorPtr cursor = set->Search(nullptr, false);
    while (IRowPtr row = cursor->NextRow()) {
        IFeaturePtr feature{row};
        if (IGeometryPtr shape = feature ? feature->ShapeCopy() : nullptr)
            unite(result, shape.get());
    }
    return result;
}

// Section title: the text between asterisks, on a line of its own.
std::wstring header(unsigned id)
{
    return L"* " + load_string(id) + L" *\n";
}

// One setting as an indented "label = value" line.
std::wstring entry(unsigned label, const std::wstring& value)
{
    return L"  " + load_string(label) + L" = " + value + L"\n";
}

// The kind the extraction will write, as the command decides it from the path.
unsigned output_format_text(int storage_type, const std::wstring& path)
{
    // Storage type 1 is settled without looking at the path. For the others extract_storage_of
    // decides, and whatever is not a file geodatabase is named a personal one.
    if (storage_type == 1)
        return res::str::summary_shapefile;
    return velkor::extract_storage_of(storage_type, path).type == velkor::ExtractMap::file_geodatabase
        ? res::str::summary_file_geodatabase
        : res::str::summary_personal_geodatabase;
}

std::wstring yes_no(bool value)
{
    return load_string(value ? res::str::summary_yes : res::str::summary_no);
}

}  // namespace

// Accepts a layer only if its data can be reached: a feature layer whose source is broken has no
// feature class and is refused. Layers that are neither feature nor raster layers, such as group
// layers, are refused too.
bool SelectExportableLayers::operator()(const ILayerPtr& layer) const
{
    if (IFeatureLayerPtr feature_layer{layer})
        return static_cast<bool>(feature_layer->FeatureClass());
    if (IRasterLayerPtr raster{layer})
        return static_cast<bool>(raster->Raster());
    return false;
}

CExportDataDlg::CExportDataDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_, bool show_summary_page)
    : esri_wizard_base(resource_id, parent, document_)
{
    // The dialog owns the pages through these members, while add_page receives only references.
    // The order of the add_page calls puts the area first, then the source, then the storage.
    area_page_ = std::make_unique<CEDW_AreaPage>(*this);
    source_page_ = std::make_unique<CEDW_DataSourcePage>(*this);
    storage_page_ = std::make_unique<CEDW_DataStoragePage>(*this);
    add_page(*area_page_);
    add_page(*source_page_);
    add_page(*storage_page_);
    // Without a summary, summary_page_ stays null and the storage page is the last one added.
    if (show_summary_page) {
        summary_page_ = std::make_unique<velkor::summary_page_img>(
            res::extract_summary_page::IDD, res::extract_summary_page::summary_text, res::extract_summary_page::picture,
            res::bmp::extract_summary_side);
        add_page(*summary_page_);
    }
}

// Defined here, where the included headers make the page types complete, as the owning pointers
// need in order to delete them.
CExportDataDlg::~CExportDataDlg() = default;

std::wstring CExportDataDlg::summary()
{
    std::wstring text = header(res::str::summary_boundaries);
    std::wstring area;
    // Uses the same codes as on_finish: 1 extent, 2 graphics, 3 features. Another code leaves the
    // value empty.
    if (area_choice == 1)
        area = load_string(res::str::summary_current_extent);
    else if (area_choice == 3)
        area = load_string(res::str::summary_selected_features_from_layer) + L" " +
            (area_layer ? area_layer->Name() : L"");
    else if (area_choice == 2)
        area = load_string(res::str::summary_polygonal_graphics);
    text += entry(res::str::summary_extraction_area, area);
    text += entry(res::str::summary_clip_features, yes_no(clip_features));
    text += L"\n";

    text += header(res::str::summary_data_source);
    const unsigned choices[] = {res::str::summary_all_visible_feature_layers, res::str::summary_all_layers,
                                res::str::summary_all_selected_layers, res::str::summary_chosen_layer};
    // layer_choice counts from 1 and the array from 0, so 3 picks choices[2], the selected layers.
    // The test keeps an unset or unknown choice from reading outside the array.
    if (layer_choice >= 1 && layer_choice <= 4)
        text += L"  " + load_string(choices[layer_choice - 1]) + L"\n";
    // Rasters are no feature layers, and they go out as files of their own.
    std::wstring rasters;
    // Raster names are gathered apart, because the nodes may come in mixed order and the rasters
    // get a heading of their own below.
    for (const auto& [id, node] : export_layers.nodes()) {
        if (!node.layer)
            continue;
        (IRasterLayerPtr(node.layer) ? rasters : text) += L"    " + node.layer->Name() + L"\n";
    }
    if (!rasters.empty())
        text += L"  " + load_string(res::str::summary_rasters) + L"\n" + rasters;
    text += L"\n";

    text += header(res::str::summary_output_storage);
    text += entry(res::str::summary_output_format, load_string(output_format_text(storage_type, output_path())));
    text += entry(res::str::summary_storage_path, output_path());
    // The spatial index setting is listed for shapefiles only; 2 means yes, 3 only if the source
    // has one, and other values read as no.
    if (storage_type == 1) {
        const std::wstring index = spatial_index_type == 2 ? load_string(res::str::summary_yes)
            : spatial_index_type == 3                      ? load_string(res::str::summary_only_if_source_index)
                                                           : load_string(res::str::summary_no);
        text += entry(res::str::summary_create_spatial_index, index);
    }
    text += entry(res::str::summary_add_to_current_map, yes_no(add_to_map));
    text += entry(res::str::summary_project_output_data, yes_no(project_data));
    // The reference is listed only when projecting; a null one is shown as unknown.
    if (project_data) {
        text += entry(res::str::summary_output_spatial_reference,
                      output_spatial_reference ? output_spatial_reference->Name()
                                               : L"  " + load_string(res::str::sr_unknown));
    }
    return text;
}

// Works out the area once, from the selection or view as it stands when the wizard finishes, not
// when the page was filled in. The two unions can come back null, and the method returns true in
// that case as well.
bool CExportDataDlg::on_finish()
{
    IMapPtr map = document ? document->FocusMap() : nullptr;
    switch (area_choice) {
    case 2: area_geometry = polygon_graphics_union(map.get()); break;
    case 3: area_geometry = selected_features_union(area_layer.get()); break;
    default: {
        // Covers choice 1 and any other code. The result is a copy of the view's envelope, so
        // later changes to the original do not reach it; unlike the unions, it is an envelope and
        // not a shape with vertices of its own.
        IActiveViewPtr view = document ? document->ActiveView() : nullptr;
        area_geometry = view ? IGeometryPtr(IClonePtr(view->Extent())->Clone()) : nullptr;
        break;
    }
    }
    return true;
}

#include "dialogs/graphics2shapes_dlg.h"

#include <exception>

#include "core/catalog_save_dialog.h"
#include "core/exception.h"
#include "core/field_utils_check.h"
#include "core/map_access.h"
#include "core/output_dataset.h"
#include "core/output_naming.h"
#include "core/output_place.h"
#include "core/path_utils.h"
#include "core/resource_text.h"
#include "core/text_conversions.h"
#include "core/workspace_utils.h"
#include "dialogs/value_readers.h"
#include "platform/carto/imap.h"
#include "platform/com/com_error.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"

namespace velkor {
namespace {

constexpr int kind_id = 14608;
constexpr int use_selected_id = 14609;
constexpr int counter_id = 14610;
constexpr int path_id = 14605;
constexpr int select_file_id = 14606;
constexpr int add_to_map_id = 14607;
constexpr int add_id_id = 14601;
constexpr int id_name_id = 14602;
constexpr int add_text_id = 14603;
constexpr int text_name_id = 14604;
constexpr int layer_id = 14611;
constexpr unsigned select_file_icon = 10003;

const wchar_t* kind_text(std::int32_t kind)
{
    switch (kind) {
    case esriGeometryPoint: return L"Points";
    case esriGeometryPolyline: return L"Polylines";
    case esriGeometryPolygon: return L"Polygons";
    default: return L"Unknown";
    }
}

IFieldEditPtr new_field(const std::wstring& name, esriFieldType type)
{
    IFieldEditPtr field = gdb::new_field();
    field->put_Name(name);
    field->put_AliasName(name);
    field->put_Type(type);
    field->put_Editable(true);
    return field;
}

// Blanks and tabs cut from both ends.
std::wstring trimmed(const std::wstring& text)
{
    return utils::trim(text, L" \t");
}

}  // namespace

CGraphics2ShapesDlg::CGraphics2ShapesDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                         const utils::filter_pred<ILayerPtr>* layer_filter)
    : esri_dialog_base(resource_id, parent, document_), browse_output(catalog_save_output)
{
    help_id = 14600;
    if (document)
        layers = graphics_layers(document->FocusMap().get(), layer_filter);
    on_command(layer_id, CBN_SELCHANGE, [this] { on_layer_changed(); });
    on_command(kind_id, CBN_SELCHANGE, [this] { on_kind_changed(); });
    on_command(select_file_id, BN_CLICKED, [this] { on_select_file(); });
    on_command(add_id_id, BN_CLICKED, [this] {
        add_id_field = IsDlgButtonChecked(add_id_id) == BST_CHECKED;
        EnableDlgItem(id_name_id, add_id_field);
    });
    on_command(add_text_id, BN_CLICKED, [this] {
        add_text_field = IsDlgButtonChecked(add_text_id) == BST_CHECKED;
        EnableDlgItem(text_name_id, add_text_field);
    });
}

CGraphics2ShapesDlg::~CGraphics2ShapesDlg() = default;

std::vector<IGraphicsLayerPtr> CGraphics2ShapesDlg::graphics_layers(IMap* map, const utils::filter_pred<ILayerPtr>* filter)
{
    std::vector<IGraphicsLayerPtr> found;
    IGraphicsLayerPtr basic = map ? map->BasicGraphicsLayer() : nullptr;
    if (!basic)
        return found;
    auto take = [&](const IGraphicsLayerPtr& layer) {
        if (utils::filter_accepts(filter, ILayerPtr(layer)))
            found.push_back(layer);
    };
    take(basic);
    if (ICompositeLayerPtr composite{basic}) {
        for (long i = 0; i < composite->Count(); ++i) {
            if (IGraphicsLayerPtr sub{composite->Layer(i)})
                take(sub);
        }
    }
    return found;
}

bool CGraphics2ShapesDlg::OnInitDialog()
{
    esri_dialog_base::OnInitDialog();
    ui::dialog_window& w = *window();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        ILayerPtr layer(layers[i]);
        w.add_item(layer_id, layer ? layer->Name() : std::wstring(), static_cast<std::intptr_t>(i));
    }
    IGraphicsLayerPtr active = document ? document->FocusMap()->ActiveGraphicsLayer() : nullptr;
    int current = 0;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (active && layers[i] == active)
            current = static_cast<int>(i);
    }
    w.set_current_index(layer_id, layers.empty() ? -1 : current);
    on_layer_changed();
    SetDlgItemText(id_name_id, id_field_name);
    CheckDlgButton(add_id_id, add_id_field ? BST_CHECKED : BST_UNCHECKED);
    EnableDlgItem(id_name_id, add_id_field);
    SetDlgItemText(text_name_id, text_field_name);
    CheckDlgButton(add_text_id, add_text_field ? BST_CHECKED : BST_UNCHECKED);
    EnableDlgItem(text_name_id, add_text_field);
    w.set_item_icon(select_file_id, select_file_icon);
    CheckDlgButton(add_to_map_id, add_to_map ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

void CGraphics2ShapesDlg::on_layer_changed()
{
    ui::dialog_window& w = *window();
    const int current = w.current_index(layer_id);
    graphics_container = nullptr;
    if (current >= 0) {
        const auto index = static_cast<std::size_t>(w.item_data(layer_id, current));
        if (index < layers.size())
            graphics_container = IGraphicsContainerPtr(layers[index]);
    }
    element_counts = {{esriGeometryPoint, {}}, {esriGeometryPolyline, {}}, {esriGeometryPolygon, {}}};
    if (graphics_container) {
        IGraphicsContainerSelectPtr selection(graphics_container);
        graphics_container->Reset();
        while (IElementPtr element = graphics_container->Next()) {
            IGeometryPtr shape = element->Geometry();
            if (!shape)
                continue;
            const auto found = element_counts.find(static_cast<std::int32_t>(shape->GeometryType()));
            if (found == element_counts.end())
                continue;
            ++found->second.all;
            if (selection && selection->ElementSelected(element.get()))
                ++found->second.selected;
        }
    }
    std::erase_if(element_counts, [](const auto& entry) { return entry.second.all == 0; });
    w.reset_items(kind_id);
    for (const auto& [kind, count] : element_counts)
        w.add_item(kind_id, kind_text(kind), kind);
    w.set_current_index(kind_id, element_counts.empty() ? -1 : 0);
    on_kind_changed();
}

void CGraphics2ShapesDlg::on_kind_changed()
{
    ui::dialog_window& w = *window();
    const int current = w.current_index(kind_id);
    const auto found = current < 0 ? element_counts.end()
                                   : element_counts.find(static_cast<std::int32_t>(w.item_data(kind_id, current)));
    // Nothing of a kind to convert: an empty counter and nothing to tick.
    if (found == element_counts.end()) {
        SetDlgItemText(counter_id, L"");
        CheckDlgButton(use_selected_id, BST_UNCHECKED);
        EnableDlgItem(use_selected_id, false);
        return;
    }
    const element_count& count = found->second;
    SetDlgItemText(counter_id, L"(" + std::to_wstring(count.selected) + L"/" + std::to_wstring(count.all) + L" " +
                                   load_string(15562) + L")");
    CheckDlgButton(use_selected_id, count.selected > 0 ? BST_CHECKED : BST_UNCHECKED);
    EnableDlgItem(use_selected_id, count.selected > 0);
}

void CGraphics2ShapesDlg::on_select_file()
{
    output_request request;
    request.title = load_string(15854);
    request.button_caption = load_string(15853);
    request.default_kind = output_kind;
    try {
        const std::optional<chosen_output> chosen = browse_output(request);
        if (!chosen)
            return;
        const std::wstring path = utils::dataset_name_to_path(chosen->location, chosen->name);
        if (!path.empty())
            SetDlgItemText(path_id, path);
    } catch (const _com_error& error) {
        message_box(load_string(15570) + L"\n" + utils::from_utf8(utils::com_error_description(error)), MB_ICONERROR);
    }
}

void CGraphics2ShapesDlg::OnOK()
{
    try {
        add_to_map = IsDlgButtonChecked(add_to_map_id) == BST_CHECKED;
        use_selected = IsDlgButtonChecked(use_selected_id) == BST_CHECKED;
        id_field_name.clear();
        if (add_id_field) {
            id_field_name = trimmed(GetDlgItemText(id_name_id));
            if (id_field_name.empty())
                throw exception(load_string(15566));
        }
        text_field_name.clear();
        if (add_text_field) {
            text_field_name = trimmed(GetDlgItemText(text_name_id));
            if (text_field_name.empty())
                throw exception(load_string(15567));
        }
        const std::wstring path = GetDlgItemText(path_id);
        if (path.empty())
            throw exception(load_string(15568));
        IFeatureWorkspacePtr workspace;
        try {
            workspace = locate_output(path).workspace;
        } catch (const _com_error&) {
            throw exception(load_string(15565));
        }
        if (!workspace)
            throw exception(load_string(15565));
        if (utils::is_being_edited(IWorkspacePtr(workspace).get()))
            throw exception(load_string(15569));
        utils::refuse_unwritable_output(path);
        create_output_at(path, IWorkspacePtr(workspace).get());
        EndDialog(IDOK);
        return;
    } catch (const _com_error& error) {
        message_box(load_string(15570) + L"\n" + utils::from_utf8(utils::com_error_description(error)), MB_ICONERROR);
    } catch (const OperationCancelledException&) {
    } catch (const exception& error) {
        message_box(error.message(), MB_ICONERROR);
    } catch (const std::exception& error) {
        message_box(utils::from_utf8(error.what()), MB_ICONERROR);
    } catch (...) {
        message_box(load_string(15571), MB_ICONERROR);
    }
    output = nullptr;
}

void CGraphics2ShapesDlg::create_output_at(const std::wstring& path, IWorkspace* workspace)
{
    const int current = window()->current_index(kind_id);
    // No points, polylines or polygons in the layer: nothing to convert.
    if (current < 0)
        throw exception(load_string(18961));
    const auto kind = static_cast<esriGeometryType>(window()->item_data(kind_id, current));
    ISpatialReferencePtr reference = document ? document->FocusMap()->SpatialReference() : nullptr;
    reference = reference ? reference->Clone() : ISpatialReferencePtr(create_unknown_coordinate_system());

    IFieldsEditPtr fields = gdb::new_fields();
    fields->AddField(new_field(L"FID", esriFieldTypeOID).get());
    IFieldEditPtr shape = new_field(L"Shape", esriFieldTypeGeometry);
    IGeometryDefEditPtr definition = gdb::new_geometry_def();
    definition->put_GeometryType(kind);
    definition->put_SpatialReference(reference.get());
    shape->put_GeometryDef(definition.get());
    fields->AddField(shape.get());
    id_field_index = -1;
    text_field_index = -1;
    if (!id_field_name.empty()) {
        fields->AddField(new_field(id_field_name, esriFieldTypeInteger).get());
        id_field_index = static_cast<std::int32_t>(fields->FieldCount() - 1);
    }
    if (!text_field_name.empty()) {
        fields->AddField(new_field(text_field_name, esriFieldTypeString).get());
        text_field_index = static_cast<std::int32_t>(fields->FieldCount() - 1);
    }

    IFieldsPtr corrected;
    const std::wstring report = utils::validate_fields(workspace, fields.get(), corrected);
    if (!report.empty() &&
        message_box(load_string(15563) + L"\r\n\r\n" + report + L"\r\n\r\n" + load_string(15564), MB_YESNO | MB_ICONQUESTION) != IDYES)
        throw OperationCancelledException();

    // Questions first; the old dataset goes only once the new one exists.
    confirm_replacing(path);
    utils::remove_layers_with_path(path, document.get());
    output = create_output_feature_class(path, corrected.get());
    if (!output)
        throw exception(load_string(15565));
}

}  // namespace velkor

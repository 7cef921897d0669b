/*
 * Gathers the choices for turning the graphic elements of a map's graphics layer into features,
 * and creates the feature class to receive them. The constructor finds the layers; choosing one
 * counts its elements by geometry kind, and choosing a kind shows its counts and sets the
 * use-selected box, so a change always runs from layer to kind to counter. OK copies the controls
 * into the members, checks names and workspace, and creates the output; a failure is shown and
 * leaves the dialog open with no output.
 */
#include "core_ui/message_box.h"
#include "core_ui/output_questions.h"
#include "dialogs/graphics2shapes_dlg.h"

#include <exception>

#include "core_ui/catalog_save_dialog.h"
#include "core/exception.h"
#include "core/field_utils_check.h"
#include "core/field_utils_output.h"
#include "core/map_access.h"
#include "core/output_dataset.h"
#include "core/output_naming.h"
#include "core/output_place.h"
#include "core/path_utils.h"
#include "core/resource_text.h"
#include "core/text_conversions.h"
#include "core/workspace_utils.h"
#include "dialogs/handler_failure.h"
#include "dialogs/value_readers.h"
#include "platform/carto/imap.h"
#include "platform/com/com_error.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

// Gives the list text only; the code works with the kind's number, stored as item data.
const wchar_t* kind_text(std::int32_t kind)
{
    switch (kind) {
    case esriGeometryPoint: return L"Points";
    case esriGeometryPolyline: return L"Polylines";
    case esriGeometryPolygon: return L"Polygons";
    default: return L"Unknown";
    }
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
    help_id = IDD;
    // The filter is applied once, here. Without a document layers stays empty, and OnInitDialog
    // then leaves the list without a current row.
    if (document)
        layers = graphics_layers(document->FocusMap().get(), layer_filter);
    on_command(res::graphics2shapes_dlg::layer, CBN_SELCHANGE, [this] { on_layer_changed(); });
    on_command(res::graphics2shapes_dlg::kind, CBN_SELCHANGE, [this] { on_kind_changed(); });
    on_command(res::graphics2shapes_dlg::select_file, BN_CLICKED, [this] { on_select_file(); });
    // The member follows the box at each click, so OnOK can rely on add_id_field without reading
    // the button again. The name edit is open only while the field is wanted.
    on_command(res::graphics2shapes_dlg::add_id, BN_CLICKED, [this] {
        add_id_field = IsDlgButtonChecked(res::graphics2shapes_dlg::add_id) == BST_CHECKED;
        EnableDlgItem(res::graphics2shapes_dlg::name, add_id_field);
    });
    on_command(res::graphics2shapes_dlg::add_text, BN_CLICKED, [this] {
        add_text_field = IsDlgButtonChecked(res::graphics2shapes_dlg::add_text) == BST_CHECKED;
        EnableDlgItem(res::graphics2shapes_dlg::text_name, add_text_field);
    });
}

CGraphics2ShapesDlg::~CGraphics2ShapesDlg() = default;

// Lists the basic graphics layer first and then its direct sub-layers, each only if the filter
// accepts it. A null map, or one without a basic layer, gives an empty list.
std::vector<IGraphicsLayerPtr> CGraphics2ShapesDlg::graphics_layers(IMap* map,
                                                                    const utils::filter_pred<ILayerPtr>* filter)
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
    // The pointer is null when the basic layer is not a composite, and then it stands alone.
    // Sub-layers that are not graphics layers are passed over.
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
    // The item data is the position in layers, which on_layer_changed uses to find the layer
    // again.
    for (std::size_t i = 0; i < layers.size(); ++i) {
        ILayerPtr layer(layers[i]);
        w.add_item(res::graphics2shapes_dlg::layer, layer ? layer->Name() : std::wstring(),
                   static_cast<std::intptr_t>(i));
    }
    // The map's active graphics layer is preselected. If there is none, or the filter left it out,
    // row 0 is used.
    IGraphicsLayerPtr active = document ? document->FocusMap()->ActiveGraphicsLayer() : nullptr;
    int current = 0;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (active && layers[i] == active)
            current = static_cast<int>(i);
    }
    // The position in layers serves as the row number, so the rows must stay in the order they
    // were added.
    w.set_current_index(res::graphics2shapes_dlg::layer, layers.empty() ? -1 : current);
    // Setting the current row from code sends no CBN_SELCHANGE, so the handler is called by hand
    // to fill the kind list and the counter.
    on_layer_changed();
    SetDlgItemText(res::graphics2shapes_dlg::name, id_field_name);
    CheckDlgButton(res::graphics2shapes_dlg::add_id, add_id_field ? BST_CHECKED : BST_UNCHECKED);
    EnableDlgItem(res::graphics2shapes_dlg::name, add_id_field);
    SetDlgItemText(res::graphics2shapes_dlg::text_name, text_field_name);
    CheckDlgButton(res::graphics2shapes_dlg::add_text, add_text_field ? BST_CHECKED : BST_UNCHECKED);
    EnableDlgItem(res::graphics2shapes_dlg::text_name, add_text_field);
    w.set_item_icon(res::graphics2shapes_dlg::select_file, res::icon::folder);
    CheckDlgButton(res::graphics2shapes_dlg::add_to_map, add_to_map ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

// Finds the container of the chosen layer, counts its elements by geometry kind and rebuilds the
// kind list from the counts.
void CGraphics2ShapesDlg::on_layer_changed()
{
    ui::dialog_window& w = *window();
    const int current = w.current_index(res::graphics2shapes_dlg::layer);
    // Cleared first, so without a valid row no container of an earlier layer remains.
    graphics_container = nullptr;
    if (current >= 0) {
        const auto index = static_cast<std::size_t>(w.item_data(res::graphics2shapes_dlg::layer, current));
        if (index < layers.size())
            graphics_container = IGraphicsContainerPtr(layers[index]);
    }
    // The three seeded keys decide what can be converted: an element of any other geometry type
    // finds no entry and is not counted.
    element_counts = {{esriGeometryPoint, {}}, {esriGeometryPolyline, {}}, {esriGeometryPolygon, {}}};
    if (graphics_container) {
        IGraphicsContainerSelectPtr selection(graphics_container);
        // Next continues from wherever the container's enumeration stood, so without the reset
        // elements could go uncounted.
        graphics_container->Reset();
        while (IElementPtr element = graphics_container->Next()) {
            IGeometryPtr shape = element->Geometry();
            if (!shape)
                continue;
            const auto found = element_counts.find(static_cast<std::int32_t>(shape->GeometryType()));
            if (found == element_counts.end())
                continue;
            ++found->second.all;
            // Selected elements are counted in both numbers. Five points, two of them selected,
            // and one unselected polygon give points 5 and 2, polygons 1 and 0, and nothing for
            // polylines.
            if (selection && selection->ElementSelected(element.get()))
                ++found->second.selected;
        }
    }
    // Kinds without elements go, so the list offers only what the layer really holds and may end
    // up empty.
    std::erase_if(element_counts, [](const auto& entry) { return entry.second.all == 0; });
    w.reset_items(res::graphics2shapes_dlg::kind);
    // The item data is the geometry type itself; create_output_at casts it back for the new
    // feature class.
    for (const auto& [kind, count] : element_counts)
        w.add_item(res::graphics2shapes_dlg::kind, kind_text(kind), kind);
    w.set_current_index(res::graphics2shapes_dlg::kind, element_counts.empty() ? -1 : 0);
    // Also called by hand, as the row was set from code; with an empty list it clears the counter.
    on_kind_changed();
}

void CGraphics2ShapesDlg::on_kind_changed()
{
    ui::dialog_window& w = *window();
    const int current = w.current_index(res::graphics2shapes_dlg::kind);
    // Without a current row the lookup is skipped and the end iterator stands for no kind.
    const auto found = current < 0
        ? element_counts.end()
        : element_counts.find(static_cast<std::int32_t>(w.item_data(res::graphics2shapes_dlg::kind, current)));
    // Nothing of a kind to convert: an empty counter and nothing to tick.
    if (found == element_counts.end()) {
        SetDlgItemText(res::graphics2shapes_dlg::counter, L"");
        CheckDlgButton(res::graphics2shapes_dlg::use_selected, BST_UNCHECKED);
        EnableDlgItem(res::graphics2shapes_dlg::use_selected, false);
        return;
    }
    const element_count& count = found->second;
    // Selected comes before all, so two of five points begin the text with (2/5.
    SetDlgItemText(res::graphics2shapes_dlg::counter,
                   L"(" + std::to_wstring(count.selected) + L"/" + std::to_wstring(count.all) + L" " +
                       load_string(res::str::selected) + L")");
    // Every change of kind sets the box anew and drops an earlier choice by the user. It starts
    // ticked when something is selected; otherwise it is cleared and disabled, so OnOK reads
    // false.
    CheckDlgButton(res::graphics2shapes_dlg::use_selected, count.selected > 0 ? BST_CHECKED : BST_UNCHECKED);
    EnableDlgItem(res::graphics2shapes_dlg::use_selected, count.selected > 0);
}

void CGraphics2ShapesDlg::on_select_file()
{
    output_request request;
    request.title = load_string(res::str::output_new_feature_class_title);
    request.button_caption = load_string(res::str::simple_tool_dialog_save);
    request.default_kind = output_kind;
    try {
        // An empty result means the user chose nothing, and the path edit keeps its text.
        const std::optional<chosen_output> chosen = browse_output(request);
        if (!chosen)
            return;
        const std::wstring path = utils::dataset_name_to_path(chosen->location, chosen->name);
        // An empty path does not overwrite what the edit already holds.
        if (!path.empty())
            SetDlgItemText(res::graphics2shapes_dlg::path, path);
    } catch (const _com_error&) {
        show_handler_failure(res::str::graphics2_shapes_com_error, L"\n", res::str::graphics2_shapes_unknown_exception);
    }
}

// Checks run from cheap to costly, and the output is created last. Each failure is thrown and ends
// in the one handler below, so EndDialog is reached only when every step has succeeded.
void CGraphics2ShapesDlg::OnOK()
{
    try {
        add_to_map = IsDlgButtonChecked(res::graphics2shapes_dlg::add_to_map) == BST_CHECKED;
        use_selected = IsDlgButtonChecked(res::graphics2shapes_dlg::use_selected) == BST_CHECKED;
        // An empty name is how create_output_at learns that the field is not wanted, so a name
        // from an earlier attempt must not survive an unticked box.
        id_field_name.clear();
        if (add_id_field) {
            id_field_name = trimmed(GetDlgItemText(res::graphics2shapes_dlg::name));
            if (id_field_name.empty())
                throw exception(load_string(res::str::id_field_name_is_not_specified));
        }
        // The same rule as for the ID field: empty means no text field, and a ticked box requires
        // a name that is more than blanks and tabs.
        text_field_name.clear();
        if (add_text_field) {
            text_field_name = trimmed(GetDlgItemText(res::graphics2shapes_dlg::text_name));
            if (text_field_name.empty())
                throw exception(load_string(res::str::text_field_name_is_not_specified));
        }
        const std::wstring path = GetDlgItemText(res::graphics2shapes_dlg::path);
        if (path.empty())
            throw exception(load_string(res::str::graphics2shapes_please_specify_output_storage));
        IFeatureWorkspacePtr workspace;
        try {
            // A COM error while locating the workspace is replaced by the dialog's own message,
            // the same one a null workspace gets.
            workspace = locate_output(path).workspace;
        } catch (const _com_error&) {
            throw exception(load_string(res::str::graphics2shapes_cannot_create_feature_class));
        }
        if (!workspace)
            throw exception(load_string(res::str::graphics2shapes_cannot_create_feature_class));
        // A workspace in an edit session is refused before anything is created in it.
        if (utils::is_being_edited(IWorkspacePtr(workspace).get()))
            throw exception(load_string(res::str::graphics2shapes_cannot_create_output_storage_in_workspace));
        utils::refuse_unwritable_output(path);
        create_output_at(path, IWorkspacePtr(workspace).get());
        EndDialog(IDOK);
        return;
    } catch (...) {
        show_handler_failure(res::str::graphics2_shapes_com_error, L"\n", res::str::graphics2_shapes_unknown_exception);
    }
    // Reached only after a failure. The dialog stays open for another try, so nothing from this
    // attempt may remain in the members.
    output = nullptr;
    staged_output = {};
}

// Builds the field list, has it validated for the workspace, puts the questions to the user and
// only then creates the feature class. Every refusal or failure leaves by exception to OnOK.
void CGraphics2ShapesDlg::create_output_at(const std::wstring& path, IWorkspace* workspace)
{
    const int current = window()->current_index(res::graphics2shapes_dlg::kind);
    // No points, polylines or polygons in the layer: nothing to convert.
    if (current < 0)
        throw exception(load_string(res::str::the_graphics_layer_holds_no_points));
    const auto kind = static_cast<esriGeometryType>(window()->item_data(res::graphics2shapes_dlg::kind, current));
    ISpatialReferencePtr reference = document ? document->FocusMap()->SpatialReference() : nullptr;
    // The definition gets its own clone of the map's reference; a map without one leads to the
    // unknown system.
    reference = reference ? reference->Clone() : ISpatialReferencePtr(create_unknown_coordinate_system());

    IFieldsEditPtr fields = gdb::new_fields();
    // The object ID and the shape take positions 0 and 1. The ID field, if wanted, is then at 2
    // and the text field at 3, or at 2 when there is no ID field.
    fields->AddField(utils::new_field(L"FID", esriFieldTypeOID).get());
    IFieldEditPtr shape = utils::new_field(L"Shape", esriFieldTypeGeometry);
    IGeometryDefEditPtr definition = gdb::new_geometry_def();
    definition->put_GeometryType(kind);
    definition->put_SpatialReference(reference.get());
    shape->put_GeometryDef(definition.get());
    fields->AddField(shape.get());
    // -1 marks a field that is not wanted, and also clears positions left by an earlier attempt.
    id_field_index = -1;
    text_field_index = -1;
    if (!id_field_name.empty()) {
        fields->AddField(utils::new_field(id_field_name, esriFieldTypeInteger).get());
        // The field was just appended, so its position is the count less one.
        id_field_index = static_cast<std::int32_t>(fields->FieldCount() - 1);
    }
    if (!text_field_name.empty()) {
        fields->AddField(utils::new_field(text_field_name, esriFieldTypeString).get());
        text_field_index = static_cast<std::int32_t>(fields->FieldCount() - 1);
    }

    IFieldsPtr corrected;
    // The positions above were taken from the list before validation, so they hold only while the
    // corrected list keeps the same order.
    const std::wstring report = utils::validate_fields(workspace, fields.get(), corrected);
    // An empty report means nothing was changed and no question is asked. Any answer but Yes
    // cancels, before the existing dataset or the map's layers are touched.
    if (!report.empty() &&
        message_box(load_string(res::str::graphics2shapes_the_following_errors_are_found) + L"\r\n\r\n" + report +
                        L"\r\n\r\n" + load_string(res::str::graphics2shapes_accept_changes),
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
        throw OperationCancelledException();

    // Questions first; the old dataset keeps its name until the run keeps
    // the new one.
    confirm_replacing(path);
    // Layers that show the old dataset leave the map before the new one is created under the same
    // path.
    utils::remove_layers_with_path(path, document.get());
    // Uses the corrected list, so the names are those the user accepted, not necessarily those
    // typed.
    staged_output = create_output_feature_class(path, corrected.get());
    output = staged_output.feature_class();
    if (!output)
        throw exception(load_string(res::str::graphics2shapes_cannot_create_feature_class));
}

}  // namespace velkor

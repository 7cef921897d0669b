/*
 * Lets the user set up a map extraction in three steps: a boundary, the layers and an output
 * storage. Each page keeps a reference to the wizard and leaves its result in the wizard's public
 * members; the first two store their radio choice on Next, while the storage page mostly stores
 * each change as it happens. When a page opens, a stored choice that the map can't satisfy falls
 * back to one it can, so a disabled radio button isn't left checked. The layer page's Next must
 * run before the storage page's, which compares the collected layers with the output.
 */
#include "dialogs/export_data_pages.h"

#include <cwctype>
#include <filesystem>

#include "core/browse_location.h"
#include "core/catalog_library.h"
#include "core/dataset_utils.h"
#include "core/layer_utils.h"
#include "core/map_access.h"
#include "core/path_utils.h"
#include "core/resource_text.h"
#include "core/workspace_utils.h"
#include "core_ui/message_box.h"
#include "core_ui/typed_output.h"
#include "dialogs/export_data_dlg.h"
#include "dialogs/handler_failure.h"
#include "dialogs/spatial_reference_choice.h"
#include "exchange/extract_map.h"
#include "exchange/extract_output_place.h"
#include "exchange/feature_class_exporter.h"
#include "exchange/polygon_selection_filter.h"
#include "platform/carto/icontents_view.h"
#include "platform/carto/ielement.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/igraphics_container.h"
#include "platform/carto/iraster_layer.h"
#include "platform/catalog/gx_dialog.h"
#include "platform/catalog/gx_object.h"
#include "platform/catalog/gx_object_filter.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geometry/polygon.h"
#include "platform/ui/classes/common_dialogs.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace {

using velkor::load_string;
namespace area = res::extract_area_page;
namespace source = res::extract_source_page;
namespace storage = res::extract_storage_page;

constexpr unsigned folder_icon = 10003;

// Whether a name typed in the save dialog ends in the file geodatabase
// extension, in any case.
bool has_gdb_extension(const std::wstring& name)
{
    // This test also guards the subtraction below: the size is unsigned, so for "ab" size() - 4
    // would wrap round to a huge position and substr would throw.
    if (name.size() < 4)
        return false;
    std::wstring tail = name.substr(name.size() - 4);
    // Only the copied tail is lowered, so "Out.GDB" matches and the caller's name keeps its case.
    for (wchar_t& c : tail)
        c = static_cast<wchar_t>(std::towlower(c));
    return tail == L".gdb";
}

bool has_selected_polygon_graphics(IMap* map)
{
    // A null map, or one without the selection interface, leaves this pointer null and the answer
    // is false.
    IGraphicsContainerSelectPtr select{IUnknownPtr(map)};
    IEnumElementPtr elements = select ? select->SelectedElements() : nullptr;
    if (!elements)
        return false;
    elements->Reset();
    while (IElementPtr element = elements->Next()) {
        // The conversion gives a null pointer for geometry that isn't a polygon, so selected text,
        // lines and points are passed over. One polygon is enough to stop the search.
        if (IPolygonPtr(element->Geometry()))
            return true;
    }
    return false;
}

// The feature layers selected in the table of contents: one, or those of a
// selected set.
std::vector<ILayerPtr> selected_feature_layers(IMxDocument* document)
{
    std::vector<ILayerPtr> layers;
    if (!document)
        return layers;
    // The selected item arrives as a variant that may hold one object, a set of objects or no
    // object at all. The type is checked before the pointer is read, and a variant of another type
    // gives an empty list.
    const VARIANT item = document->SelectedItem();
    if (item.vt() != VT_UNKNOWN && item.vt() != VT_DISPATCH)
        return layers;
    IUnknownPtr object = item.punkVal();
    // The single layer is tried before the set. A selected raster or group layer is neither, so it
    // adds nothing, and such members of a set are skipped as well.
    if (IFeatureLayerPtr layer{object}) {
        layers.push_back(ILayerPtr(layer));
    } else if (ISetPtr set{object}) {
        set->Reset();
        for (IUnknownPtr member = set->Next(); member; member = set->Next()) {
            if (IFeatureLayerPtr member_layer{member})
                layers.push_back(ILayerPtr(member_layer));
        }
    }
    return layers;
}

// Compares interface pointers, not names or data sources, so two layers that draw the same data
// remain different layers.
bool contains(const std::vector<ILayerPtr>& layers, ILayer* layer)
{
    for (const ILayerPtr& candidate : layers) {
        if (candidate.get() == layer)
            return true;
    }
    return false;
}

// Judges by kind alone, whether or not the layer has data behind it. Group layers count because
// the tree needs them as parents of the layers that are extracted.
bool is_extractable_kind(ILayer* layer)
{
    return IFeatureLayerPtr(layer) || IRasterLayerPtr(layer) || utils::is_group_layer(layer);
}

}  // namespace

std::vector<ILayerPtr> all_map_layers(IMap* map)
{
    std::vector<ILayerPtr> layers;
    // The null identifier asks for layers of every kind and true goes down into group layers. A
    // null map gives an empty list, so callers may pass the focus map unchecked.
    IEnumLayerPtr all = map ? map->Layers(nullptr, true) : nullptr;
    if (!all)
        return layers;
    all->Reset();
    for (ILayerPtr layer = all->Next(); layer; layer = all->Next())
        layers.push_back(layer);
    return layers;
}

// The boundary page.

CEDW_AreaPage::CEDW_AreaPage(CExportDataDlg& wizard)
    : wizard_page_img(area::IDD, area::picture, res::bmp::extract_area_side), wizard_(wizard)
{
    // The three radio buttons share one handler because a click only affects whether the layer
    // list can be used. The choice itself is read from the buttons in on_next.
    for (int id : {area::current_extent, area::selected_graphics, area::selected_features})
        on_command(id, BN_CLICKED, [this] { update_combo(); });
    // Unlike the radio choice, this one is stored at each click, which is why on_next doesn't read
    // it.
    on_command(area::clip_features, BN_CLICKED,
               [this] { wizard_.clip_features = IsDlgButtonChecked(area::clip_features) == BST_CHECKED; });
}

bool CEDW_AreaPage::OnInitDialog()
{
    wizard_page_img::OnInitDialog();
    IMapPtr map = wizard_.document ? wizard_.document->FocusMap() : nullptr;
    // The combo box is handed the filter's address, so the filter is static and outlives this
    // call.
    static const SelectPolygonLayersWithSelectedFeatures filter;
    layer_combo_.SubclassDlgItem(area::area_layer_list, *this);
    layer_combo_.attach_image_list();
    layer_combo_.set_filter(&filter);
    layer_combo_.set_map(map.get());
    // With an empty list, choice 3 can't be met. It goes back to 1 before the radio buttons are
    // set below, so the disabled one isn't checked.
    if (layer_combo_.GetCount() == 0) {
        EnableDlgItem(area::selected_features, false);
        EnableDlgItem(area::area_layer_list, false);
        if (wizard_.area_choice == 3)
            wizard_.area_choice = 1;
    }
    const bool graphics = has_selected_polygon_graphics(map.get());
    EnableDlgItem(area::selected_graphics, graphics);
    // The same fallback for graphics: a stored 2 with no selected polygon graphic becomes 1, and
    // the current extent is checked.
    if (!graphics && wizard_.area_choice == 2)
        wizard_.area_choice = 1;
    const int chosen = wizard_.area_choice == 2 ? area::selected_graphics
        : wizard_.area_choice == 3              ? area::selected_features
                                                : area::current_extent;
    for (int id : {area::current_extent, area::selected_graphics, area::selected_features})
        CheckDlgButton(id, id == chosen ? BST_CHECKED : BST_UNCHECKED);
    // Must follow the loop above, since it reads the state of the radio buttons and not
    // area_choice.
    update_combo();
    CheckDlgButton(area::clip_features, wizard_.clip_features ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

void CEDW_AreaPage::update_combo()
{
    EnableDlgItem(area::area_layer_list, IsDlgButtonChecked(area::selected_features) == BST_CHECKED);
}

void CEDW_AreaPage::on_activate()
{
    // Next is allowed at once because the current extent needs neither a selection nor a layer.
    enable_wizard_next(true);
}

// Stores the checked boundary and lets the wizard move on in every case. The area layer is written
// only for choice 3; for the others it keeps whatever it held, so a reader must look at
// area_choice first.
bool CEDW_AreaPage::on_next()
{
    if (IsDlgButtonChecked(area::selected_graphics) == BST_CHECKED) {
        wizard_.area_choice = 2;
    } else if (IsDlgButtonChecked(area::selected_features) == BST_CHECKED) {
        wizard_.area_choice = 3;
        wizard_.area_layer = layer_combo_.selected_layer();
    } else {
        wizard_.area_choice = 1;
    }
    return true;
}

// The layer page.

CEDW_DataSourcePage::CEDW_DataSourcePage(CExportDataDlg& wizard)
    : wizard_page_img(source::IDD, source::picture, res::bmp::extract_source_side), wizard_(wizard)
{
    for (int id : {source::visible_layers, source::all_layers, source::selected_layers, source::chosen_layer})
        on_command(id, BN_CLICKED, [this] { update_combo(); });
}

bool CEDW_DataSourcePage::OnInitDialog()
{
    wizard_page_img::OnInitDialog();
    IMapPtr map = wizard_.document ? wizard_.document->FocusMap() : nullptr;
    // Takes a picture of the map's layers when the page opens. compute_export_layers later looks
    // visibility up in it or copies it whole.
    for (const ILayerPtr& layer : all_map_layers(map.get())) {
        if (is_extractable_kind(layer.get()))
            map_layers_.find_or_add(layer.get(), false);
    }
    static const SelectExportableLayers filter;
    layer_combo_.SubclassDlgItem(source::layer_list, *this);
    layer_combo_.attach_image_list();
    layer_combo_.set_filter(&filter);
    layer_combo_.set_map(map.get());
    // Counts what the combo box accepted, not the nodes of map_layers_, which may be nothing but
    // group layers.
    has_layers_ = layer_combo_.GetCount() > 0;
    // With nothing to extract, the page is disabled and left early. on_activate then keeps Next
    // off, so on_next isn't reached with no radio button checked here.
    if (!has_layers_) {
        for (int id : {source::visible_layers, source::all_layers, source::selected_layers, source::chosen_layer,
                       source::layer_list})
            EnableDlgItem(id, false);
        return true;
    }
    // This fallback comes before the visibility test on purpose of order: a stored 3 with no
    // selected feature layer becomes 1, and if no feature layer is visible either, the next test
    // turns that 1 into 2.
    if (selected_feature_layers(wizard_.document).empty()) {
        EnableDlgItem(source::selected_layers, false);
        if (wizard_.layer_choice == 3)
            wizard_.layer_choice = 1;
    }
    bool visible = false;
    for (const auto& [id, node] : map_layers_.nodes()) {
        if (IFeatureLayerPtr(node.layer) && map_layers_.is_visible(id))
            visible = true;
    }
    if (!visible) {
        EnableDlgItem(source::visible_layers, false);
        if (wizard_.layer_choice == 1)
            wizard_.layer_choice = 2;
    }
    const int chosen = wizard_.layer_choice == 1 ? source::visible_layers
        : wizard_.layer_choice == 3              ? source::selected_layers
        : wizard_.layer_choice == 4              ? source::chosen_layer
                                                 : source::all_layers;
    for (int id : {source::visible_layers, source::all_layers, source::selected_layers, source::chosen_layer})
        CheckDlgButton(id, id == chosen ? BST_CHECKED : BST_UNCHECKED);
    update_combo();
    return true;
}

void CEDW_DataSourcePage::update_combo()
{
    // Both conditions are needed: the list stays off on a page without layers, whatever the radio
    // buttons say.
    EnableDlgItem(source::layer_list, has_layers_ && IsDlgButtonChecked(source::chosen_layer) == BST_CHECKED);
}

void CEDW_DataSourcePage::on_activate()
{
    enable_wizard_next(has_layers_);
}

bool CEDW_DataSourcePage::on_next()
{
    // The order of this array is the numbering of layer_choice. The selected layers stand at index
    // 2 and are stored as 3, so moving an entry would change what the stored number means.
    const int ids[] = {source::visible_layers, source::all_layers, source::selected_layers, source::chosen_layer};
    for (int i = 0; i < 4; ++i) {
        if (IsDlgButtonChecked(ids[i]) == BST_CHECKED)
            wizard_.layer_choice = i + 1;
    }
    // Has to come after the loop, as it switches on layer_choice. It runs at each Next, so going
    // back and choosing otherwise gives a new set of layers.
    compute_export_layers();
    return true;
}

// Fills the wizard's layer tree for the stored choice. Layers are taken in map order, and for
// choices 1 and 3 the group layers left without a layer are pruned at the end.
void CEDW_DataSourcePage::compute_export_layers()
{
    velkor::LayerTree& tree = wizard_.export_layers;
    tree.rebuild();
    IMapPtr map = wizard_.document ? wizard_.document->FocusMap() : nullptr;
    switch (wizard_.layer_choice) {
    case 1:
        for (const ILayerPtr& layer : all_map_layers(map.get())) {
            // A layer of a kind that map_layers_ didn't take has no node, and is left out here
            // without a test of its own.
            const velkor::LayerTree::Node* node = map_layers_.find_by_layer(layer.get());
            if (node && map_layers_.is_visible(node->id))
                tree.find_or_add(layer.get(), false);
        }
        tree.prune_empty_groups();
        break;
    // Copies the tree, so map_layers_ stays as it was for a later return to this page.
    case 2: tree = map_layers_; break;
    case 3: {
        const std::vector<ILayerPtr> selected = selected_feature_layers(wizard_.document);
        if (selected.empty())
            break;
        // All group layers go in along with the selected layers, because it isn't known yet which
        // of them will hold one. With one selected layer in group A and none in B, pruning then
        // takes B out.
        for (const ILayerPtr& layer : all_map_layers(map.get())) {
            if (utils::is_group_layer(layer.get()) || contains(selected, layer.get()))
                tree.find_or_add(layer.get(), false);
        }
        tree.prune_empty_groups();
        break;
    }
    case 4:
        // The chosen layer goes directly under the root, without the group layers that hold it in
        // the map. If the list has no selection, nothing is added.
        if (ILayerPtr chosen = layer_combo_.selected_layer())
            tree.add(chosen.get(), velkor::LayerTree::root_id, true);
        break;
    default: break;
    }
}

// The storage page.

CEDW_DataStoragePage::CEDW_DataStoragePage(CExportDataDlg& wizard)
    : wizard_page_img(storage::IDD, storage::picture, res::bmp::extract_storage_side), wizard_(wizard)
{
    on_command(storage::geodatabase_format, BN_CLICKED, [this] { choose_storage(2); });
    on_command(storage::shapefile_format, BN_CLICKED, [this] { choose_storage(1); });
    // The handlers that open another dialog are wrapped in guarded_handler; the others only move
    // values between controls and the wizard.
    on_command(storage::geodatabase_browse, BN_CLICKED, velkor::guarded_handler([this] { browse_geodatabase(); }));
    on_command(storage::folder_browse, BN_CLICKED, velkor::guarded_handler([this] { browse_folder(); }));
    // A typed path counts as a chosen one; Next checks either alike.
    on_command(storage::geodatabase_edit, EN_CHANGE,
               [this] { wizard_.geodatabase_path = GetDlgItemText(storage::geodatabase_edit); });
    on_command(storage::folder_edit, EN_CHANGE,
               [this] { wizard_.folder_path = GetDlgItemText(storage::folder_edit); });
    on_command(storage::add_to_map, BN_CLICKED,
               [this] { wizard_.add_to_map = IsDlgButtonChecked(storage::add_to_map) == BST_CHECKED; });
    // The combo box takes the chosen type first; the page is told after it.
    on_command(storage::spatial_index_list, CBN_SELCHANGE,
               [this] { wizard_.spatial_index_type = spatial_index_combo_.type; });
    on_command(storage::project_data, BN_CLICKED, [this] {
        wizard_.project_data = IsDlgButtonChecked(storage::project_data) == BST_CHECKED;
        update_projection();
    });
    // A null answer leaves the earlier spatial reference in place, and the text on the page with
    // it.
    on_command(storage::specify, BN_CLICKED, velkor::guarded_handler([this] {
                   if (ISpatialReferencePtr chosen =
                           velkor::ask_spatial_reference(wizard_.output_spatial_reference.get())) {
                       wizard_.output_spatial_reference = chosen;
                       update_projection();
                   }
               }));
}

bool CEDW_DataStoragePage::OnInitDialog()
{
    wizard_page_img::OnInitDialog();
    ui::dialog_window& w = *window();
    spatial_index_combo_.SubclassDlgItem(storage::spatial_index_list, *this);
    spatial_index_combo_.set_type(wizard_.spatial_index_type);
    spatial_index_combo_.fill();
    w.set_item_icon(storage::geodatabase_browse, folder_icon);
    w.set_item_icon(storage::folder_browse, folder_icon);
    // If setting the text raises a change notice, the handler above only writes the same path
    // back.
    SetDlgItemText(storage::geodatabase_edit, wizard_.geodatabase_path);
    SetDlgItemText(storage::folder_edit, wizard_.folder_path);
    CheckDlgButton(storage::project_data, wizard_.project_data ? BST_CHECKED : BST_UNCHECKED);
    update_projection();
    return true;
}

void CEDW_DataStoragePage::on_activate()
{
    // Anything but 1 is taken as a geodatabase, the same rule that output_path() follows, so the
    // page and the path can't disagree.
    choose_storage(wizard_.storage_type == 1 ? 1 : 2);
    CheckDlgButton(storage::add_to_map, wizard_.add_to_map ? BST_CHECKED : BST_UNCHECKED);
}

// Keeps the stored type, the two radio buttons, the two path boxes and the index list in step, so
// a change of storage should go through here. The list shows 2 for a geodatabase without touching
// the wizard's own value: a folder's 3 shows as 2 and then as 3 again after switching there and
// back.
void CEDW_DataStoragePage::choose_storage(int storage_type)
{
    wizard_.storage_type = storage_type;
    const bool folder = storage_type == 1;
    CheckDlgButton(storage::geodatabase_format, folder ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(storage::shapefile_format, folder ? BST_CHECKED : BST_UNCHECKED);
    EnableDlgItem(storage::geodatabase_edit, !folder);
    EnableDlgItem(storage::folder_edit, folder);
    EnableDlgItem(storage::spatial_index_list, folder);
    // A geodatabase always indexes its classes; the folder's choice is kept for its return.
    spatial_index_combo_.set_type(folder ? wizard_.spatial_index_type : 2);
}

// Fills the path box of the current storage only, so a caller first chooses the storage and stores
// the path.
void CEDW_DataStoragePage::show_path()
{
    if (wizard_.storage_type == 1)
        SetDlgItemText(storage::folder_edit, wizard_.folder_path);
    else
        SetDlgItemText(storage::geodatabase_edit, wizard_.geodatabase_path);
}

void CEDW_DataStoragePage::browse_geodatabase()
{
    // Comes first so that show_path fills the right box. The switch stands even if the user then
    // cancels the dialog.
    choose_storage(2);
    IGxDialogPtr dialog = velkor::catalog_library::new_gx_dialog();
    // The filter collection is another interface of the dialog itself, so adding filters to it
    // sets up the dialog.
    IGxObjectFilterCollectionPtr filters{dialog};
    filters->RemoveAllFilters();
    // Both kinds the extraction writes; the personal geodatabase stays the default.
    if (IGxObjectFilterPtr filter =
            velkor::catalog_library::new_gx_object_filter(catalog::CLSID_GxFilterPersonalGeodatabases))
        filters->AddFilter(filter.get(), true);
    if (IGxObjectFilterPtr filter =
            velkor::catalog_library::new_gx_object_filter(catalog::CLSID_GxFilterFileGeodatabases))
        filters->AddFilter(filter.get(), false);
    dialog->put_ButtonCaption(load_string(res::str::extract_save_caption));
    dialog->put_Title(load_string(res::str::export_data_pages_name_new_personal_geodatabase));
    if (!dialog->DoModalSave(nullptr))
        return;
    IGxObjectPtr location = dialog->FinalLocation();
    const std::wstring folder = velkor::trim_trailing_backslashes(location ? location->FullName() : L"");
    std::wstring path = velkor::trim_trailing_backslashes(folder + L"/" + dialog->Name());
    // A name chosen under the file geodatabase filter names a file geodatabase.
    IGxObjectFilterPtr chosen = dialog->ObjectFilter();
    // Under that filter "out" becomes "out.gdb", while "Out.GDB" is left alone and doesn't become
    // "Out.GDB.gdb".
    if (chosen && chosen->GetClassID() == catalog::CLSID_GxFilterFileGeodatabases && !has_gdb_extension(path))
        path += L".gdb";
    wizard_.geodatabase_path = path;
    show_path();
}

void CEDW_DataStoragePage::browse_folder()
{
    choose_storage(1);
    ui::folder_request request;
    request.title = load_string(res::str::extract_browse_for_folder);
    request.prompt = load_string(res::str::select_folder_for_extracting);
    request.start = utils::last_browse_location();
    // A cancelled dialog gives no value, and the stored folder stays. An empty one is stored but
    // not remembered as the place where the next browse starts.
    if (std::optional<std::wstring> chosen = ui::browse_for_folder(request)) {
        wizard_.folder_path = *chosen;
        show_path();
        if (!chosen->empty())
            utils::set_last_browse_location(*chosen);
    }
}

// Brings the button and the text in line with the wizard. Turning projection off blanks the text
// but keeps the chosen reference, so turning it on again shows the same one.
void CEDW_DataStoragePage::update_projection()
{
    EnableDlgItem(storage::specify, wizard_.project_data);
    EnableDlgItem(storage::projection_text, wizard_.project_data);
    std::wstring text;
    if (wizard_.project_data) {
        if (wizard_.output_spatial_reference)
            text =
                velkor::spatial_reference_description(wizard_.output_spatial_reference.get(), res::str::sr_type_label);
        else
            text = load_string(res::str::sr_type_label) + L" " + load_string(res::str::sr_unknown) + L" " +
                load_string(res::str::sr_coordinate_system);
    }
    SetDlgItemText(storage::projection_text, text);
}

// Checks the output in order, each step relying on those before it: a path is given, its place is
// accepted, it isn't being edited, it holds none of the layers to extract. A failed check shows a
// message and keeps the user on this page. Only the last step, about an existing layer file, is a
// question.
bool CEDW_DataStoragePage::on_next()
{
    const std::wstring path = wizard_.output_path();
    if (path.empty()) {
        velkor::show_error_box(load_string(res::str::output_storage_location_must_be));
        return false;
    }
    const std::wstring trimmed = velkor::trim_trailing_backslashes(path);
    // The extraction makes the output itself, not the place that holds it.
    if (std::wstring problem; !velkor::typed_output_place(trimmed, &problem)) {
        velkor::show_error_box(problem);
        return false;
    }
    // Opened only for the edit test. If opening fails the pointer stays null and that test is
    // passed over.
    IWorkspacePtr workspace;
    try {
        workspace = IWorkspacePtr(utils::open_workspace(trimmed));
    } catch (const _com_error&) {
        // A storage that does not exist yet is made by the extraction.
    }
    if (workspace && utils::is_being_edited(workspace.get())) {
        velkor::show_error_box(load_string(res::str::cannot_create_output_storage_in));
        return false;
    }
    // Compared as places on disk, with the extension the extraction adds.
    const std::wstring output = velkor::extract_storage_of(wizard_.storage_type, trimmed).path;
    // Relies on the layer tree that the layer page filled on its own Next.
    if (velkor::first_layer_held_by(wizard_.export_layers, output)) {
        velkor::show_error_box(load_string(res::str::export_data_pages_source_and_output_storages_must_be));
        return false;
    }
    // Outputs of one name in one folder (out.gdb, then out.gpkg) share the
    // layer file beside them: replacing it is the user's choice.
    std::error_code ignored;
    // Made absolute so that the question names the full path. The error code keeps both file
    // system calls from throwing; if either fails, the file counts as absent and no question is
    // asked.
    const std::filesystem::path layer_file =
        std::filesystem::absolute(com::to_path(velkor::ExtractMap::layer_file_path(
                                      velkor::extract_storage_of(wizard_.storage_type, path).path)),
                                  ignored);
    // The test for existence comes first, so the box appears only when there is a file to replace.
    // An answer other than Yes stays on the page.
    if (std::filesystem::exists(layer_file, ignored) &&
        velkor::message_box(velkor::format_string_1(res::str::the_output_already_exists_replace_it,
                                                    com::path_text(layer_file)),
                            MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    return true;
}

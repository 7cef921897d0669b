/*
 * Drives the first wizard page of both modes, where the user picks the source, output kind,
 * storage and path. The pages keep almost no state of their own: control handlers write into the
 * shared wizard object, then call refresh_source or output_changed, which raise the wizard's flags
 * and bring the controls back in line with it. A chosen file travels from select_file to the
 * wizard's choose_output and from there back into output_changed of the open page. Leaving the
 * page runs check_on_next, which tests the path and its workspace; the output dataset itself is
 * created later, on Finish.
 */
#include "core_ui/message_box.h"
#include "core_ui/output_questions.h"
#include "dialogs/restructure_source_pages.h"

#include <algorithm>
#include <cwctype>

#include "core_ui/catalog_save_dialog.h"
#include "core/dataset_utils.h"
#include "core/exception.h"
#include "core/map_access.h"
#include "core/output_dataset.h"
#include "core/output_naming.h"
#include "core/path_utils.h"
#include "core/resource_text.h"
#include "core/workspace_utils.h"
#include "dialogs/restructure_table_dlg.h"
#include "dialogs/same_path.h"
#include "platform/geodatabase/table.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "platform/com/com_error.h"
#include "res/string_ids.h"

namespace {

void error_box(unsigned id)
{
    velkor::message_box(velkor::load_string(id), MB_ICONHAND);
}

// Cuts a trailing .shp or .dbf in any letter case and returns other names as they came. The length
// must exceed four, so "Roads.SHP" becomes "Roads" while a bare ".shp" stays whole instead of
// shrinking to an empty name.
std::wstring without_data_extension(std::wstring name)
{
    if (name.size() > 4) {
        // Only this copy of the last four characters is lower-cased, so the returned name keeps
        // its own case.
        std::wstring tail = name.substr(name.size() - 4);
        std::transform(tail.begin(), tail.end(), tail.begin(),
                       [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
        if (tail == L".shp" || tail == L".dbf")
            name.resize(name.size() - 4);
    }
    return name;
}

// Accepts a layer only if it yields a feature class and that class yields fields; a null at either
// step turns it down. The layer combo and the lookup of the layer selected in the map document
// both use it, so they agree on what can be a source.
class FeatureLayersWithFields final : public utils::clonable_filter_pred<ILayerPtr, FeatureLayersWithFields> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        IFeatureLayerPtr feature_layer(layer);
        IFeatureClassPtr feature_class = feature_layer ? feature_layer->FeatureClass() : nullptr;
        return feature_class && feature_class->Fields();
    }
};

// Shows a failure of a page handler (an append target that cannot be
// opened, most often) in the program's box, instead of leaving it to the
// window's last resort, whose box has no title.
template <class F>
void reported(F&& action)
{
    // Covers the program's own exceptions and COM errors; other types pass on to the caller.
    // Nothing is rolled back, so wizard fields set before the throw, such as the append flag, keep
    // their new values.
    try {
        action();
    } catch (const velkor::exception& error) {
        velkor::message_box(error.message(), MB_ICONHAND);
    } catch (const _com_error& error) {
        velkor::message_box(com::reason_of(error), MB_ICONHAND);
    }
}

}  // namespace

// Keeps references, so the wizard and the page must outlive the block. The page can pass *this
// from its own constructor because nothing here touches the window yet.
restructure_output_block::restructure_output_block(CRestructureTableDlg& wizard, CDialog& page, int kind_combo_id,
                                                   int path_edit_id, int storage_label_id)
    : wizard_(wizard), page_(page), kind_combo_(kind_combo_id), path_edit_(path_edit_id),
      storage_label_(storage_label_id)
{
}

void restructure_output_block::fill_kind_combo()
{
    // Emptying the combo first keeps a repeated call from doubling the items. Each item carries
    // its output_kind value as item data, and the page handlers read that value, not the position.
    page_.window()->reset_items(kind_combo_);
    page_.window()->add_item(kind_combo_, L"Feature class", 1);
    page_.window()->add_item(kind_combo_, L"Table", 2);
    // Positions start at 0 and kinds at 1, so kind 2 selects index 1 and kind 1 selects index 0.
    page_.window()->set_current_index(kind_combo_, wizard_.output_kind == 2 ? 1 : 0);
}

void restructure_output_block::show_path_and_storage()
{
    const std::wstring& path = wizard_.current_path();
    page_.SetDlgItemText(path_edit_, path);
    page_.window()->show_item(storage_label_, !path.empty());
    unsigned text = 0;
    // Storage 1 is the one value whose label depends on the output kind: a feature class is a
    // shapefile, a table is dBASE. A value outside 1 to 3 leaves the label text empty.
    switch (wizard_.current_storage()) {
    case 1: text = wizard_.output_kind == 1 ? res::str::shapefile_text : res::str::dbase_text; break;
    case 2: text = res::str::personal_gdb_text; break;
    case 3: text = res::str::file_gdb_text; break;
    default: break;
    }
    page_.SetDlgItemText(storage_label_, text ? velkor::load_string(text) + L" " : L"");
}

void restructure_output_block::select_file()
{
    velkor::output_request request;
    request.title = velkor::load_string(wizard_.append ? res::str::open_existing_title : res::str::name_new_layer);
    request.button_caption = velkor::load_string(res::str::save_caption);
    request.tables = wizard_.output_kind == 2;
    request.default_kind = wizard_.current_storage();
    // A browse_output set on the wizard takes the place of the catalog's dialog. An answer without
    // a value means nothing was chosen, and returning then leaves the previous path and storage as
    // they were.
    const auto chosen = wizard_.browse_output ? wizard_.browse_output(request) : velkor::catalog_save_output(request);
    if (!chosen)
        return;
    // An existing dataset is addressed by its place and bare name: location "D:/data" with name
    // "Roads.shp" gives "D:/data/Roads". The storage kind travels beside the path, since the
    // extension no longer tells it.
    if (wizard_.append) {
        wizard_.choose_output(chosen->location + L"/" + without_data_extension(chosen->name), chosen->storage_kind);
        return;
    }
    // A new output gets its path from dataset_name_to_path. An empty path or storage kind 0 is
    // dropped without a message, and the earlier choice stands.
    const std::wstring path = utils::dataset_name_to_path(chosen->location, chosen->name);
    if (!path.empty() && chosen->storage_kind != 0)
        wizard_.choose_output(path, chosen->storage_kind);
}

// Runs its tests in order and stops at the first that fails, so one message appears at a time. The
// empty path comes first because the later tests need a path to compare and to open.
bool restructure_output_block::check_on_next(bool restructure)
{
    const std::wstring& path = wizard_.current_path();
    if (path.empty()) {
        error_box(res::str::restructure_source_pages_file_name_must_be_specified);
        return false;
    }
    // The run reads rows from the source while it writes the output, so the two must not be the
    // same dataset. Create mode passes false because it has no source table to compare with.
    if (restructure && velkor::same_dataset_path(path, wizard_.source_table().get())) {
        error_box(res::str::restructure_source_pages_source_and_output_storages_must_be);
        return false;
    }
    IWorkspacePtr workspace;
    try {
        // The last part of the path is the dataset, so dir_name leaves the folder or geodatabase
        // that holds it, and that is what gets opened.
        workspace = IWorkspacePtr(utils::open_workspace(utils::dir_name(path)));
    } catch (const _com_error& error) {
        // Another program's lock, or no workspace there: said on the page,
        // which keeps what the user entered.
        if (error.Error() != STG_E_LOCKVIOLATION)
            throw;
        velkor::message_box(error.Description(), MB_ICONHAND);
        return false;
    }
    // Both modes refuse a workspace that is in an edit session; append only changes the wording. A
    // null workspace skips this test and lets the page go on.
    if (workspace && utils::is_being_edited(workspace.get())) {
        error_box(wizard_.append ? res::str::append_being_edited : res::str::create_being_edited);
        return false;
    }
    return true;
}

CRTW_DataSourcePage::CRTW_DataSourcePage(CRestructureTableDlg& wizard)
    : wizard_page_img(res::restructure_source_pages::IDD, res::restructure_source_pages::picture,
                      res::bmp::restructure_source_side),
      wizard_(wizard), output_(wizard, *this, res::restructure_source_pages::kind_combo,
                               res::restructure_source_pages::path_edit, res::restructure_source_pages::storage_label)
{
    // The filter has to be set before OnInitDialog gives the combo its map, because the number of
    // items counted there decides whether the layer option is enabled.
    layer_combo_.set_filter(std::make_unique<FeatureLayersWithFields>().get());
    on_command(res::restructure_source_pages::layer_combo, CBN_SELCHANGE, [this] { refresh_source(); });
    on_command(res::restructure_source_pages::table_combo, CBN_SELCHANGE, [this] { refresh_source(); });
    on_command(res::restructure_source_pages::layer_radio, BN_CLICKED, [this] { kind_clicked(1); });
    on_command(res::restructure_source_pages::table_radio, BN_CLICKED, [this] { kind_clicked(2); });
    on_command(res::restructure_source_pages::none_radio, BN_CLICKED, [this] { kind_clicked(0); });
    on_command(res::restructure_source_pages::kind_combo, CBN_SELCHANGE, [this] {
        // A negative index means the combo has no selection. The kind then falls back to the
        // current one, and the comparison below turns the event into a no-op.
        const int current = window()->current_index(res::restructure_source_pages::kind_combo);
        const int kind = current < 0
            ? wizard_.output_kind
            : static_cast<int>(window()->item_data(res::restructure_source_pages::kind_combo, current));
        // Picking the same kind again is ignored; otherwise output_changed would reset the spatial
        // index choice and reopen the append target for nothing.
        if (kind != wizard_.output_kind) {
            wizard_.output_kind = kind;
            update_spatial_index_box();
            reported([this] { output_changed(); });
        }
    });
    on_command(res::restructure_source_pages::append_box, BN_CLICKED, [this] {
        // The flag must change before output_changed runs, because it decides which path and
        // storage slot the wizard hands out.
        wizard_.append = IsDlgButtonChecked(res::restructure_source_pages::append_box) == BST_CHECKED;
        window()->set_item_icon(res::restructure_source_pages::select_file_button,
                                wizard_.append ? res::icon::open_file : res::icon::folder);
        // An append run builds no new index. The flag is cleared here because output_changed
        // leaves it alone for a feature class in storage 1 that has a source.
        if (wizard_.append) {
            wizard_.create_spatial_index = false;
            CheckDlgButton(res::restructure_source_pages::spatial_index_box, BST_UNCHECKED);
        }
        update_spatial_index_box();
        reported([this] { output_changed(); });
    });
    on_command(res::restructure_source_pages::add_to_map_box, BN_CLICKED, [this] {
        wizard_.add_to_map = IsDlgButtonChecked(res::restructure_source_pages::add_to_map_box) == BST_CHECKED;
    });
    on_command(res::restructure_source_pages::spatial_index_box, BN_CLICKED, [this] {
        wizard_.create_spatial_index =
            IsDlgButtonChecked(res::restructure_source_pages::spatial_index_box) == BST_CHECKED;
    });
    // Choosing a file can end in output_changed, which throws when an append target cannot be
    // opened, hence the wrapper.
    on_command(res::restructure_source_pages::select_file_button, BN_CLICKED,
               [this] { reported([this] { output_.select_file(); }); });
}

// The order matters: the controls are attached first, then filled from the map, then the source
// kind is settled, and only then do show_kind and refresh_source read the result.
bool CRTW_DataSourcePage::OnInitDialog()
{
    wizard_page_img::OnInitDialog();
    records_.SubclassDlgItem(res::restructure_source_pages::records_label, *this);
    layer_combo_.SubclassDlgItem(res::restructure_source_pages::layer_combo, *this);
    layer_combo_.attach_image_list();
    table_combo_.SubclassDlgItem(res::restructure_source_pages::table_combo, *this);
    output_.fill_kind_combo();
    IMapPtr map = wizard_.document ? wizard_.document->FocusMap() : nullptr;
    layer_combo_.set_map(map.get());
    table_combo_.set_map(map.get());

    const bool has_layers = window()->item_count(res::restructure_source_pages::layer_combo) > 0;
    const bool has_tables = window()->item_count(res::restructure_source_pages::table_combo) > 0;
    EnableDlgItem(res::restructure_source_pages::layer_radio, has_layers);
    EnableDlgItem(res::restructure_source_pages::table_radio, has_tables);
    // A kind with nothing to offer gives way to the other one, or to 0. With kind 1, no layers and
    // two tables the kind becomes 2, and the next test leaves that alone because tables exist.
    if (!has_layers && wizard_.source_kind == 1)
        wizard_.source_kind = has_tables ? 2 : 0;
    if (!has_tables && wizard_.source_kind == 2)
        wizard_.source_kind = has_layers ? 1 : 0;
    // A selection in the map document overrides the preset kind. The layer is tried first; if none
    // passes the filter, the selected stand-alone table is taken, and with neither the kind stays
    // as settled above.
    if (wizard_.take_toc_selection) {
        FeatureLayersWithFields filter;
        if (ILayerPtr layer = utils::selected_layer(wizard_.document, &filter)) {
            layer_combo_.select_layer(layer.get());
            wizard_.source_kind = 1;
        } else if (IStandaloneTablePtr table = utils::selected_table(wizard_.document)) {
            table_combo_.select_table(table.get());
            wizard_.source_kind = 2;
        }
    }
    show_kind();
    CheckDlgButton(res::restructure_source_pages::add_to_map_box, wizard_.add_to_map ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(res::restructure_source_pages::spatial_index_box,
                   wizard_.create_spatial_index ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(res::restructure_source_pages::append_box, wizard_.append ? BST_CHECKED : BST_UNCHECKED);
    update_spatial_index_box();
    output_.show_path_and_storage();
    // Must follow the selections made above, since it reads the combos to fill the wizard's layer
    // or table and the record count.
    refresh_source();
    window()->set_item_icon(res::restructure_source_pages::select_file_button,
                            wizard_.append ? res::icon::open_file : res::icon::folder);
    return true;
}

// Makes the controls follow wizard_.source_kind without changing the wizard. Kind 0 hides both
// combos and the record controls and disables the append box, as there would be no rows to append.
void CRTW_DataSourcePage::show_kind()
{
    const int kind = wizard_.source_kind;
    CheckDlgButton(res::restructure_source_pages::layer_radio, kind == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(res::restructure_source_pages::table_radio, kind == 2 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(res::restructure_source_pages::none_radio, kind == 0 ? BST_CHECKED : BST_UNCHECKED);
    window()->show_item(res::restructure_source_pages::layer_combo, kind == 1);
    window()->show_item(res::restructure_source_pages::table_combo, kind == 2);
    window()->show_item(res::restructure_source_pages::use_selected_box, kind != 0);
    window()->show_item(res::restructure_source_pages::records_label, kind != 0);
    EnableDlgItem(res::restructure_source_pages::append_box, kind != 0);
}

void CRTW_DataSourcePage::kind_clicked(int kind)
{
    if (kind == wizard_.source_kind)
        return;
    wizard_.source_kind = kind;
    show_kind();
    // Without a source there are no rows to append or index, so both flags and their boxes are
    // cleared together. This comes before output_changed, which then works on the slot for a new
    // output.
    if (kind == 0) {
        wizard_.append = false;
        CheckDlgButton(res::restructure_source_pages::append_box, BST_UNCHECKED);
        wizard_.create_spatial_index = false;
        CheckDlgButton(res::restructure_source_pages::spatial_index_box, BST_UNCHECKED);
        window()->set_item_icon(res::restructure_source_pages::select_file_button, res::icon::folder);
        reported([this] { output_changed(); });
    }
    // Needed for the other kinds too: going from 0 to 1 or 2 can enable the box again without
    // output_changed being called.
    update_spatial_index_box();
    refresh_source();
}

// Copies the combo's choice into the wizard and recounts the selection. Layer and table have
// separate members, so switching the kind keeps the other choice, and the wizard's source_table
// picks by source_kind.
void CRTW_DataSourcePage::refresh_source()
{
    wizard_.source_changed = true;
    if (wizard_.source_kind == 1) {
        SetDlgItemText(res::restructure_source_pages::use_selected_box,
                       velkor::load_string(res::str::use_selected_features));
        wizard_.feature_layer = IFeatureLayerPtr(layer_combo_.selected_layer());
        records_.attribute_table(IAttributeTablePtr(wizard_.feature_layer).get());
    } else if (wizard_.source_kind == 2) {
        SetDlgItemText(res::restructure_source_pages::use_selected_box,
                       velkor::load_string(res::str::use_selected_records));
        wizard_.standalone_table = table_combo_.selected_table();
        records_.attribute_table(IAttributeTablePtr(wizard_.standalone_table).get());
    }
    if (wizard_.source_kind != 0) {
        // The count is a snapshot taken after records_ got its table; the summary page prints this
        // number later. With auto_use_selected on, 12 selected rows set use_selected and 0 clear
        // it.
        wizard_.selected_count = records_.selected_records();
        if (wizard_.auto_use_selected)
            wizard_.use_selected = wizard_.selected_count != 0;
        CheckDlgButton(res::restructure_source_pages::use_selected_box,
                       wizard_.use_selected ? BST_CHECKED : BST_UNCHECKED);
        EnableDlgItem(res::restructure_source_pages::use_selected_box, wizard_.use_selected);
    }
}

// The user may decide about the index only for a new feature class that has a source and is not in
// storage 2. This sets the enabled state alone; the tick belongs to the callers.
void CRTW_DataSourcePage::update_spatial_index_box()
{
    EnableDlgItem(res::restructure_source_pages::spatial_index_box,
                  wizard_.source_kind != 0 && !wizard_.append && wizard_.output_kind == 1 &&
                      wizard_.current_storage() != 2);
}

void CRTW_DataSourcePage::output_changed()
{
    wizard_.output_changed = true;
    const bool has_source = wizard_.source_kind != 0;
    // In storage 1 the user's choice survives as long as there is a source. Other storages force
    // the flag: a new feature class with a source in storage 3 gets it ticked and open to change,
    // in storage 2 ticked but disabled. Tables end with it off.
    if (wizard_.output_kind == 1 && wizard_.current_storage() == 1) {
        if (!has_source)
            wizard_.create_spatial_index = false;
    } else if (wizard_.output_kind == 1) {
        wizard_.create_spatial_index = has_source && !wizard_.append;
    } else {
        wizard_.create_spatial_index = false;
    }
    CheckDlgButton(res::restructure_source_pages::spatial_index_box,
                   wizard_.create_spatial_index ? BST_CHECKED : BST_UNCHECKED);
    update_spatial_index_box();
    output_.show_path_and_storage();
    // Cleared before the attempt to open, so a failure leaves null here and not the previous
    // target.
    wizard_.output_dataset = nullptr;
    // The path is still empty when append is ticked before a file is chosen; there is nothing to
    // open yet, and that is no error.
    if (wizard_.append && !wizard_.current_path().empty()) {
        if (wizard_.output_kind == 1) {
            IFeatureClassPtr existing = utils::open_feature_class(wizard_.current_path());
            // By now the page already shows the new path, and the wizard keeps it. The handlers of
            // this page go through reported, which turns the exception into a message.
            if (!existing)
                throw velkor::exception(velkor::load_string(res::str::cannot_open_shapefile));
            wizard_.output_dataset = ITablePtr(existing);
        } else {
            wizard_.output_dataset = utils::open_table(wizard_.current_path());
            if (!wizard_.output_dataset)
                throw velkor::exception(velkor::load_string(res::str::cannot_open_dbf));
        }
    }
}

bool CRTW_DataSourcePage::on_next()
{
    // The box has no click handler, so what the user set there reaches the wizard only at this
    // point.
    wizard_.use_selected = IsDlgButtonChecked(res::restructure_source_pages::use_selected_box) == BST_CHECKED;
    return output_.check_on_next(true);
}

CCTW_DataSourcePage::CCTW_DataSourcePage(CRestructureTableDlg& wizard)
    : wizard_page_img(res::create_table_source_page::IDD, res::create_table_source_page::picture,
                      res::bmp::create_table_source_side),
      wizard_(wizard),
      output_(wizard, *this, res::create_table_source_page::create_kind_combo,
              res::create_table_source_page::create_path_edit, res::create_table_source_page::create_storage_label)
{
    on_command(res::create_table_source_page::create_kind_combo, CBN_SELCHANGE, [this] {
        const int current = window()->current_index(res::create_table_source_page::create_kind_combo);
        const int kind = current < 0
            ? wizard_.output_kind
            : static_cast<int>(window()->item_data(res::create_table_source_page::create_kind_combo, current));
        // Unlike the restructure page, this one calls output_changed without reported, since here
        // it only redraws the path and label and opens no dataset.
        if (kind != wizard_.output_kind) {
            wizard_.output_kind = kind;
            output_changed();
        }
    });
    on_command(res::create_table_source_page::create_add_to_map, BN_CLICKED, [this] {
        wizard_.add_to_map = IsDlgButtonChecked(res::create_table_source_page::create_add_to_map) == BST_CHECKED;
    });
    on_command(res::create_table_source_page::create_select_file, BN_CLICKED,
               [this] { reported([this] { output_.select_file(); }); });
    // This button and the next make a geodatabase and leave the wizard's path alone, so the output
    // still has to be picked with Select File. The empty request carries no title or default from
    // the wizard.
    on_command(res::create_table_source_page::create_personal_gdb, BN_CLICKED, [this] {
        if (auto chosen = wizard_.browse_output ? wizard_.browse_output({}) : velkor::catalog_save_output({}))
            utils::open_or_create_personal_gdb(
                utils::new_geodatabase_path(chosen->location, chosen->name, utils::personal_gdb_extension));
    });
    on_command(res::create_table_source_page::create_file_gdb, BN_CLICKED, [this] {
        if (auto chosen = wizard_.browse_output ? wizard_.browse_output({}) : velkor::catalog_save_output({}))
            utils::open_or_create_file_gdb(
                utils::new_geodatabase_path(chosen->location, chosen->name, utils::file_gdb_extension));
    });
}

bool CCTW_DataSourcePage::OnInitDialog()
{
    wizard_page_img::OnInitDialog();
    output_.fill_kind_combo();
    // Raised by hand because the page is first drawn through show_path_and_storage, which does not
    // set the flag.
    wizard_.output_changed = true;
    output_.show_path_and_storage();
    CheckDlgButton(res::create_table_source_page::create_add_to_map, wizard_.add_to_map ? BST_CHECKED : BST_UNCHECKED);
    window()->set_item_icon(res::create_table_source_page::create_select_file, res::icon::folder);
    int major = 0;
    int minor = 0;
    utils::get_host_version(major, minor);
    // File geodatabases need host version 9.2 or later: 9.1 fails on the minor number, 9.2 passes,
    // and 10.0 passes on the major number alone.
    EnableDlgItem(res::create_table_source_page::create_file_gdb, major > 9 || (major == 9 && minor > 1));
    return true;
}

void CCTW_DataSourcePage::output_changed()
{
    wizard_.output_changed = true;
    output_.show_path_and_storage();
}

bool CCTW_DataSourcePage::on_next()
{
    // False skips the comparison with the source; the empty path and edit session tests still
    // apply.
    return output_.check_on_next(false);
}

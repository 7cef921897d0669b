/*
 * Shows the records of the map's data sources as an indented report and lets the user give them
 * new sources, by search or by hand. The buttons only set new_name on the records, after which
 * populate redraws the report from them; the map itself is touched in OnOK. rows_ mirrors the
 * report row for row, so selected indexes translate directly into records. Searching goes through
 * repair, browsing through change_datasource, and both leave the matching and checking to
 * DataSourceRecords.
 */
#include "catalog/change_datasources_dlg.h"

#include <cstdint>
#include <cwchar>
#include <filesystem>
#include <stdexcept>

#include "catalog/repair_candidates_dlg.h"
#include "core/catalog_library.h"
#include "core/exception.h"
#include "core/resource_text.h"
#include "dialogs/catalog_pick.h"
#include "dialogs/handler_failure.h"
#include "dialogs/string_utils.h"
#include "core_ui/gui_message_box.h"
#include "platform/catalog/gx_object_filter.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/framework/iapplication.h"
#include "platform/geodatabase/workspace.h"
#include "platform/ui/classes/common_dialogs.h"
#include "platform/ui/window_messages.h"
#include "platform/win/file_operations.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace {

using velkor::DataSourceRecord;
using velkor::DataSourceRecords;
namespace ids = res::change_datasources_dlg;

// In column order: item, valid, layer, current source, new source. OnInitDialog takes the width of
// column 1 from valid_column_units instead.
constexpr int column_widths[] = {150, 32, 150, 250, 250};
// The "Valid" column holds a picture and the word: wider than the others' 32
// pixels, in dialog units so that it follows the font.
constexpr int valid_column_units = 50;

// Counts the parents above a record: a workspace is 0, a feature dataset in it 1, and a feature
// class in that dataset 2.
int depth_of(const DataSourceRecord& record)
{
    int depth = 0;
    for (const DataSourceRecord* parent = record.parent; parent; parent = parent->parent)
        ++depth;
    return depth;
}

// The filter of the catalog's open dialog for a dataset type; none for the
// types this catalog does not show.
std::vector<CLSID> filters_for(int type)
{
    switch (type) {
    // 0 is what dataset_type returns for a workspace. change_datasource gets here with it for a
    // .gpkg, because other workspaces are chosen as folders.
    case 0: return {catalog::CLSID_GxFilterPersonalGeodatabases};
    case esriDTFeatureDataset: return {catalog::CLSID_GxFilterFeatureDatasets};
    case esriDTFeatureClass: return {catalog::CLSID_GxFilterFeatureClasses};
    case esriDTTable: return {catalog::CLSID_GxFilterTables};
    case esriDTRasterDataset:
    // A band is replaced by choosing a whole raster dataset, so both types share a filter.
    case esriDTRasterBand: return {catalog::CLSID_GxFilterRasterDatasets};
    default: return {};
    }
}

void show_com_error_box(const std::wstring& text)
{
    velkor::gui_message_box(text, velkor::load_string(res::str::cds_com_error_caption), MB_OK);
}

// Shows the code as eight hex digits, E_POINTER as 80004003 for instance. The cast through 32 bits
// keeps a negative HRESULT from being sign-extended to sixteen digits where long has 64 bits,
// which would also be cut off by the 16-character buffer.
void show_com_error(const _com_error& error)
{
    wchar_t code[16];
    std::swprintf(code, 16, L"%08lx", static_cast<unsigned long>(static_cast<std::uint32_t>(error.Error())));
    const std::wstring meaning = com::reason_of(error);
    show_com_error_box(velkor::format_string(
        res::str::cds_com_error, {code, meaning.c_str(), error.Source().c_str(), error.Description().c_str()}));
}

}  // namespace

CChangeDatasourcesDlg::CChangeDatasourcesDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_)
    : esri_dialog_base(resource_id, parent, document_)
{
    help_id = IDD;
    try {
        // The report control's class comes with the catalog library.
        velkor::catalog_library::load();
    } catch (const std::runtime_error&) {
        // Each later use of the library loads it again and raises the reason there.
    }
    on_command(ids::fix_selected, BN_CLICKED, [this] { fix_selected(); });
    on_command(ids::fix_invalid, BN_CLICKED, [this] { fix_invalid(); });
    on_command(ids::change_source, BN_CLICKED, [this] { change_datasource(); });
    on_command(ids::clear_new, BN_CLICKED, [this] { clear_new(); });
    on_command(ids::help_button, BN_CLICKED, [] { velkor::show_help_topic(IDD); });
    on_notify(ids::report, ui::RPN_SELCHANGED, [this](std::intptr_t) { update_buttons(); });
}

// Builds the columns before the records, since populate fills subitems that need them. The records
// are read from the map once, here; later redraws reuse them.
bool CChangeDatasourcesDlg::OnInitDialog()
{
    esri_dialog_base::OnInitDialog();
    ui::dialog_window& w = *window();
    const unsigned captions[] = {res::str::cds_column_item, res::str::cds_column_valid, res::str::cds_column_layer,
                                 res::str::cds_column_current, res::str::cds_column_new};
    // Converts the width from dialog units to pixels, which depends on the dialog's font and so
    // needs the window to exist.
    const int valid_width = w.map_dialog_rect({0, 0, valid_column_units, 8}).width;
    for (int column = 0; column < 5; ++column)
        w.insert_column(ids::report, column, velkor::load_string(captions[column]),
                        column == 1 ? valid_width : column_widths[column]);
    w.set_image_strip(ids::report, {{res::bmp::validity_strip}});
    w.anchor_item(ids::report, ANCHOR_LEFT | ANCHOR_TOP | ANCHOR_RIGHT | ANCHOR_BOTTOM);
    for (int id : {ids::fix_selected, ids::fix_invalid, ids::change_source, ids::clear_new})
        w.anchor_item(id, ANCHOR_LEFT | ANCHOR_BOTTOM);
    for (int id : {IDOK, IDCANCEL, ids::help_button})
        w.anchor_item(id, ANCHOR_RIGHT | ANCHOR_BOTTOM);
    // The map pointer is a temporary that lives to the end of this statement. That is enough,
    // because the constructor reads the map and keeps the layers and tables, not the map. Without
    // a document the records are empty.
    records_ = std::make_unique<DataSourceRecords>(document ? document->FocusMap().get() : nullptr);
    populate();
    return true;
}

// Rebuilds the report after any change to the records and puts the selection back by row index.
// That works because the records are sorted once, at construction, and a new source does not alter
// their order, so an index still means the same record.
void CChangeDatasourcesDlg::populate()
{
    ui::dialog_window& w = *window();
    const std::vector<int> selected = w.selected_indexes(ids::report);
    w.reset_items(ids::report);
    rows_ = records_->rows();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const DataSourceRecord& record = *rows_[i];
        const int row = static_cast<int>(i);
        // The tree column shows the level by indentation.
        w.add_item(ids::report,
                   std::wstring(static_cast<std::size_t>(depth_of(record)) * 4, L' ') +
                       DataSourceRecords::item_text(record),
                   static_cast<std::intptr_t>(i));
        w.set_subitem_text(ids::report, row, 1,
                           velkor::load_string(record.valid ? res::str::cds_valid : res::str::cds_invalid));
        // Picture 0 of the strip stands for valid, 1 for invalid. Both this and the word describe
        // the current source; a new source does not change them.
        w.set_subitem_image(ids::report, row, 1, record.valid ? 0 : 1);
        w.set_subitem_text(ids::report, row, 2, DataSourceRecords::layer_path(record));
        w.set_subitem_text(ids::report, row, 3, DataSourceRecords::current_source_text(record));
        w.set_subitem_text(ids::report, row, 4, DataSourceRecords::new_source_text(record));
    }
    // Indexes beyond the new row count are dropped.
    for (int row : selected)
        if (row < static_cast<int>(rows_.size()))
            w.set_item_selected(ids::report, row, true);
    update_buttons();
}

// Maps report indexes to records through rows_, which must therefore be refilled together with the
// report. Indexes outside rows_ are skipped.
std::vector<DataSourceRecord*> CChangeDatasourcesDlg::selected_rows() const
{
    std::vector<DataSourceRecord*> rows;
    for (int row : window()->selected_indexes(ids::report))
        if (row >= 0 && row < static_cast<int>(rows_.size()))
            rows.push_back(rows_[static_cast<std::size_t>(row)]);
    return rows;
}

// Changing a source needs exactly one row, as one place is chosen for it. One leaf in the
// selection is enough for a search, because fix_selected drops the other rows.
void CChangeDatasourcesDlg::update_buttons()
{
    const auto selected = selected_rows();
    bool leaf_selected = false;
    bool has_new = false;
    for (const DataSourceRecord* row : selected) {
        leaf_selected = leaf_selected || row->children.empty();
        has_new = has_new || row->new_name;
    }
    ui::dialog_window& w = *window();
    w.enable_item(ids::change_source, selected.size() == 1);
    w.enable_item(ids::fix_selected, leaf_selected);
    w.enable_item(ids::clear_new, has_new);
    // Looks at the whole map, not the selection. The test of records_ covers a selection notice
    // arriving before OnInitDialog has made them, as the handler is installed in the constructor.
    w.enable_item(ids::fix_invalid, records_ && records_->any_invalid());
}

// Takes the last entry of the application's template list as the document's path: with three
// entries, Item(2). Each missing link, from document to application to list, gives "".
std::wstring CChangeDatasourcesDlg::start_folder() const
{
    IDocumentPtr doc{document};
    IApplicationPtr application{doc ? doc->Parent() : nullptr};
    ITemplatesPtr templates = application ? application->Templates() : nullptr;
    if (!templates || templates->Count() < 1)
        return {};
    return utils::split_path(templates->Item(templates->Count() - 1));
}

// Searches near the document for each row and records the choice in new_name. A single certain
// match is taken without asking; otherwise the user picks from the candidates, and cancelling that
// dialog leaves the row as it was and goes on to the next.
void CChangeDatasourcesDlg::repair(const std::vector<DataSourceRecord*>& rows)
{
    IGxCatalogPtr catalog;
    try {
        catalog = velkor::catalog_library::new_gx_catalog();
    } catch (...) {
        // Nothing can be searched without the catalog.
        return;
    }
    if (catalog) {
        // Read once, as each row's search starts from the same folder.
        const std::wstring folder = start_folder();
        for (DataSourceRecord* row : rows) {
            std::vector<velkor::RepairCandidate> found;
            try {
                found = DataSourceRecords::repair_candidates(*row, *catalog, folder);
            } catch (...) {
                // A failed search leaves this row as it was; the others are still searched.
                continue;
            }
            if (found.empty())
                continue;
            // The pointer leads into found, so its name must be copied before found is moved into
            // the chooser below.
            if (const velkor::RepairCandidate* only = DataSourceRecords::unasked_choice(*row, found)) {
                row->new_name = only->name;
                continue;
            }
            velkor::dialog_of<CRepairCandidatesDlg> chooser(this, row, std::move(found));
            if (chooser.DoModal() == IDOK && chooser.chosen())
                row->new_name = chooser.chosen();
        }
    }
    populate();
}

// Keeps rows without children; workspaces and feature datasets in the selection are not searched
// for.
void CChangeDatasourcesDlg::fix_selected()
{
    std::vector<DataSourceRecord*> rows;
    for (DataSourceRecord* row : selected_rows())
        if (row->children.empty())
            rows.push_back(row);
    repair(rows);
}

// Takes rows from the whole map and skips those that already have a new source, so pressing the
// button again does not discard earlier choices.
void CChangeDatasourcesDlg::fix_invalid()
{
    repair(records_->invalid_without_new_source());
}

namespace {

// Why a chosen place cannot be a data source; "" when it can be tried.
// Pipes and devices never reach GDAL, whose open would wait on them.
std::wstring unusable_place(const std::wstring& path, bool folder)
{
    const std::filesystem::path place = com::to_path(path);
    if (win::is_special_file(place))
        return velkor::format_string(res::str::cds_not_regular_file, {path.c_str()});
    // With an error code, a place that cannot be examined counts as no directory and is reported
    // as missing instead of throwing. A missing file is not refused here; the catalog lookup that
    // follows simply finds nothing.
    std::error_code error;
    if (folder && !std::filesystem::is_directory(place, error))
        return velkor::format_string(res::str::cds_folder_missing, {path.c_str()});
    return {};
}

// A single refusal is shown as it stands; several are joined by line breaks and put into one
// message, so that the user closes one box.
void show_refusals(const std::vector<std::wstring>& refusals)
{
    if (refusals.empty())
        return;
    std::wstring lines;
    for (const std::wstring& refusal : refusals)
        lines += (lines.empty() ? L"" : L"\n") + refusal;
    velkor::show_error_box(
        refusals.size() == 1 ? lines : velkor::format_string(res::str::cds_children_refused, {lines.c_str()}));
}

}  // namespace

// Lets the user choose a new source for the one selected row, as a folder or through the catalog's
// dialog, and hands it to apply_new_source, which also carries it down to the row's children.
// Cancelling either dialog changes nothing.
void CChangeDatasourcesDlg::change_datasource()
{
    const auto selected = selected_rows();
    if (selected.size() != 1)
        return;
    DataSourceRecord& row = *selected.front();
    const int type = DataSourceRecords::dataset_type(row);
    try {
        // A folder (of shapefiles, rasters, or a file geodatabase) is chosen
        // as a folder; the datasets under it follow by name.
        IWorkspaceNamePtr workspace{row.source_name};
        // A .gpkg workspace is a single file, so it goes on to the catalog dialog below instead of
        // the folder browser. The comparison is case-sensitive.
        if (workspace && !workspace->PathName().ends_with(L".gpkg")) {
            ui::folder_request request;
            request.title = velkor::load_string(res::str::cds_browse_title);
            request.start = start_folder();
            const auto folder = ui::browse_for_folder(request);
            if (!folder)
                return;
            if (const std::wstring refusal = unusable_place(*folder, true); !refusal.empty()) {
                velkor::show_error_box(refusal);
                return;
            }
            // The new workspace name uses the old one's factory, so the folder is opened as the
            // same kind of workspace.
            const auto refusals = records_->apply_new_source(
                row, INamePtr(gdb::new_workspace_name(workspace->WorkspaceFactory().get(), *folder)).get());
            // Redrawn before the message box, so the report behind it already shows what was
            // accepted: a row can get its new source while some of its children are refused.
            populate();
            show_refusals(refusals);
            return;
        }
        const auto filters = filters_for(type);
        // Reached by types filters_for does not list, including the -1 of a record that is neither
        // workspace nor dataset.
        if (filters.empty())
            return;
        const auto path = velkor::catalog_open_dataset(velkor::load_string(res::str::cds_browse_title),
                                                       velkor::load_string(res::str::cds_browse_button), filters);
        if (!path)
            return;
        if (const std::wstring refusal = unusable_place(*path, false); !refusal.empty()) {
            velkor::show_error_box(refusal);
            return;
        }
        long count = 0;
        IEnumGxObjectPtr found = velkor::catalog_library::new_gx_catalog()->GetObjectFromFullName(*path, &count);
        // Takes the first object found. With none, no source is applied and the redraw shows the
        // row unchanged.
        IGxObjectPtr object = found ? found->Next() : nullptr;
        std::vector<std::wstring> refusals;
        if (object)
            refusals = records_->apply_new_source(row, DataSourceRecords::dataset_name_of(object.get()).get());
        populate();
        show_refusals(refusals);
    } catch (const _com_error& error) {
        show_com_error(error);
    } catch (const velkor::exception& error) {
        show_com_error_box(error.message());
    } catch (const std::exception& error) {
        // The text is read as UTF-8; if it cannot be converted the message is empty.
        show_com_error_box(com::wide_from_utf8(error.what()).value_or(L""));
    } catch (...) {
        show_com_error_box(velkor::load_string(res::str::cds_unknown_error));
    }
}

// Clears just the selected rows. Clearing a workspace leaves the new sources its children received
// from it, and those are what OnOK applies.
void CChangeDatasourcesDlg::clear_new()
{
    for (DataSourceRecord* row : selected_rows())
        row->new_name = nullptr;
    populate();
}

// Applies the new sources and closes on success; on failure the dialog stays open with its choices
// intact, and the next OK starts again from the first row.
void CChangeDatasourcesDlg::OnOK()
{
    std::size_t applied = 0;
    try {
        // The count comes back through a pointer because an exception would lose the return value,
        // and the handler needs it to decide whether the document has changed.
        records_->apply_to_map(&applied);
    } catch (const velkor::exception& error) {
        // What was applied before the failure stays applied, and counts as a change.
        if (applied > 0)
            if (IDocumentDirtyPtr dirty{document})
                dirty->SetDirty();
        populate();
        velkor::show_error_box(error.message());
        return;
    }
    // Both views are refreshed even when nothing was applied, but the document is marked as
    // changed only when at least one source was.
    if (document) {
        if (IContentsViewPtr view = document->CurrentContentsView())
            view->Refresh(VARIANT());
        if (IActiveViewPtr active = document->ActiveView())
            active->Refresh();
        if (applied > 0)
            if (IDocumentDirtyPtr dirty{document})
                dirty->SetDirty();
    }
    EndDialog(IDOK);
}

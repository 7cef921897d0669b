/*
 * Holds the choices of the wizard's three pages in one place, describes them in a running summary
 * and, at Finish, turns them into an output plan and an empty table. The field and item pages
 * write straight into the members here and call refresh_summary(), which rebuilds the whole text.
 * on_finish() runs the three checks, then build_plan(), then create_output(). That order is needed
 * because the table is created from the output_fields that build_plan() has just filled.
 */
#include "core_ui/message_box.h"
#include "core_ui/output_questions.h"
#include "dialogs/table_statistics_dlg.h"

#include <sstream>

#include "core/dataset_utils.h"
#include "core/exception.h"
#include "core/map_access.h"
#include "core/output_dataset.h"
#include "core/output_place.h"
#include "core/path_utils.h"
#include "core/resource_text.h"
#include "core/temp_folder.h"
#include "core/value_text.h"
#include "core/workspace_utils.h"
#include "dialogs/handler_failure.h"
#include "dialogs/same_path.h"
#include "dialogs/table_statistics_pages.h"
#include "platform/carto/ilayer.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/table.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace {

const wchar_t* const indent = L"       ";

std::wstring text(unsigned id)
{
    return velkor::load_string(id);
}

void error_box(unsigned id)
{
    velkor::message_box(text(id), MB_ICONHAND);
}

}  // namespace

// The filter is cloned, so the dialog does not depend on how long the caller's object lives; a
// null filter stays null. The pages are owned by the unique_ptr members, while add_page() gets
// references to them.
CTableStatisticsDlg::CTableStatisticsDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                         const utils::filter_pred<ILayerPtr>* filter)
    : esri_wizard_base(resource_id, parent, document_), layer_filter(filter ? filter->clone() : nullptr)
{
    source_page_ = std::make_unique<CTSW_DataSourcePage>(*this);
    fields_page_ = std::make_unique<CTSW_Fields>(*this);
    statistics_page_ = std::make_unique<CTSW_Statistics>(*this);
    add_page(*source_page_);
    add_page(*fields_page_);
    add_page(*statistics_page_);
    on_command(res::table_statistics_dlg::detailed_box, BN_CLICKED, [this] { refresh_summary(); });
}

// Defined here and not in the header, where the page classes are just forward-declared: unique_ptr
// needs the complete types to delete the pages.
CTableStatisticsDlg::~CTableStatisticsDlg() = default;

bool CTableStatisticsDlg::OnInitDialog()
{
    // The first page refreshes the summary, which reads the box.
    CheckDlgButton(res::table_statistics_dlg::detailed_box, detailed_summary ? BST_CHECKED : BST_UNCHECKED);
    esri_wizard_base::OnInitDialog();
    refresh_summary();
    return true;
}

// The assignment to IDisplayTablePtr asks the source for that interface, and a source without it
// falls back to its attribute table. In ArcObjects the display table also carries joined fields,
// so an index taken from one table need not fit the other.
ITablePtr CTableStatisticsDlg::source_fields_table() const
{
    if (!source)
        return nullptr;
    if (IDisplayTablePtr display = source)
        return display->DisplayTable();
    return source->AttributeTable();
}

void CTableStatisticsDlg::refresh_summary()
{
    // The summary can be asked for before the window exists; then neither the box nor the edit
    // control is there to use.
    if (!window())
        return;
    detailed_summary = IsDlgButtonChecked(res::table_statistics_dlg::detailed_box) == BST_CHECKED;
    SetDlgItemText(res::table_statistics_dlg::summary_edit, summary());
}

// Builds the text from the members alone, without reading controls, so refresh_summary() has to
// update detailed_summary first. An empty source gives an empty name and counts of 0.
std::wstring CTableStatisticsDlg::summary()
{
    std::wostringstream out;
    out << L"* " << text(res::str::table_statistics_data_source) << L"\n";
    std::wstring name;
    if (ILayerPtr layer = source)
        name = layer->Name();
    else if (IStandaloneTablePtr table = source)
        name = table->Name();
    out << indent
        << text(source_is_layer ? res::str::table_statistics_feature_layer
                                : res::str::table_statistics_standalone_table)
        << L": " << name << L"\n";
    if (!use_selected)
        out << indent << text(res::str::table_statistics_operating_on_all) << L"\n";
    else
        out << indent
            << text(source_is_layer ? res::str::operating_on_selected_features
                                    : res::str::operating_on_selected_recoreds)
            << L"\n";
    long total = 0;
    ISelectionSetPtr selection;
    if (source) {
        // A null filter makes RowCount count all the rows. The total is taken even when just the
        // selection is used, because the line then shows both numbers, such as 3 of 120.
        if (ITablePtr table = source->AttributeTable())
            total = table->RowCount(nullptr);
        if (ITableSelectionPtr table_selection = source)
            selection = table_selection->SelectionSet();
    }
    if (use_selected)
        out << indent << indent << L"(" << text(res::str::table_statistics_selected) << L" "
            << (selection ? selection->Count() : 0) << L" " << text(res::str::table_statistics_of) << L" " << total
            << L")\n";
    else
        out << indent << indent << L"(" << text(res::str::table_statistics_total) << L" " << total << L")\n";

    out << L"* " << text(res::str::table_statistics_source_fields) << L"\n";
    out << indent << text(res::str::table_statistics_selected) << L" " << fields.selected_count() << L" "
        << text(res::str::table_statistics_of) << L" " << fields.size() << L"\n";
    if (detailed_summary) {
        for (const TableStatisticsField& field : fields.entries()) {
            if (field.selected)
                out << indent << indent << field.name << L" (" << field.type_text << L")\n";
        }
    }
    // Writes one section for either kind of item; the flag picks both the counters and the entries
    // that are listed. The early return leaves the lambda and not summary(), so the short form
    // still gets the heading and the counts of both sections.
    const auto item_section = [&](unsigned heading, bool properties) {
        out << L"* " << text(heading) << L"\n";
        out << indent << text(res::str::table_statistics_selected) << L" "
            << (properties ? items.selected_properties() : items.selected_statistics()) << L" "
            << text(res::str::table_statistics_of) << L" " << (properties ? items.properties() : items.statistics())
            << L"\n";
        if (!detailed_summary)
            return;
        for (const TableStatisticsItem& item : items.entries()) {
            if (item.is_property == properties && item.selected)
                out << indent << indent << item.key << L" = '" << item.output_name << L"'\n";
        }
    };
    item_section(res::str::field_properties, true);
    item_section(res::str::table_statistics_statistics, false);

    out << L"* " << text(res::str::table_statistics_output) << L"\n";
    if (save_result) {
        out << indent << text(res::str::table_statistics_file) << L" "
            << (output_path.empty() ? text(res::str::not_specified) : output_path) << L"\n";
        out << indent << text(res::str::table_statistics_add_to_current_map) << L" = "
            << (add_to_map ? L"TRUE" : L"FALSE") << L"\n";
    } else {
        out << indent << text(res::str::table_statistics_do_not_save_data) << L"\n";
    }
    out << L"* " << text(res::str::table_statistics_show_result) << L"\n";
    out << indent << text(show_result ? res::str::table_statistics_yes : res::str::table_statistics_no);
    return out.str();
}

// A result that is not saved needs no path and passes at once. Otherwise the tests go from the
// cheapest to the one that opens a workspace, and the first that fails shows its message and ends
// the check.
bool CTableStatisticsDlg::check_output()
{
    if (!save_result)
        return true;
    if (output_path.empty()) {
        error_box(res::str::no_output_path);
        return false;
    }
    // create_output() replaces what stands at output_path, so a path that is also the source would
    // destroy the data to be read.
    if (velkor::same_dataset_path(output_path, source.get())) {
        error_box(res::str::table_statistics_source_and_output_storages_must_be);
        return false;
    }
    // When no workspace comes back for the folder, the editing test is skipped and the path passes
    // here.
    IWorkspacePtr workspace(utils::open_workspace(utils::dir_name(output_path)));
    if (workspace && utils::is_being_edited(workspace.get())) {
        error_box(res::str::table_statistics_cannot_create_output_storage_in_workspace);
        return false;
    }
    return true;
}

bool CTableStatisticsDlg::check_fields()
{
    if (fields.selected_count() > 0)
        return true;
    error_box(res::str::no_field_selected);
    return false;
}

// Statistics and field properties are counted together, so a single property without any statistic
// is enough.
bool CTableStatisticsDlg::check_items()
{
    if (items.selected_total() > 0)
        return true;
    error_box(res::str::no_item_selected);
    return false;
}

// Turns the selected items and fields into output columns and the lists that say which value goes
// where. Column 0 is OBJECTID and each selected item takes the next one. Say property P and
// statistics A and B are selected: they get columns 1, 2 and 3, property_columns holds (P, 1), and
// two selected fields give 2 x 2 = 4 entries in statistic_columns, field after field.
void CTableStatisticsDlg::build_plan()
{
    output_fields = gdb::new_fields();
    // Cleared first because Finish can run again after a failed attempt, and the lists are filled
    // by appending.
    field_indexes.clear();
    property_columns.clear();
    statistic_columns.clear();
    IFieldEditPtr oid = gdb::new_field();
    oid->put_Name(L"OBJECTID");
    oid->put_AliasName(L"OBJECTID");
    oid->put_Type(esriFieldTypeOID);
    output_fields->AddField(oid.get());
    std::vector<std::pair<int, int>> statistics;
    int column = 1;
    for (const TableStatisticsItem& item : items.entries()) {
        if (!item.selected)
            continue;
        IFieldEditPtr field = gdb::new_field();
        field->put_Name(item.output_name);
        field->put_AliasName(item.output_name);
        // An item whose length is 0 or less leaves the field's length unset.
        if (item.length > 0)
            field->put_Length(item.length);
        field->put_IsNullable(true);
        field->put_Editable(true);
        field->put_Required(true);
        // Item columns are strings even for numeric statistics: one column serves all the selected
        // source fields, whatever their types.
        field->put_Type(esriFieldTypeString);
        output_fields->AddField(field.get());
        if (item.is_property)
            property_columns.emplace_back(item.property_id, column);
        else
            statistics.emplace_back(item.statistic_id, column);
        // Advanced for selected items alone, after the skip above, so that it stays equal to the
        // field's position in output_fields.
        ++column;
    }
    for (const TableStatisticsField& field : fields.entries()) {
        if (!field.selected)
            continue;
        field_indexes.push_back(field.index);
        for (const auto& [statistic, at] : statistics) {
            if (statistic_applies(statistic, field.type))
                statistic_columns.push_back({statistic, field.index, at});
            else
                statistic_columns.push_back({0, -1, at});
        }
    }
}

// Creates the empty table, either at the chosen path or, when the result is not to be saved, as a
// dbf file in the temporary folder. Failures are thrown and end in on_finish(). A missing
// temporary folder is treated like one that yields no file name.
void CTableStatisticsDlg::create_output()
{
    std::wstring path;
    if (!save_result) {
        path = temp_directory ? temp_directory->temp_file_name(L"dbf") : std::wstring();
        if (path.empty())
            throw velkor::exception(text(res::str::cannot_create_temp_file));
    } else {
        path = output_path;
        // The question comes before the map loses its tables at this path. No result is read from
        // it, so a refusal can stop the run just by throwing.
        velkor::confirm_replacing(path);
        utils::remove_tables_with_path(path, document);
    }
    // staged_output stays a member because it decides later whether the table is kept;
    // output_table is the handle the results are written through.
    staged_output = utils::create_table_at_path(path, output_fields.get(), true);
    output_table = staged_output.table();
    if (!output_table)
        throw velkor::exception(text(res::str::cannot_create_table));
}

bool CTableStatisticsDlg::on_finish()
{
    // The checks stop at the first failure, so the user gets one message at a time.
    if (!check_output() || !check_fields() || !check_items())
        return false;
    try {
        build_plan();
        create_output();
        return true;
    } catch (...) {
        velkor::show_finish_failure();
    }
    return false;
}

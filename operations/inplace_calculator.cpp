/*
 * Writes measures back into the rows they are read from, through an update cursor on the input
 * table itself. The attribute calculator is made in one of two places: prepare makes it at once
 * when fields are added outside the edit, otherwise open_input_cursor makes it. Both come before
 * the cursor opens, and create_operator then lends that calculator to the Updater, so it must run
 * after them.
 */
#include "operations/inplace_calculator.h"

#include <utility>

#include "core/exception.h"
#include "core/workspace_utils.h"
#include "core/resource_text.h"
#include "operations/updater.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

InplaceCalculator::InplaceCalculator(const ConverterInput& input, bool selected_only)
    : TableConverter(input), selected_only_(selected_only)
{
}

InplaceCalculator::~InplaceCalculator() = default;

void InplaceCalculator::put_spatial_reference(ISpatialReferencePtr spatial_reference)
{
    spatial_reference_ = std::move(spatial_reference);
}

IFeatureClassPtr InplaceCalculator::feature_class() const
{
    return IFeatureClassPtr(required_input());
}

long InplaceCalculator::output_field_index(const std::wstring& name, esriFieldType type)
{
    // Checked before the input is asked for, so an empty name gives -1 even when there is no
    // input.
    if (name.empty())
        return -1;
    ITablePtr table = required_input();
    // A field of that name is kept whatever its type: the user named it,
    // and the dialogs show its type and ask before reusing it. Values are
    // stored converted to that type.
    const long existing = table->FindField(name);
    if (existing >= 0)
        return existing;
    IFieldEditPtr field = gdb::new_field();
    field->put_Name(name);
    field->put_Type(type);
    table->AddField(field);
    return table->FindField(name);
}

bool adds_fields_inside_edit(ITable* table)
{
    const IWorkspacePtr workspace = table ? utils::get_workspace(IDatasetPtr(table)) : nullptr;
    if (!workspace || utils::is_shapefile_workspace(workspace))
        return false;
    // An edit session open already takes the run as one of its operations,
    // which a rollback to its start does not take the field back from.
    const IWorkspaceEditPtr edit(workspace);
    // A workspace that is neither shapefile nor access type gives true whether or not it is being
    // edited. An access one gives true only when it can be edited and no session is open on it.
    return !utils::is_access_workspace(workspace) || (edit && !edit->IsBeingEdited());
}

void InplaceCalculator::prepare(velkor::ProgressTracker&)
{
    if (!adds_fields_inside_edit(input_table()))
        calculator_ = create_attribute_calculator();
}

IDatasetPtr InplaceCalculator::edited_table()
{
    return IDatasetPtr(input_table());
}

void InplaceCalculator::open_input_cursor(ICursorPtr& cursor, velkor::ProgressTracker&, long& row_count)
{
    // Still empty only where prepare left it for the edit. Making it may add fields, so it happens
    // before the cursor is opened on the table.
    if (!calculator_)
        calculator_ = create_attribute_calculator();
    ITablePtr table = required_input();
    try {
        ISelectionSetPtr selection = input().selection();
        // With selected_only_ set but no selection object at all, every row is updated; only a
        // selection that exists and is empty means no rows.
        if (selected_only_ && selection) {
            row_count = selection->Count();
            if (row_count == 0) {
                // Returns past the null check below, so an empty selection ends as a run over 0
                // rows, not as a read-only error.
                cursor = nullptr;
                return;
            }
            cursor = selection->Update(nullptr, false);
        } else {
            row_count = table->RowCount(nullptr);
            cursor = table->Update(nullptr, false);
        }
    } catch (const _com_error&) {
        // A refused cursor and a null one end in the same message below.
        cursor = nullptr;
    }
    if (!cursor)
        throw velkor::exception(velkor::load_string(res::str::layer_is_readonly));
}

bool InplaceCalculator::writes_selection_only() const
{
    return selected_only_ && input().selection();
}

ITablePtr InplaceCalculator::required_input() const
{
    ITablePtr table = input_table();
    if (!table)
        _com_issue_errorex(E_POINTER, L"The calculator has no input.");
    return table;
}

std::unique_ptr<TableConverter::Operator> InplaceCalculator::create_operator(const ICursorPtr& cursor)
{
    return std::make_unique<Updater>(*calculator_, cursor, required_input(),
                                     writes_selection_only() ? input().selection() : nullptr);
}

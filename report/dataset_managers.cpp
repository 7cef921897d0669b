/*
 * Supplies the rows' column layout for two kinds of data source behind one interface: a list of
 * tables that grows as the user picks them, and fixed groups whose column tables are filled once
 * when they are made. The index given back when a table is added is the one later queries take,
 * and it stays valid until the list is cleared. Name, caption and offer queries on a table share
 * one private field lookup, which turns a bad position or a failing table into null; the callers
 * turn that into an empty text or false.
 */
#include "report/dataset_managers.h"

#include "platform/catalog/gx_dialog.h"
#include "platform/catalog/gx_object_filter.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/name.h"
#include "platform/ui/message_box.h"
#include "report/feature_data_sources.h"
#include "report/lx_error_box.h"

namespace {

// The column table of a fixed kind, as its data source names its columns.
std::vector<CStdDatasetManager::column> columns_of_source(int kind)
{
    // The texts are copied out, so the result does not depend on the source once this returns. A
    // kind without a source gives an empty table.
    std::vector<CStdDatasetManager::column> columns;
    if (const auto source = make_feature_data_source(kind))
        for (long i = 0; i < source->ColumnCount(); ++i)
            columns.emplace_back(source->ColumnName(i), source->ColumnCaption(i));
    return columns;
}

}  // namespace

// Standalone tables.

std::wstring CArcDatasetManager::TableName(long index) const
{
    // The signed test comes before the cast, as -1 cast to size_t would become a huge index.
    if (index < 0 || index >= TableCount())
        return {};
    // This asks the table for its dataset interface; a table without one gets an empty name.
    IDatasetPtr dataset(tables_[static_cast<std::size_t>(index)]);
    return dataset ? dataset->Name() : std::wstring();
}

// The same table added twice gets two indexes, as nothing is compared here.
long CArcDatasetManager::AddTable(ITable* table)
{
    tables_.emplace_back(table);
    return TableCount() - 1;
}

ITablePtr CArcDatasetManager::FindTable(const std::wstring& name) const
{
    // With equal names the earliest added table wins.
    for (const auto& table : tables_)
        if (IDatasetPtr dataset(table); dataset && dataset->Name() == name)
            return table;
    return nullptr;
}

long CArcDatasetManager::AddDataset(QWidget* owner)
{
    try {
        const IGxDialogPtr dialog = catalog::new_gx_dialog();
        dialog->put_Title(L"Select Table");
        dialog->put_AllowMultiSelect(false);
        IGxObjectFilterCollectionPtr(dialog)->AddFilter(
            catalog::new_gx_object_filter(catalog::CLSID_GxFilterTableSources), true);
        IEnumGxObjectPtr selection;
        // A cancelled dialog ends quietly with -1; messages are kept for a choice that cannot be
        // used.
        if (!dialog->DoModalOpen(owner, &selection) || !selection)
            return -1;
        const IGxObjectPtr chosen = selection->Next();
        if (!chosen)
            return -1;
        // A chosen object that is no dataset gives a null name, and an opened dataset that is no
        // table gives a null table. Both cases meet in the one test below.
        const IDatasetNamePtr name = IGxDatasetPtr(chosen) ? IGxDatasetPtr(chosen)->DatasetName() : nullptr;
        const ITablePtr table = name ? ITablePtr(INamePtr(name)->Open()) : nullptr;
        if (!table) {
            // The message names the dataset when there is one, and otherwise the catalog object
            // that was picked.
            ui::message_box(
                owner, L"Dataset: " + (name ? name->Name() : chosen->Name()) + L" does not contain attributive table",
                L"", MB_OK);
            return -1;
        }
        return AddTable(table);
    } catch (...) {
        // a failure adds nothing, so no index of an earlier table is given
        ui::message_box(owner, L"Can not open Dataset", L"", MB_OK);
        return -1;
    }
}

// Failures are swallowed here because this runs for single columns: a broken table would otherwise
// raise one box after another.
IFieldPtr CArcDatasetManager::field(long dataset, long column) const
{
    if (dataset < 0 || dataset >= TableCount())
        return nullptr;
    try {
        const IFieldsPtr fields = tables_[static_cast<std::size_t>(dataset)]->Fields();
        if (!fields || column < 0 || column >= fields->FieldCount())
            return nullptr;
        return fields->Field(column);
    } catch (...) {
        return nullptr;
    }
}

long CArcDatasetManager::ColumnCount(long dataset) const
{
    // This reads the fields itself instead of using field(), so a failure can be reported once,
    // where the columns are counted.
    if (dataset < 0 || dataset >= TableCount())
        return 0;
    try {
        const IFieldsPtr fields = tables_[static_cast<std::size_t>(dataset)]->Fields();
        return fields ? fields->FieldCount() : 0;
    } catch (...) {
        lx::show_current_exception();
        return 0;
    }
}

std::wstring CArcDatasetManager::ColumnName(long dataset, long column) const
{
    const IFieldPtr f = field(dataset, column);
    return f ? f->Name() : std::wstring();
}

std::wstring CArcDatasetManager::ColumnCaption(long dataset, long column) const
{
    const IFieldPtr f = field(dataset, column);
    return f ? f->AliasName() : std::wstring();
}

bool CArcDatasetManager::ColumnOffered(long dataset, long column) const
{
    const IFieldPtr f = field(dataset, column);
    // The null test comes first, so a bad position counts as not offered.
    return f && f->Type() != esriFieldTypeGeometry && f->Type() != esriFieldTypeBlob;
}

// Fixed kinds.

std::wstring CStdDatasetManager::ColumnName(long, long column) const
{
    // The data set index is ignored, as a fixed kind has one data set; the 0 passed to ColumnCount
    // is ignored likewise.
    return column >= 0 && column < ColumnCount(0) ? columns_[static_cast<std::size_t>(column)].first : std::wstring();
}

std::wstring CStdDatasetManager::ColumnCaption(long, long column) const
{
    return column >= 0 && column < ColumnCount(0) ? columns_[static_cast<std::size_t>(column)].second : std::wstring();
}

std::vector<CStdDatasetManager> standard_dataset_managers()
{
    std::vector<CStdDatasetManager> managers;
    // The last two arguments are the image index and the band kind. The kind repeats the number
    // given to columns_of_source (4 with 4, 3 with 3, 2 with 2), so change both together.
    managers.emplace_back(L"Selected Feature", columns_of_source(4), 11, 4);
    // Kind 1 has its two columns written out here instead of asking a data source.
    managers.emplace_back(
        L"Fields in the Feature",
        std::vector<CStdDatasetManager::column>{{L"FIELD_NAME", L"Field Name"}, {L"FIELD_VALUE", L"Field Value"}}, 6,
        1);
    managers.emplace_back(L"Geometry in the Feature", columns_of_source(3), 8, 3);
    managers.emplace_back(L"Point in the Geometry", columns_of_source(2), 12, 2);
    return managers;
}

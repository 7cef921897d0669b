// Indexes of a table. Spatial indexes: a .qix file for shapefiles, the
// R-tree of GeoPackages; file geodatabases always keep theirs themselves.
// Attribute indexes are made with the formats' CREATE INDEX statements.
#include <filesystem>

#include <gdal_priv.h>

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/list_enum.h"
#include "platform/geodatabase/table_core.h"
#include "platform/geodatabase/table_services.h"
#include "platform/geodatabase/ascii_case.h"
#include "platform/geodatabase/utf8.h"
#include "platform/geodatabase/where_clause.h"

namespace gdb {
namespace {

// Describes a table's indexes to callers and turns requests to add or drop one into SQL that GDAL
// runs on the workspace's dataset. The list is put together from the table's own fields and
// spatial state at the time of the call, so a list handed out earlier does not follow later
// changes. The same editable index object serves both ways: filled in here for the list, or filled
// in by a caller as the request to add or delete. Adding and deleting choose the statement by
// workspace kind and send it through one function that prepares the workspace and reports failure.
class Index final : public com::Object<IIndexEdit> {
public:
    std::wstring Name() const override { return name_; }
    IFieldsPtr Fields() const override { return fields_; }
    bool IsUnique() const override { return unique_; }
    bool IsAscending() const override { return ascending_; }
    void put_Name(const std::wstring& name) override { name_ = name; }
    void putref_Fields(IFields* fields) override { fields_ = fields; }
    void put_IsUnique(bool unique) override { unique_ = unique; }
    void put_IsAscending(bool ascending) override { ascending_ = ascending; }

private:
    std::wstring name_;
    // Null until fields are put in; adding an index refuses that state, and the search by field
    // name skips it.
    IFieldsPtr fields_;
    bool unique_ = false;
    bool ascending_ = true;
};

class Indexes final : public com::Object<IIndexes> {
public:
    explicit Indexes(std::vector<IIndexPtr> indexes) : indexes_(std::move(indexes)) {}
    long IndexCount() const override { return static_cast<long>(indexes_.size()); }
    IIndexPtr Index(long index) const override
    {
        if (index < 0 || index >= IndexCount())
            raise(E_INVALIDARG, L"There is no index at position " + std::to_wstring(index) + L".");
        return indexes_[static_cast<std::size_t>(index)];
    }
    // An index matches when the field is at any position in it, not just the first. No match gives
    // an empty enumeration rather than an error.
    IEnumIndexPtr FindIndexesByFieldName(const std::wstring& field_name) const override
    {
        std::vector<IIndexPtr> found;
        for (const auto& index : indexes_)
            if (IFieldsPtr fields = index->Fields(); fields && fields->FindField(field_name) >= 0)
                found.push_back(index);
        return make_list_enum<IEnumIndex, IIndex>(std::move(found));
    }
    // Names are compared without regard to case and the first match wins; -1 means none, so test
    // the result before passing it to Index(), which raises on it.
    long FindIndex(const std::wstring& name) const override
    {
        for (std::size_t i = 0; i < indexes_.size(); ++i)
            if (iequals(indexes_[i]->Name(), name))
                return static_cast<long>(i);
        return -1;
    }

private:
    std::vector<IIndexPtr> indexes_;
};

bool has_spatial_index(TableCore& core)
{
    switch (core.workspace().kind()) {
    case WorkspaceKind::ShapefileFolder: {
        // The file sits beside the layer's others under the same base name: layer roads gives
        // roads.qix.
        std::filesystem::path qix = core.workspace().files_folder(core.layer_name()) / (core.layer_name() + ".qix");
        return std::filesystem::exists(qix);
    }
    case WorkspaceKind::GeoPackage: {
        GdalErrorScope quiet;
        return core.layer().TestCapability(OLCFastSpatialFilter) != 0;
    }
    case WorkspaceKind::FileGdb:
        // Every class has one: GDAL writes it for new classes when they are
        // synced, and reports it only once the class is opened again.
        return true;
    case WorkspaceKind::RasterFolder: break;
    }
    return false;
}

// Callers build the whole statement, with names already quoted. The dataset is fetched only once
// the workspace is open for update.
void run(TableCore& core, const std::string& sql)
{
    core.workspace().open_for_update();
    core.claim_layer(nullptr);
    core.workspace().detach_streams();
    GDALDataset& dataset = core.workspace().dataset();
    GdalErrorScope quiet;
    // Statements like CREATE INDEX give no result set, so null does not mean failure; the error
    // state checked below decides. A result is released first, so that raising cannot leak it.
    OGRLayer* result = dataset.ExecuteSQL(sql.c_str(), nullptr, nullptr);
    if (result)
        dataset.ReleaseResultSet(result);
    if (CPLGetLastErrorType() >= CE_Failure)
        raise_gdal(E_FAIL, L"Cannot change the indexes of '" + core.name() + L"'");
}

std::string sql_name(const std::wstring& name)
{
    return to_utf8(quote_identifier(name));
}

// For names passed as string values to an SQL function, as CreateSpatialIndex takes them; names
// that stand as identifiers in a statement go through sql_name.
std::string literal(const std::wstring& text)
{
    return to_utf8(quote_literal(text));
}

}  // namespace

IIndexEditPtr new_index()
{
    return com::make<Index>();
}

IIndexesPtr table_indexes(TableCore& core)
{
    std::vector<IIndexPtr> indexes;
    // The spatial entry, when there is one, comes before the object ID entry, which is always
    // present, so the list is never empty.
    if (core.is_spatial() && has_spatial_index(core)) {
        IIndexEditPtr spatial = new_index();
        spatial->put_Name(L"FDO_" + core.shape_field_name());
        IFieldsEditPtr fields = new_fields();
        fields->AddField(core.fields()->Field(core.shape_index()));
        spatial->putref_Fields(fields);
        indexes.push_back(spatial);
    }
    IIndexEditPtr oid = new_index();
    oid->put_Name(L"FDO_" + core.oid_field_name());
    oid->put_IsUnique(true);
    IFieldsEditPtr oid_fields = new_fields();
    oid_fields->AddField(core.fields()->Field(core.oid_index()));
    oid->putref_Fields(oid_fields);
    indexes.push_back(oid);
    return com::make<Indexes>(std::move(indexes));
}

void add_table_index(TableCore& core, IIndex* index)
{
    if (!index || !index->Fields() || index->Fields()->FieldCount() == 0)
        raise(E_INVALIDARG, L"An index needs at least one field.");
    IFieldsPtr fields = index->Fields();
    const std::wstring first = fields->Field(0)->Name();
    // The first field alone decides whether this is a spatial request; any fields after it are
    // then ignored.
    if (core.is_spatial() && iequals(first, core.shape_field_name())) {
        // Asking again for a spatial index is not an error. File geodatabase classes always leave
        // here.
        if (has_spatial_index(core))
            return;
        const std::wstring table = core.name();
        switch (core.workspace().kind()) {
        case WorkspaceKind::ShapefileFolder: run(core, "CREATE SPATIAL INDEX ON " + sql_name(table)); return;
        case WorkspaceKind::GeoPackage:
            run(core, "SELECT CreateSpatialIndex(" + literal(table) + ", " + literal(first) + ")");
            return;
        default: return;  // file geodatabases index shapes themselves
        }
    }
    std::string columns;
    for (long i = 0; i < fields->FieldCount(); ++i) {
        // Every field is checked before any SQL runs, so an unknown name leaves the table
        // unchanged.
        if (core.fields()->FindField(fields->Field(i)->Name()) < 0)
            raise(E_INVALIDARG, L"'" + core.name() + L"' has no field '" + fields->Field(i)->Name() + L"' to index.");
        if (i > 0)
            columns += ',';
        columns += sql_name(fields->Field(i)->Name());
    }
    if (core.workspace().kind() == WorkspaceKind::ShapefileFolder) {
        // This form takes a single field and has no place for a name or uniqueness, so only the
        // first field is used.
        run(core, "CREATE INDEX ON " + sql_name(core.name()) + " USING " + sql_name(first));
        return;
    }
    // An unnamed index on field NAME of table roads becomes roads_NAME_idx. The made-up name is
    // not written back to the caller's object, yet deleting goes by the object's name.
    std::wstring name = index->Name().empty() ? core.name() + L"_" + first + L"_idx" : index->Name();
    run(core,
        std::string("CREATE ") + (index->IsUnique() ? "UNIQUE " : "") + "INDEX " + sql_name(name) + " ON " +
            sql_name(core.name()) + " (" + columns + ")");
}

void delete_table_index(TableCore& core, IIndex* index)
{
    if (!index)
        raise(E_POINTER, L"No index was given.");
    if (core.workspace().kind() == WorkspaceKind::ShapefileFolder) {
        run(core, "DROP INDEX ON " + sql_name(core.name()));
        return;
    }
    run(core, "DROP INDEX " + sql_name(index->Name()));
}

}  // namespace gdb

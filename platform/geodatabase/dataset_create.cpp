/*
 * Creates tables, feature classes and feature datasets through GDAL, and takes back a half-made
 * one when a step fails. Names and files in the way are checked first, while nothing has been
 * made. Then a CatalogChange is opened, the layer is created, its side files and fields are added,
 * and the result is synced and checked. While an exception can still leave a partial layer,
 * LayerUndo deletes it, and for a file geodatabase outside a session the CatalogChange rolls back
 * as well. Tables and feature classes share create_layer and differ in the shape index, which is
 * -1 for a table.
 */
#include "platform/geodatabase/geometry_types.h"
#include "platform/geodatabase/dataset_create.h"

#include <gdal_priv.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/catalog_change.h"
#include "platform/geodatabase/domain_bridge.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/safety/abandonable_write.h"
#include "platform/geodatabase/filegdb/file_gdb_catalog.h"
#include "platform/geodatabase/geometry_bridge.h"
#include "platform/geodatabase/layer_index.h"
#include "platform/geodatabase/ogr_schema.h"
#include "platform/geodatabase/stored_spatial_reference.h"
#include "platform/geodatabase/table_object.h"
#include "platform/geodatabase/table_services.h"
#include "platform/geodatabase/ascii_case.h"
#include "platform/geodatabase/shapefile/new_shapefile_dbf.h"
#include "platform/geodatabase/shapefile/shapefile_check.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"
#include "platform/geodatabase/geopackage/sqlite_statement.h"
#include "platform/geodatabase/utf8.h"

namespace gdb {

// Looks in gpkg_contents alone; the caller must already have found that no layer of that name
// opens, as create_layer does with layer_index. Case is ignored on both sides. Without a SQLite
// connection the answer is false.
bool listed_without_table(WorkspaceCore& workspace, const std::string& layer)
{
    sqlite3* db = workspace.sqlite_connection();
    if (!db)
        return false;
    SqliteStatement listed(db, "SELECT 1 FROM gpkg_contents WHERE lower(table_name) = lower(?)");
    listed.bind_text(1, layer);
    return listed.step();
}

// Begins in lower case because it continues a message after a colon.
std::wstring listed_without_table_text(const std::wstring& name)
{
    return L"its list of contents (gpkg_contents) already names '" + name +
        L"', though no table of that name opens. The GeoPackage is damaged; choose another name or repair it.";
}

namespace {

// The .cpg saying the .dbf holds UTF-8, as the driver would write it. The
// driver's own write of it goes on without looking whether the file could be
// made, and crashes the program when it could not.
bool write_utf8_code_page(const std::filesystem::path& cpg)
{
    // O_EXCL makes a file that already exists a failure, so another file's contents are not
    // overwritten.
    const int fd = ::open(cpg.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    constexpr std::string_view text = "UTF-8";
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close stands first so that the descriptor is released even after a short write. Its result
    // counts too, since some file systems report a failed write only then.
    return ::close(fd) == 0 && written;
}

// Whether the driver writes a .prj for `sr`.
bool has_esri_text(const OGRSpatialReference& sr)
{
    // A system that cannot be put into ESRI's form of WKT gives false, and create_layer then does
    // not insist on a .prj. The text is freed on either outcome, as CPLFree accepts null.
    const char* const options[] = {"FORMAT=WKT1_ESRI", nullptr};
    char* text = nullptr;
    const bool written = sr.exportToWkt(&text, options) == OGRERR_NONE && text && *text;
    CPLFree(text);
    return written;
}

std::string layer_name(WorkspaceKind kind, const std::wstring& name)
{
    std::wstring base = name;
    // "roads.shp" becomes "roads" in a shapefile folder but keeps its ending in a geodatabase. The
    // name ".shp" has just four characters, so it is not cut down to nothing.
    if (kind == WorkspaceKind::ShapefileFolder && base.size() > 4) {
        const std::wstring ext = to_upper_ascii(base.substr(base.size() - 4));
        if (ext == L".SHP" || ext == L".DBF")
            base.resize(base.size() - 4);
    }
    if (base.empty())
        raise(E_INVALIDARG, L"A dataset needs a name.");
    return to_utf8(base);
}

// Removes a half-made layer, so that a failed creation leaves nothing.
class LayerUndo {
public:
    LayerUndo(GDALDataset& dataset, std::string name) : dataset_(dataset), name_(std::move(name)) {}
    ~LayerUndo()
    {
        if (armed_) {
            GdalErrorScope quiet;
            // Looked up by name at the last moment, because DeleteLayer wants an index and indexes
            // shift when layers come and go. A negative index means there is nothing to remove.
            const int index = layer_index(dataset_, name_);
            if (index >= 0)
                dataset_.DeleteLayer(index);
        }
    }
    void release() { armed_ = false; }

private:
    GDALDataset& dataset_;
    std::string name_;
    bool armed_ = true;
};

IFieldEditPtr double_field(const wchar_t* name)
{
    IFieldEditPtr field = new_field();
    field->put_Name(name);
    field->put_Type(esriFieldTypeDouble);
    return field;
}

ITablePtr create_layer(WorkspaceCore& workspace, const std::wstring& name, IFields* fields, long shape_index,
                       const std::wstring& feature_dataset)
{
    if (workspace.kind() == WorkspaceKind::RasterFolder)
        raise(E_INVALIDARG,
              L"Tables cannot be created in the raster folder '" + com::path_text(workspace.path()) + L"'.");
    if (!fields)
        raise(E_POINTER, L"No fields were given for '" + name + L"'.");
    workspace.open_for_update();
    GDALDataset& dataset = workspace.dataset();
    const std::string layer = layer_name(workspace.kind(), name);
    if (layer_index(dataset, layer) >= 0)
        raise(E_INVALIDARG,
              L"The dataset '" + name + L"' already exists in '" + com::path_text(workspace.path()) + L"'.");
    // The driver would truncate or delete files of that name that are no
    // layer of its own (a lone .dbf beside, a stray .cpg or .qix), and the
    // twin that completes the new .dbf is made under its packed copies' name.
    if (workspace.kind() == WorkspaceKind::ShapefileFolder) {
        for (const std::wstring& base : {from_utf8(layer), packed_base_name(layer)}) {
            const auto members = shapefile_member_files(workspace.path(), base);
            if (!members.empty())
                raise(E_INVALIDARG,
                      L"The dataset '" + name + L"' already exists in '" + com::path_text(workspace.path()) +
                          L"': '" + com::path_text(members.front().filename()) + L"' is in the way.");
        }
    }
    // The driver would fail on the name with SQLite's own words.
    if (workspace.kind() == WorkspaceKind::GeoPackage && listed_without_table(workspace, layer))
        raise(E_FAIL, L"Cannot create '" + name + L"' in '" + com::path_text(workspace.path()) + L"': " +
                  listed_without_table_text(name));
    if (!feature_dataset.empty() && workspace.kind() != WorkspaceKind::FileGdb)
        raise(E_INVALIDARG,
              L"Feature datasets exist in file geodatabases only; '" + com::path_text(workspace.path()) +
                  L"' cannot hold '" + feature_dataset + L"'.");

    CPLStringList options;
    const bool geodatabase = workspace.kind() != WorkspaceKind::ShapefileFolder;
    // OGR keeps the row id outside its list of fields, so the OID field's name travels as a layer
    // option and the field loop below skips it. A shapefile stores no id column to name.
    for (long i = 0; i < fields->FieldCount(); ++i)
        if (fields->Field(i)->Type() == esriFieldTypeOID && geodatabase)
            options.SetNameValue("FID", to_utf8(fields->Field(i)->Name()).c_str());
    OGRwkbGeometryType type = wkbNone;
    std::unique_ptr<OGRSpatialReference> sr;
    esriGeometryType shape_type = esriGeometryNull;
    if (shape_index >= 0) {
        IFieldPtr shape = fields->Field(shape_index);
        IGeometryDefPtr definition = shape->GeometryDef();
        if (!definition)
            raise(E_INVALIDARG, L"The shape field of '" + name + L"' has no geometry definition.");
        shape_type = definition->GeometryType();
        type = ogr_shape_type(shape_type, definition->HasZ(), definition->HasM());
        sr = spatial_reference_to_store(definition->SpatialReference(), workspace.kind());
        if (geodatabase)
            options.SetNameValue("GEOMETRY_NAME", to_utf8(shape->Name()).c_str());
        // A nullable geometry column is the driver's default, so only the opposite has to be said.
        if (!shape->IsNullable() && geodatabase)
            options.SetNameValue("GEOMETRY_NULLABLE", "NO");
    }
    if (!feature_dataset.empty())
        options.SetNameValue("FEATURE_DATASET", to_utf8(feature_dataset).c_str());
    // The driver's default (language byte 0x57, Latin-1) turns every other
    // character into "?"; UTF-8 with a .cpg keeps them all. The driver is
    // told no code page (language byte 0, as for UTF-8) and reads the layer
    // as UTF-8; the .cpg is written here.
    if (!geodatabase)
        options.SetNameValue("ENCODING", "LDID/0");

    workspace.detach_streams();
    const std::wstring cannot_create = L"Cannot create '" + name + L"' in '" + com::path_text(workspace.path()) + L"'";
    // Must stand before CreateLayer: its constructor checks the room for the backup and starts the
    // catalog transaction. From here until commit, leaving by an exception rolls that transaction
    // back.
    CatalogChange catalog(workspace, cannot_create);
    GdalErrorScope quiet;
    OGRLayer* created = nullptr;
    {
        // The optional limits the setting to this block: the setter puts the earlier value back
        // when it is destroyed. False as its last argument makes UTF-8 win over a value already
        // set. For geodatabases it stays empty.
        std::optional<CPLConfigOptionSetter> utf8;
        if (!geodatabase)
            utf8.emplace("SHAPE_ENCODING", "UTF-8", false);
        created = dataset.CreateLayer(layer.c_str(), sr.get(), type, options.List());
    }
    if (!created)
        workspace.raise_write_failure(E_FAIL, cannot_create);
    // Uses the name the layer reports, which need not be the one asked for. Being declared after
    // catalog, it is destroyed first, so the layer is deleted before the catalog is rolled back.
    LayerUndo undo(dataset, created->GetName());
    if (!geodatabase && sr && has_esri_text(*sr)) {
        // The driver goes on without a .prj it could not write.
        const auto prj = workspace.path() / com::to_path(from_utf8(layer) + L".prj");
        // Existence alone proves little, since a file cut short by a full disk exists too; the
        // .prj must also read back.
        if (!std::filesystem::exists(prj) || !unreadable_projection_file(workspace.path(), from_utf8(layer)).empty())
            workspace.raise_write_failure(E_FAIL, cannot_create + L": '" + com::path_text(prj.filename()) +
                                                      L"' could not be written");
    }
    if (!geodatabase) {
        const auto cpg = workspace.path() / com::to_path(from_utf8(layer) + L".cpg");
        if (!write_utf8_code_page(cpg))
            workspace.raise_write_failure(E_FAIL, cannot_create + L": '" + com::path_text(cpg.filename()) +
                                                      L"' could not be written: " + system_error_text(errno));
    }
    for (long i = 0; i < fields->FieldCount(); ++i) {
        IFieldPtr field = fields->Field(i);
        if (field->Type() == esriFieldTypeOID || field->Type() == esriFieldTypeGeometry)
            continue;
        // The domain goes in before the field, because an OGR field definition refers to its
        // domain by name only.
        ensure_domain(dataset, field->Domain());
        auto definition = ogr_field_definition(*field, workspace.kind());
        // TRUE lets the driver adapt the definition to what its format can hold. The measure
        // fields below pass FALSE and fail instead of being altered.
        if (created->CreateField(definition.get(), TRUE) != OGRERR_NONE)
            raise_gdal(E_FAIL, L"Cannot add the field '" + field->Name() + L"' to '" + name + L"'");
    }
    // Geodatabases keep the length and area of lines and polygons.
    if (geodatabase && (shape_type == esriGeometryPolyline || shape_type == esriGeometryPolygon)) {
        // A polygon class gets both measures and a polyline class only Shape_Length. One that the
        // caller's own fields already name was created by the loop above and is not added again.
        std::vector<const wchar_t*> measures{L"Shape_Length"};
        if (shape_type == esriGeometryPolygon)
            measures.push_back(L"Shape_Area");
        for (const wchar_t* measure : measures) {
            if (fields->FindField(measure) >= 0)
                continue;
            auto definition = ogr_field_definition(*double_field(measure), workspace.kind());
            if (created->CreateField(definition.get(), FALSE) != OGRERR_NONE)
                raise_gdal(E_FAIL, L"Cannot add the field '" + std::wstring(measure) + L"' to '" + name + L"'");
        }
    }
    // GeoPackages make the table on first use; make it now, so that a
    // transaction begun later does not take it along when rolled back.
    if (created->SyncToDisk() != OGRERR_NONE)
        workspace.raise_write_failure(E_FAIL, cannot_create);
    if (workspace.kind() == WorkspaceKind::ShapefileFolder) {
        // Comes after the fields and the sync because the columns are taken from the finished
        // layer definition.
        const bool completed = write_empty_dbf(workspace.path(), created->GetName(), *created->GetLayerDefn(),
                                               sr.get(), type, options.List());
        // The removal is the first operand so that it also runs when the write failed; with the
        // operands swapped, the short circuit would leave the packed copies behind.
        if (!remove_packed_copies(workspace.path(), created->GetName()) || !completed) {
            // The driver's words point at the twin.
            CPLErrorReset();
            workspace.raise_write_failure(E_FAIL, cannot_create + L": its files could not be written in full");
        }
        workspace.made_in_place(created->GetName());
        note_shapefile_made(workspace.path(), created->GetName());
    }
    catalog.check();
    // Making the table object can still raise, as can the check before it, so both run while the
    // undo is armed. Once it exists the layer is kept, and the commit follows.
    ITablePtr table = table_object(workspace, *created);
    undo.release();
    catalog.commit();
    workspace.note_write();
    return table;
}

// A given name counts only if it belongs to a geometry field; otherwise the first geometry field
// is taken. With the fields OBJECTID, Name and Shape, asking for "Name" gives 2. The result is -1
// for null fields or when no field is a geometry.
long shape_field_index(IFields* fields, const std::wstring& shape_field_name)
{
    if (!fields)
        return -1;
    if (!shape_field_name.empty()) {
        const long index = fields->FindField(shape_field_name);
        if (index >= 0 && fields->Field(index)->Type() == esriFieldTypeGeometry)
            return index;
    }
    for (long i = 0; i < fields->FieldCount(); ++i)
        if (fields->Field(i)->Type() == esriFieldTypeGeometry)
            return i;
    return -1;
}

}  // namespace

IFeatureClassPtr create_feature_class(WorkspaceCore& workspace, const std::wstring& name, IFields* fields,
                                      const std::wstring& shape_field_name, const std::wstring& feature_dataset)
{
    const long shape_index = shape_field_index(fields, shape_field_name);
    // Null fields pass this test on purpose of order: create_layer has its own message for them.
    if (fields && shape_index < 0)
        raise(E_INVALIDARG, L"The feature class '" + name + L"' needs a geometry field.");
    return create_layer(workspace, name, fields, shape_index, feature_dataset);
}

ITablePtr create_table(WorkspaceCore& workspace, const std::wstring& name, IFields* fields)
{
    // With -1 the layer is made without geometry, and a geometry field in the list is passed over.
    return create_layer(workspace, name, fields, -1, L"");
}

IFeatureDatasetPtr create_feature_dataset(WorkspaceCore& workspace, const std::wstring& name, ISpatialReference* sr)
{
    if (workspace.kind() != WorkspaceKind::FileGdb)
        raise(E_INVALIDARG,
              L"Feature datasets exist in file geodatabases only; '" + com::path_text(workspace.path()) +
                  L"' cannot hold '" + name + L"'.");
    if (name.empty())
        raise(E_INVALIDARG, L"A feature dataset needs a name.");
    workspace.open_for_update();
    GDALDataset& dataset = workspace.dataset();
    const std::string fd_name = to_utf8(name);
    // Two lookups are needed: a feature dataset is no layer, so the catalog is asked for it, while
    // layer_index finds a class that already has the name.
    if (FileGdbCatalog(workspace.path()).find(fd_name) || layer_index(dataset, fd_name) >= 0)
        raise(E_INVALIDARG,
              L"The dataset '" + name + L"' already exists in '" + com::path_text(workspace.path()) + L"'.");
    // GDAL makes a feature dataset with its first class and has no call for
    // an empty one: a placeholder class is made in it and removed again.
    // The placeholder is synced first, or its catalog entry would outlive it.
    std::string placeholder = "velkor_new_feature_dataset";
    // If the plain name and the one with a single underscore are both taken, the placeholder gets
    // two underscores. An existing class is therefore never the one deleted below.
    while (layer_index(dataset, placeholder) >= 0)
        placeholder += "_";
    auto ogr_sr = spatial_reference_to_ogr(sr);
    CPLStringList options;
    options.SetNameValue("FEATURE_DATASET", fd_name.c_str());
    workspace.detach_streams();
    const std::wstring cannot_create = L"Cannot create the feature dataset '" + name + L"'";
    CatalogChange catalog(workspace, cannot_create);
    {
        GdalErrorScope quiet;
        OGRLayer* created = dataset.CreateLayer(placeholder.c_str(), ogr_sr.get(), wkbPoint, options.List());
        if (!created)
            raise_gdal(E_FAIL, cannot_create);
        // The result is kept and judged only after the placeholder has been deleted, so a failed
        // sync does not skip the removal.
        const OGRErr synced = created->SyncToDisk();
        const int index = layer_index(dataset, placeholder);
        if (index >= 0)
            dataset.DeleteLayer(index);
        if (synced != OGRERR_NONE)
            raise_gdal(E_FAIL, cannot_create);
    }
    // A failed check raises before the commit, and the destructor of catalog then rolls the new
    // feature dataset back.
    catalog.check();
    catalog.commit();
    workspace.note_write();
    return open_feature_dataset(workspace.object(), name);
}

}  // namespace gdb

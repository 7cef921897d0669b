#include "platform/geodatabase/geometry_types.h"
#include "platform/geodatabase/value_access.h"
#include "platform/geodatabase/table_core.h"

#include <gdal_priv.h>
#include <ogr_geometry.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/geopackage/attribute_update.h"
#include "platform/geodatabase/domain_bridge.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/feature_create.h"
#include "platform/geodatabase/safety/abandonable_write.h"
#include "platform/geodatabase/safety/file_gdb_backup_room.h"
#include "platform/geodatabase/filegdb/file_gdb_row_rewrite.h"
#include "platform/geodatabase/filegdb/file_gdb_shape_bound.h"
#include "platform/geodatabase/safety/file_gdb_table_check.h"
#include "platform/geodatabase/safety/shapefile_run_lock.h"
#include "platform/geodatabase/geometry_bridge.h"
#include "platform/geodatabase/large_shape_bytes.h"
#include "platform/geodatabase/ogr_field_value.h"
#include "platform/geodatabase/ogr_schema.h"
#include "platform/geodatabase/shape_ignored.h"
#include "platform/geodatabase/shape_measures.h"
#include "platform/geodatabase/shape_vertex_bound.h"
#include "platform/geodatabase/index/shapefile_box_search.h"
#include "platform/geodatabase/shapefile/shapefile_check.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"
#include "platform/geodatabase/stored_spatial_reference.h"
#include "platform/geodatabase/partial_rows.h"
#include "platform/geodatabase/utf8.h"
#include "platform/geometry/geometry_cancel.h"

namespace gdb {
namespace {

// The .gdbtable of the class in its file geodatabase; empty when unlisted.
std::filesystem::path gdb_table_file(WorkspaceCore& workspace, const std::string& layer_name)
{
    return file_gdb_table_file(workspace.dataset(), workspace.path(), layer_name);
}

// The columns and shape type of a layer, as one text to compare.
std::string layout_of(const OGRFeatureDefn& definition)
{
    std::string layout;
    for (int i = 0; i < definition.GetGeomFieldCount(); ++i)
        layout += std::to_string(definition.GetGeomFieldDefn(i)->GetType()) + ';';
    for (int i = 0; i < definition.GetFieldCount(); ++i) {
        const OGRFieldDefn& column = *definition.GetFieldDefn(i);
        layout += std::string(column.GetNameRef()) + ':' + std::to_string(column.GetType()) + ':' +
            std::to_string(column.GetSubType()) + ':' + std::to_string(column.GetWidth()) + ':' +
            std::to_string(column.GetPrecision()) + ';';
    }
    return layout;
}

}  // namespace

TableCore::TableCore(WorkspaceCore& workspace, OGRLayer& layer)
    : workspace_(workspace), layer_(&layer), layer_name_(layer.GetName())
{
    build_schema();
    if (workspace_.kind() == WorkspaceKind::ShapefileFolder) {
        // Headers of rows written earlier through this dataset first reach
        // the files.
        GdalErrorScope quiet;
        layer.SyncToDisk();
        const std::filesystem::path folder = workspace_.files_folder(layer_name_);
        file_problem_ = shapefile_file_problem(folder, name());
        // Another run of ours writes it now: the rows its headers count are
        // whole, and what lies past them is that run's, until it ends.
        if (!file_problem_.empty() && shapefile_run_lock_held(folder, name())) {
            file_problem_ = shapefile_file_problem(folder, name(), true);
            if (!file_problem_.empty())
                file_problem_ = L"another run is writing it; try again when it has finished";
        }
    } else if (workspace_.kind() == WorkspaceKind::FileGdb) {
        // The driver fails every search of such a table without a reason.
        if (const std::filesystem::path table = gdb_table_file(workspace_, layer_name_); !table.empty()) {
            file_problem_ = file_gdb_offsets_problem(table);
            // A damaged header gives the class no columns, and every search
            // of it fails.
            GdalErrorScope quiet;
            if (file_problem_.empty() && layer.SetAttributeFilter(nullptr) != OGRERR_NONE)
                file_problem_ = L"its file '" + com::path_text(table.filename()) + L"' is damaged";
        }
    }
    take_stamp();
    hold_record_files();
    workspace_.register_table(*this);
}

void TableCore::take_stamp()
{
    std::vector<std::filesystem::path> files;
    if (workspace_.kind() == WorkspaceKind::ShapefileFolder) {
        const std::filesystem::path base = workspace_.files_folder(layer_name_) / layer_name_;
        for (const char* extension : {".shp", ".shx", ".dbf"})
            files.push_back(std::filesystem::path(base.string() + extension));
    } else if (workspace_.kind() == WorkspaceKind::FileGdb) {
        if (const std::filesystem::path table = gdb_table_file(workspace_, layer_name_); !table.empty())
            files = {table, file_gdb_offsets_file(table)};
    }
    stamp_ = DiskStamp(std::move(files));
}

void TableCore::notice_disk_changes()
{
    if (!layer_ || workspace_.is_being_edited())
        return;
    // A table's own writes change its files' sizes and times: one written
    // here looks only for files another program put in their place or
    // took away. Tools writing beside it leave its files as they were.
    const bool changed = wrote_files_ ? stamp_.replaced() : stamp_.changed();
    if (changed && !workspace_.reread_files())
        take_stamp();
}

void TableCore::note_write()
{
    wrote_files_ = true;
    workspace_.note_write();
}

namespace {

// "a point", "polylines": the kinds of shapes a shapefile holds.
std::wstring kind_of_shape(OGRwkbGeometryType type)
{
    switch (wkbFlatten(type)) {
    case wkbPoint: return L"a point";
    case wkbMultiPoint: return L"a multipoint";
    case wkbLineString:
    case wkbMultiLineString: return L"a polyline";
    case wkbPolygon:
    case wkbMultiPolygon: return L"a polygon";
    default: return L"a " + from_utf8(OGRGeometryTypeToName(type));
    }
}

}  // namespace

void TableCore::check_shape_kind(const OGRFeature& feature) const
{
    const OGRGeometry* shape = feature.GetGeometryRef();
    if (!shape || workspace_.kind() != WorkspaceKind::ShapefileFolder)
        return;
    const OGRwkbGeometryType kind = wkbFlatten(shape->getGeometryType());
    const wchar_t* holds = nullptr;
    switch (shape_type_) {
    case esriGeometryPoint: holds = kind == wkbPoint ? nullptr : L"points"; break;
    case esriGeometryMultipoint: holds = kind == wkbMultiPoint ? nullptr : L"multipoints"; break;
    case esriGeometryPolyline:
        holds = kind == wkbLineString || kind == wkbMultiLineString ? nullptr : L"polylines";
        break;
    case esriGeometryPolygon: holds = kind == wkbPolygon || kind == wkbMultiPolygon ? nullptr : L"polygons"; break;
    default: break;
    }
    if (!holds)
        return;
    const GIntBig fid = feature.GetFID();
    raise(E_FAIL, L"Cannot read the row " + std::to_wstring(fid) + L" of '" + name() + L"' in '" +
                      com::path_text(workspace_.path()) + L"': its shape (record " + std::to_wstring(fid + 1) +
                      L" of the .shp) is " + kind_of_shape(shape->getGeometryType()) + L", but '" + name() +
                      L"' holds " + holds + L".");
}

bool TableCore::has_deleted_records() const
{
    if (deleted_records_ || workspace_.kind() != WorkspaceKind::ShapefileFolder)
        return deleted_records_;
    if (!marked_deleted_)
        marked_deleted_ = records_marked_deleted(workspace_.files_folder(layer_name_), name()) > 0;
    return *marked_deleted_;
}

void TableCore::check_readable() const
{
    if (!file_problem_.empty())
        raise(E_FAIL,
              L"Cannot read the rows of '" + com::path_text(workspace_.path() / layer_name_) + L"': " + file_problem_ +
                  L".");
}

// The driver keeps the rows it wrote in its file buffers, and a search that
// meets a failed write of them (a full disk) ends at once, as if the class
// were empty, without an error. Inside a transaction the search is in the
// same state, and the transaction's end checks what was written.
void TableCore::save_before_search()
{
    if (workspace_.kind() == WorkspaceKind::FileGdb && !workspace_.in_transaction() &&
        workspace_.class_written_since_sync(layer_name_))
        write_file_gdb_header();
}

TableCore::~TableCore()
{
    try {
        write_held_rows();
    } catch (const _com_error& error) {
        // A destructor cannot report: the transaction's end does.
        workspace_.note_unwritten_rows(std::wstring(error.Description()));
    }
    workspace_.unregister_table(*this);
}

void TableCore::write_held_rows()
{
    if (attribute_update_ && attribute_update_->holds_rows())
        attribute_update_->write();
}

bool TableCore::holds_row(GIntBig fid) const
{
    return attribute_update_ && attribute_update_->holds_rows() && attribute_update_->holds(fid);
}

void TableCore::raise_deleted() const
{
    raise(E_FAIL, L"The table '" + from_utf8(layer_name_) + L"' was deleted.");
}

std::wstring TableCore::name() const
{
    return from_utf8(layer_name_);
}

void TableCore::raise_no_field(long index) const
{
    raise(E_INVALIDARG, L"There is no field at index " + std::to_wstring(index) + L" in '" + name() + L"'.");
}

std::wstring TableCore::oid_field_name() const
{
    return oid_index_ >= 0 ? fields_->Field(oid_index_)->Name() : std::wstring();
}

std::wstring TableCore::shape_field_name() const
{
    return shape_index_ >= 0 ? fields_->Field(shape_index_)->Name() : std::wstring();
}

namespace {

std::string reference_text(const OGRSpatialReference* reference)
{
    if (!reference)
        return {};
    char* text = nullptr;
    const char* const options[] = {"FORMAT=WKT2", nullptr};
    GdalErrorScope quiet;
    reference->exportToWkt(&text, options);
    std::string result = text ? text : "";
    CPLFree(text);
    return result;
}

}  // namespace

void TableCore::build_schema()
{
    attribute_update_.reset();
    attribute_update_opened_ = false;
    OGRLayer& ogr = layer();
    OGRFeatureDefn& defn = *ogr.GetLayerDefn();
    const WorkspaceKind kind = workspace_.kind();
    IFieldsEditPtr fields = new_fields();
    std::vector<FieldBinding> bindings;
    oid_index_ = shape_index_ = length_index_ = area_index_ = -1;
    shape_type_ = esriGeometryNull;
    layer_shape_type_ = wkbNone;
    has_z_ = has_m_ = false;
    ClassReference previous_reference = std::move(reference_);
    reference_ = ClassReference();

    const bool spatial = defn.GetGeomFieldCount() > 0;
    std::wstring oid_name = from_utf8(ogr.GetFIDColumn());
    if (oid_name.empty())
        oid_name = kind == WorkspaceKind::ShapefileFolder ? (spatial ? L"FID" : L"OID") : L"OBJECTID";
    IFieldEditPtr oid = new_field();
    oid->put_Name(oid_name);
    oid->put_Type(esriFieldTypeOID);
    oid->put_Length(4);
    fields->AddField(oid);
    bindings.push_back({FieldBinding::Kind::Oid, -1, esriFieldTypeOID, false, false});
    oid_index_ = 0;

    if (spatial) {
        const OGRGeomFieldDefn& geometry = *defn.GetGeomFieldDefn(0);
        std::wstring shape_name = from_utf8(geometry.GetNameRef());
        if (shape_name.empty())
            shape_name = kind == WorkspaceKind::ShapefileFolder ? L"Shape" : L"SHAPE";
        shape_type_ = esri_shape_type(geometry.GetType());
        layer_shape_type_ = geometry.GetType();
        has_z_ = OGR_GT_HasZ(geometry.GetType()) != 0;
        has_m_ = OGR_GT_HasM(geometry.GetType()) != 0;
        // A schema read again after a field change keeps the reference object
        // of an unchanged system: shapes read later share the object callers
        // already hold, so projecting them into it is known to be no work.
        const std::string wkt = reference_text(geometry.GetSpatialRef());
        if (previous_reference.get() && wkt == reference_wkt_)
            reference_ = std::move(previous_reference);
        else
            reference_ = ClassReference(stored_spatial_reference(geometry.GetSpatialRef(), kind));
        reference_wkt_ = wkt;
        IGeometryDefEditPtr definition = new_geometry_def();
        definition->put_GeometryType(shape_type_);
        definition->put_HasZ(has_z_);
        definition->put_HasM(has_m_);
        definition->put_SpatialReference(reference_.get());
        IFieldEditPtr shape = new_field();
        shape->put_Name(shape_name);
        shape->put_Type(esriFieldTypeGeometry);
        shape->put_IsNullable(geometry.IsNullable() != 0);
        shape->put_Required(true);
        shape->put_GeometryDef(definition);
        shape_index_ = fields->FieldCount();
        fields->AddField(shape);
        bindings.push_back({FieldBinding::Kind::Shape, 0, esriFieldTypeGeometry, geometry.IsNullable() != 0, true});
    }

    const bool keeps_measures = (kind == WorkspaceKind::FileGdb || kind == WorkspaceKind::GeoPackage) &&
        (shape_type_ == esriGeometryPolyline || shape_type_ == esriGeometryPolygon);
    for (int i = 0; i < defn.GetFieldCount(); ++i) {
        const OGRFieldDefn& column = *defn.GetFieldDefn(i);
        IFieldEditPtr field = field_from_ogr(column, kind);
        if (const std::string& domain = column.GetDomainName(); !domain.empty())
            field->put_Domain(domain_from_dataset(workspace_.dataset(), domain));
        FieldBinding binding{FieldBinding::Kind::Attribute, i, field->Type(), field->IsNullable(), true};
        binding.ogr_type = column.GetType();
        const bool real = column.GetType() == OFTReal;
        if (keeps_measures && real && length_index_ < 0 && is_length_field_name(field->Name())) {
            binding.maintained_length = true;
            length_index_ = fields->FieldCount();
        } else if (keeps_measures && real && area_index_ < 0 && shape_type_ == esriGeometryPolygon &&
                   is_area_field_name(field->Name())) {
            binding.maintained_area = true;
            area_index_ = fields->FieldCount();
        }
        if (binding.maintained_length || binding.maintained_area) {
            binding.editable = false;
            field->put_Editable(false);
            field->put_Required(true);
        }
        fields->AddField(field);
        bindings.push_back(binding);
    }
    fields_ = fields;
    bindings_ = std::move(bindings);
    built_from_ = layout_of(defn);
}

VARIANT TableCore::value(const OGRFeature& feature, long index) const
{
    const FieldBinding& b = binding(index);
    switch (b.kind) {
    case FieldBinding::Kind::Oid:
        return feature.GetFID() == OGRNullFID ? VARIANT::make_null()
                                              : VARIANT(static_cast<std::int32_t>(feature.GetFID()));
    case FieldBinding::Kind::Shape: {
        const OGRGeometry* shape = feature.GetGeometryRef();
        if (!shape)
            return VARIANT::make_null();
        check_stored_shape_cost(*shape, feature.GetFID(), name());
        return VARIANT(IUnknownPtr(geometry_from_ogr(*shape, spatial_reference())));
    }
    case FieldBinding::Kind::Attribute: break;
    }
    return read_ogr_value(feature, b.ogr_index, b.type, b.ogr_type,
                          TextSource{&layer(), workspace_.kind() == WorkspaceKind::ShapefileFolder});
}

void TableCore::put_value(OGRFeature& feature, long index, const VARIANT& value) const
{
    const FieldBinding& b = binding(index);
    if (!b.editable)
        raise(E_FAIL, L"The field '" + fields_->Field(index)->Name() + L"' of '" + name() + L"' cannot be edited.");
    if (is_null(value) && !b.nullable)
        raise(FDO_E_FIELD_NOT_NULLABLE,
              L"The field '" + fields_->Field(index)->Name() + L"' of '" + name() + L"' does not accept NULL.");
    if (b.kind != FieldBinding::Kind::Attribute)
        raise(E_INVALIDARG,
              L"The field '" + fields_->Field(index)->Name() + L"' of '" + name() +
                  L"' is not written as an attribute.");
    // The driver cuts a longer text to the field's width in bytes.
    if (b.type == esriFieldTypeString && workspace_.kind() == WorkspaceKind::ShapefileFolder && is_text(value))
        if (const int width = feature.GetFieldDefnRef(b.ogr_index)->GetWidth(); width > 0 &&
            value.bstrVal().size() * 4 > static_cast<std::size_t>(width) &&
            to_utf8(value.bstrVal()).size() > static_cast<std::size_t>(width))
            ++texts_cut_;
    write_ogr_value(feature, b.ogr_index, b.type, value);
}

void TableCore::claim_layer(LayerReader* reader)
{
    write_held_rows();
    if (reader_ == reader)
        return;
    if (LayerReader* previous = reader_) {
        reader_ = nullptr;
        previous->detach();
    }
    if (skipping_for_ && skipping_for_ != reader)
        read_all_columns();
    reader_ = reader;
    if (!reader) {
        GdalErrorScope quiet;
        layer().SetAttributeFilter(nullptr);
        layer().SetSpatialFilter(nullptr);
        layer().ResetReading();
    }
}

void TableCore::release_layer(LayerReader* reader)
{
    // Why the search ended stays for its reader to report.
    const CPLErrorStateBackuper failure;
    if (reader_ == reader) {
        reader_ = nullptr;
        // The next user of the layer (its extent, its count) must not meet
        // the finished search's filters. A table deleted meanwhile has no
        // layer left; this runs in a reader's destructor and must not raise.
        if (layer_) {
            GdalErrorScope quiet;
            layer_->SetAttributeFilter(nullptr);
            layer_->SetSpatialFilter(nullptr);
        }
    }
    if (skipping_for_ == reader)
        read_all_columns();
}

void TableCore::detach_stream()
{
    if (LayerReader* previous = reader_) {
        reader_ = nullptr;
        previous->detach();
    }
    read_all_columns();
}

void TableCore::skip_columns(LayerReader* reader, const std::vector<std::string>& columns)
{
    // The current reader leaves first: a driver may restart its reading
    // when the columns change.
    detach_stream();
    if (columns.empty())
        return;
    CPLStringList list;
    for (const std::string& column : columns)
        list.AddString(column.c_str());
    GdalErrorScope quiet;
    if (layer().SetIgnoredFields(const_cast<const char**>(list.List())) == OGRERR_NONE)
        skipping_for_ = reader;
    else
        layer().SetIgnoredFields(nullptr);
}

void TableCore::read_all_columns()
{
    if (!skipping_for_)
        return;
    skipping_for_ = nullptr;
    if (layer_) {
        GdalErrorScope quiet;
        layer_->SetIgnoredFields(nullptr);
    }
}

std::unique_ptr<OGRFeature> TableCore::read(GIntBig fid)
{
    if (holds_row(fid))
        write_held_rows();
    // A fresh read gives every column.
    if (skipping_for_)
        detach_stream();
    GdalErrorScope quiet;
    const std::optional<ShapefileRecordSpan> large = large_shapefile_record(fid);
    std::unique_ptr<OGRFeature> feature;
    {
        const ShapeIgnored without_shape(definition(), large.has_value());
        feature.reset(layer().GetFeature(fid));
    }
    // Read, but only in part: the row is damaged.
    if (feature && CPLGetLastErrorType() >= CE_Failure)
        raise_gdal(E_FAIL,
                   L"Cannot read the row " + std::to_wstring(fid) + L" of '" + name() + L"' in '" +
                       com::path_text(workspace_.path()) + L"'");
    if (feature && large)
        read_large_shape(*feature, *large);
    if (feature)
        check_shape_kind(*feature);
    return feature;
}

std::optional<ShapefilePaths> TableCore::unwritten_shapefile_files() const
{
    // Rows written may sit in the driver's memory and not yet in the files.
    if (workspace_.kind() != WorkspaceKind::ShapefileFolder || wrote_rows_ || !is_spatial())
        return std::nullopt;
    const std::wstring base_name = name();
    const std::vector<std::filesystem::path> members =
        shapefile_member_files(workspace_.files_folder(layer_name_), base_name);
    ShapefilePaths files;
    const std::pair<const wchar_t*, std::filesystem::path*> wanted[] = {
        {L".shp", &files.shp}, {L".shx", &files.shx}, {L".qix", &files.qix}};
    for (const auto& [extension, path] : wanted)
        if (std::optional<std::filesystem::path> file = shapefile_member(members, base_name, extension))
            *path = std::move(*file);
    if (files.shp.empty() || files.shx.empty())
        return std::nullopt;
    return files;
}

std::optional<std::vector<GIntBig>> TableCore::shapefile_ids_meeting(const OGREnvelope& extent) const
{
    const std::optional<ShapefilePaths> files = unwritten_shapefile_files();
    if (!files)
        return std::nullopt;
    auto records = shapefile_records_meeting(*files, SearchBox{extent.MinX, extent.MinY, extent.MaxX, extent.MaxY});
    if (!records)
        return std::nullopt;
    return std::vector<GIntBig>(records->begin(), records->end());
}

void TableCore::hold_record_files()
{
    large_records_.reset();
    geopackage_large_shape_.reset();
    const std::optional<ShapefilePaths> files = unwritten_shapefile_files();
    if (!files)
        return;
    // Opened as soon after the driver as can be: both read the same files.
    LargeRecords held{OpenedFile(files->shp), OpenedFile(files->shx), std::nullopt};
    if (held.shp.size() > large_shape_bytes + 100)
        large_records_ = std::move(held);
}

std::vector<ShapefileRecordSpan> TableCore::large_shapefile_records() const
{
    const std::vector<ShapefileRecordSpan>* records = current_large_records();
    return records ? *records : std::vector<ShapefileRecordSpan>{};
}

const std::vector<ShapefileRecordSpan>* TableCore::current_large_records() const
{
    // Rows written may sit in the driver's memory and not yet in the files.
    if (!large_records_ || wrote_rows_ || definition().IsGeometryIgnored())
        return nullptr;
    if (!large_records_->records)
        large_records_->records =
            shapefile_records_larger_than(large_records_->shp, large_records_->shx, large_shape_bytes);
    return &*large_records_->records;
}

std::optional<ShapefileRecordSpan> TableCore::large_shapefile_record(GIntBig fid) const
{
    const std::vector<ShapefileRecordSpan>* found = current_large_records();
    if (!found)
        return std::nullopt;
    const ShapefileRecordSpan* record = find_record(*found, fid);
    if (!record)
        return std::nullopt;
    return *record;
}

void TableCore::read_large_shape(OGRFeature& feature, const ShapefileRecordSpan& record) const
{
    if (!large_records_ || wrote_rows_) {
        // Written since the record was found: the driver holds the shape.
        const std::unique_ptr<OGRFeature> whole(layer().GetFeature(feature.GetFID()));
        feature.SetGeometryDirectly(whole ? whole->StealGeometry() : nullptr);
        return;
    }
    try {
        const OGRGeomFieldDefn& field = *definition().GetGeomFieldDefn(0);
        std::unique_ptr<OGRGeometry> shape = read_shapefile_record(
            large_records_->shp, record, field.GetType(), [] { geometry::raise_if_cancelled(L"Reading a shape"); });
        if (shape)
            shape->assignSpatialReference(field.GetSpatialRef());
        feature.SetGeometryDirectly(shape.release());
    } catch (const ShapefileRecordError& error) {
        raise(E_FAIL, L"Cannot read the row " + std::to_wstring(record.number) + L" of '" + name() + L"' in '" +
                          com::path_text(workspace_.path()) + L"': " + from_utf8(error.what()));
    }
}

std::optional<double> TableCore::file_gdb_shape_size_bound()
{
    // Rows written through any table of the class since the last sync.
    if (workspace_.kind() != WorkspaceKind::FileGdb || workspace_.class_written_since_sync(layer_name_) ||
        !is_spatial())
        return std::nullopt;
    GdalErrorScope quiet;
    const std::filesystem::path table_file = gdb_table_file(workspace_, layer_name_);
    if (table_file.empty())
        return std::nullopt;
    std::filesystem::path spx = table_file;
    spx.replace_extension(".spx");
    std::error_code error;
    const std::uintmax_t spx_size = std::filesystem::file_size(spx, error);
    const auto spx_time = error ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(spx, error);
    if (error)
        return std::nullopt;
    // Rows the driver holds but the files do not yet (written through
    // another handle of this dataset) would be missing from the index.
    OGRLayer& ogr = layer();
    ogr.SetSpatialFilter(nullptr);
    ogr.SetAttributeFilter(nullptr);
    const std::optional<FileGdbShapeField> field = read_file_gdb_shape_field(table_file);
    if (!field || static_cast<GIntBig>(field->valid_rows) != ogr.GetFeatureCount(FALSE))
        return std::nullopt;
    const bool same_spx =
        shape_size_bound_ && shape_size_bound_->spx_size == spx_size && shape_size_bound_->spx_time == spx_time;
    const std::optional<double> bound =
        same_spx ? shape_size_bound_->bound : gdb::file_gdb_shape_size_bound(table_file, *field);
    shape_size_bound_ = ShapeSizeBound{spx_size, spx_time, bound, table_file, *field};
    return bound;
}

std::optional<OGREnvelope> TableCore::file_gdb_widened_extent(const OGREnvelope& extent)
{
    if (workspace_.kind() != WorkspaceKind::FileGdb ||
        (shape_type() != esriGeometryPolyline && shape_type() != esriGeometryPolygon))
        return std::nullopt;
    const std::optional<double> size = file_gdb_shape_size_bound();
    if (!size)
        return std::nullopt;
    OGREnvelope widened = extent;
    widened.MinX -= *size;
    widened.MinY -= *size;
    widened.MaxX += *size;
    widened.MaxY += *size;
    // Where it holds the whole class, reading every row costs less.
    OGREnvelope all;
    if (layer().GetExtent(&all, FALSE) != OGRERR_NONE || widened.Contains(all))
        return std::nullopt;
    return widened;
}

std::optional<std::vector<GIntBig>> TableCore::file_gdb_ids_meeting(const OGREnvelope& extent)
{
    if (!file_gdb_widened_extent(extent))
        return std::nullopt;
    // The bound just found, and the files it was read from.
    const ShapeSizeBound& found = *shape_size_bound_;
    GdalErrorScope quiet;
    const std::optional<std::vector<std::uint32_t>> rows =
        gdb::file_gdb_rows_near(found.table_file, found.shape_field,
                                SearchBox{extent.MinX, extent.MinY, extent.MaxX, extent.MaxY}, *found.bound);
    if (!rows)
        return std::nullopt;
    return std::vector<GIntBig>(rows->begin(), rows->end());
}

const std::optional<CoordinateGrid>& TableCore::coordinate_grid() const
{
    if (!grid_)
        grid_ = workspace_.kind() == WorkspaceKind::FileGdb ? coordinate_grid_of(workspace_.dataset(), layer_name_)
                                                            : std::nullopt;
    return *grid_;
}

std::unique_ptr<OGRFeature> TableCore::new_feature() const
{
    return std::unique_ptr<OGRFeature>(OGRFeature::CreateFeature(layer().GetLayerDefn()));
}

void TableCore::fill_maintained(OGRFeature& feature) const
{
    if (length_index_ < 0 && area_index_ < 0)
        return;
    const OGRGeometry* shape = feature.GetGeometryRef();
    if (length_index_ >= 0) {
        const int i = bindings_[static_cast<std::size_t>(length_index_)].ogr_index;
        if (shape)
            feature.SetField(i, shape_length(*shape));
        else
            feature.SetFieldNull(i);
    }
    if (area_index_ >= 0) {
        const int i = bindings_[static_cast<std::size_t>(area_index_)].ogr_index;
        if (shape)
            feature.SetField(i, shape_area(*shape));
        else
            feature.SetFieldNull(i);
    }
}

void TableCore::check_writable() const
{
    if (writable_ < 0)
        writable_ = layer().TestCapability(OLCSequentialWrite) ? 1 : 0;
    if (writable_ == 0)
        raise(E_ACCESSDENIED, L"The table '" + name() + L"' is read-only.");
}

void TableCore::check_room_for_edit()
{
    if (workspace_.kind() != WorkspaceKind::FileGdb || !workspace_.in_transaction() ||
        room_checked_in_transaction_ == workspace_.transaction_serial())
        return;
    if (const std::filesystem::path file = gdb_table_file(workspace_, layer_name_); !file.empty()) {
        check_room_for_backup(workspace_.path(), {file.stem().string()}, L"Cannot change '" + name() + L"'");
        workspace_.note_backup({file.stem().string()});
    }
    room_checked_in_transaction_ = workspace_.transaction_serial();
}

namespace {

// The shapefile driver reads a point with a coordinate that is not a finite
// number as an empty point, and writes an empty point as a null shape.
bool point_read_without_coordinates(const OGRGeometry* shape)
{
    return shape && wkbFlatten(shape->getGeometryType()) == wkbPoint && shape->IsEmpty();
}

bool finite_point(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y);
}

// Walks the coordinate arrays themselves: OGR's visitor makes a point object
// and two virtual calls of every vertex. The kind comes from the geometry
// type, one virtual call, where a chain of dynamic casts cost more than the
// walk of a short ring.
bool has_non_finite(const OGRGeometry& shape)
{
    switch (wkbFlatten(shape.getGeometryType())) {
    case wkbPoint: {
        const OGRPoint* point = shape.toPoint();
        return !point->IsEmpty() &&
            (!finite_point(point->getX(), point->getY()) || (point->Is3D() && !std::isfinite(point->getZ())));
    }
    case wkbLineString:
    case wkbCircularString: {
        const OGRSimpleCurve* curve = shape.toSimpleCurve();
        const int n = curve->getNumPoints();
        for (int i = 0; i < n; ++i)
            if (!finite_point(curve->getX(i), curve->getY(i)))
                return true;
        if (curve->Is3D())
            for (int i = 0; i < n; ++i)
                if (!std::isfinite(curve->getZ(i)))
                    return true;
        return false;
    }
    case wkbCompoundCurve: {
        const OGRCompoundCurve* compound = shape.toCompoundCurve();
        for (int i = 0; i < compound->getNumCurves(); ++i)
            if (has_non_finite(*compound->getCurve(i)))
                return true;
        return false;
    }
    case wkbPolygon:
    case wkbCurvePolygon:
    case wkbTriangle: {
        const OGRCurvePolygon* polygon = shape.toCurvePolygon();
        if (const OGRCurve* exterior = polygon->getExteriorRingCurve(); exterior && has_non_finite(*exterior))
            return true;
        for (int i = 0; i < polygon->getNumInteriorRings(); ++i)
            if (has_non_finite(*polygon->getInteriorRingCurve(i)))
                return true;
        return false;
    }
    case wkbMultiPoint:
    case wkbMultiLineString:
    case wkbMultiPolygon:
    case wkbMultiCurve:
    case wkbMultiSurface:
    case wkbGeometryCollection: {
        const OGRGeometryCollection* collection = shape.toGeometryCollection();
        for (int i = 0; i < collection->getNumGeometries(); ++i)
            if (has_non_finite(*collection->getGeometryRef(i)))
                return true;
        return false;
    }
    case wkbPolyhedralSurface:
    case wkbTIN: {
        const OGRPolyhedralSurface* surface = shape.toPolyhedralSurface();
        for (int i = 0; i < surface->getNumGeometries(); ++i)
            if (has_non_finite(*surface->getGeometryRef(i)))
                return true;
        return false;
    }
    default: return false;
    }
}

}  // namespace

// GeoPackages would store an infinite or undefined coordinate that the
// other formats refuse; no format gets one.
void TableCore::check_finite(const OGRFeature& feature) const
{
    const OGRGeometry* shape = feature.GetGeometryRef();
    if (!shape)
        return;
    if (has_non_finite(*shape))
        raise(E_INVALIDARG,
              L"Cannot store a row in '" + name() + L"': its shape has a coordinate that is not a finite number.");
}

GIntBig TableCore::insert(OGRFeature& feature, bool shape_known_finite)
{
    workspace_.open_for_update();
    workspace_.prepare_write(*this);
    check_writable();
    check_room_for_edit();
    write_held_rows();
    if (!shape_known_finite)
        check_finite(feature);
    if (skipping_for_)
        detach_stream();
    fill_maintained(feature);
    feature.SetFID(OGRNullFID);
    if (inserting_in_transaction_ != workspace_.transaction_serial()) {
        inserting_in_transaction_ = workspace_.transaction_serial();
        workspace_.defer_spatial_index(*this);
    }
    GdalErrorScope quiet;
    // A shapefile reports a failed write of one record as an error only.
    if (write_feature(feature) != OGRERR_NONE || CPLGetLastErrorType() >= CE_Failure) {
        // The drivers turn an allocation that failed into an error of their
        // own ("std::bad_alloc").
        if (CPLGetLastErrorNo() == CPLE_OutOfMemory) {
            const OGRGeometry* shape = feature.GetGeometryRef();
            raise(E_OUTOFMEMORY, L"Cannot add a row to '" + name() + L"': there is not enough memory to write " +
                                     (shape ? L"its shape of " + std::to_wstring(stored_vertex_count(*shape)) +
                                                  L" vertices"
                                            : L"it") +
                                     L".");
        }
        // The file geodatabase driver gives no reason for a write the disk
        // refused.
        const bool unexplained = *CPLGetLastErrorMsg() == '\0';
        workspace_.raise_write_failure(E_FAIL, L"Cannot add a row to '" + name() + L"'" +
                                                   (unexplained ? L": it could not be written (is the disk full?)"
                                                                : L""));
    }
    note_rows_written();
    note_write();
    if (workspace_.kind() == WorkspaceKind::ShapefileFolder && writeback_.row_added())
        writeback_.start(workspace_.path(), from_utf8(layer_name_));
    const GIntBig fid = feature.GetFID();
    feature.SetFID(OGRNullFID);
    return fid;
}

std::optional<std::vector<std::filesystem::path>> TableCore::abandonable_write_files(const OGRFeature& feature) const
{
    const OGRGeometry* shape = feature.GetGeometryRef();
    if (!shape || stored_vertex_count(*shape) < abandonable_write_vertices)
        return std::nullopt;
    // A GeoPackage left with a hot journal could not be opened read-only
    // until something opened it for update: its write is finished.
    if (workspace_.kind() != WorkspaceKind::ShapefileFolder)
        return std::nullopt;
    return abandonable_shapefile_files(workspace_.path(), layer_name_);
}

OGRErr TableCore::write_feature(OGRFeature& feature)
{
    std::optional<AbandonableWrite> abandonable;
    if (std::optional<std::vector<std::filesystem::path>> files = abandonable_write_files(feature))
        abandonable.emplace(std::move(*files));
    return create_feature(layer(), feature);
}

void TableCore::update(OGRFeature& feature)
{
    workspace_.open_for_update();
    workspace_.prepare_write(*this);
    check_writable();
    check_room_for_edit();
    write_held_rows();
    check_finite(feature);
    if (skipping_for_)
        detach_stream();
    // The shapefile driver reads and rewrites a deleted record by its id,
    // which would bring back a row deleted since this one was read.
    const bool gone = deleted_ids_.contains(feature.GetFID());
    std::unique_ptr<OGRFeature> stored;
    if (!gone && is_partial(feature))
        stored = read(feature.GetFID());
    if (gone || (is_partial(feature) && !stored))
        raise(E_FAIL,
              L"Cannot store row " + std::to_wstring(feature.GetFID()) + L" of '" + name() +
                  L"': it is no longer stored.");
    if (stored)
        complete_partial(feature, *stored);
    fill_maintained(feature);
    // Outside an edit a file geodatabase's row that is written anew (not
    // updated in place) is added back as it was when its new form fails.
    const bool rewritten = workspace_.kind() == WorkspaceKind::FileGdb && !file_gdb_updates_rows_in_place();
    if (rewritten && !stored && !workspace_.in_transaction())
        stored = read(feature.GetFID());
    GdalErrorScope quiet;
    const OGRErr written =
        rewritten ? rewrite_file_gdb_row(layer(), feature, stored.get()) : layer().SetFeature(&feature);
    if (written != OGRERR_NONE || CPLGetLastErrorType() >= CE_Failure)
        raise_gdal(E_FAIL, L"Cannot store row " + std::to_wstring(feature.GetFID()) + L" of '" + name() + L"'");
    note_rows_written();
    note_write();
}

void TableCore::update_attributes(OGRFeature& feature, const std::vector<int>& ogr_fields)
{
    // A row read without some fields (its shape among them) is completed from
    // the stored row by the general way where the class keeps measures of
    // its shape, so they stay right; unset fields are not written otherwise.
    const bool maintained = length_index_ >= 0 || area_index_ >= 0;
    // A shapefile's row is written whole, its point too: one whose
    // coordinates the driver could not read would be lost.
    if (workspace_.kind() == WorkspaceKind::ShapefileFolder) {
        const std::unique_ptr<OGRFeature> stored = is_partial(feature) ? read(feature.GetFID()) : nullptr;
        if (point_read_without_coordinates(stored ? stored->GetGeometryRef() : feature.GetGeometryRef()))
            raise(E_INVALIDARG, L"Cannot store row " + std::to_wstring(feature.GetFID()) + L" of '" + name() +
                                    L"': its point has a coordinate that is not a finite number, which writing the "
                                    L"row would lose.");
    }
    if (workspace_.kind() != WorkspaceKind::GeoPackage || ogr_fields.empty() || (maintained && is_partial(feature))) {
        update(feature);
        return;
    }
    workspace_.open_for_update();
    check_writable();
    if (!attribute_update_opened_) {
        attribute_update_opened_ = true;
        attribute_update_ = AttributeUpdate::open(workspace_.dataset(), layer());
    }
    if (!attribute_update_) {
        update(feature);
        return;
    }
    // The maintained measures are written as a full update would write them.
    fill_maintained(feature);
    update_fields_.assign(ogr_fields.begin(), ogr_fields.end());
    for (long index : {length_index_, area_index_})
        if (index >= 0)
            update_fields_.push_back(bindings_[static_cast<std::size_t>(index)].ogr_index);
    // Anything the statement does not write goes the general way.
    note_write();
    if (!attribute_update_->hold(feature, update_fields_)) {
        update(feature);
        return;
    }
    // Outside a transaction every write reaches the file at once.
    if (!workspace_.in_transaction())
        write_held_rows();
}

void TableCore::rename(const std::string& layer_name)
{
    // Held rows were written before the layer was renamed (claim_layer).
    workspace_.note_renamed(layer_name_, layer_name);
    layer_name_ = layer_name;
    take_stamp();
    writeback_.forget_files();
    attribute_update_.reset();
    attribute_update_opened_ = false;
}

void TableCore::note_rows_written()
{
    wrote_rows_ = true;
    workspace_.note_class_written(layer_name_);
}

void TableCore::remove(GIntBig fid)
{
    workspace_.open_for_update();
    workspace_.prepare_write(*this);
    check_writable();
    check_room_for_edit();
    write_held_rows();
    if (skipping_for_)
        detach_stream();
    GdalErrorScope quiet;
    if (layer().DeleteFeature(fid) != OGRERR_NONE)
        raise_gdal(E_FAIL, L"Cannot delete row " + std::to_wstring(fid) + L" of '" + name() + L"'");
    deleted_records_ = workspace_.kind() == WorkspaceKind::ShapefileFolder;
    if (deleted_records_) {
        deleted_ids_.insert(fid);
        workspace_.note_records_deleted(layer_name_);
    }
    note_rows_written();
    note_write();
}

void TableCore::add_field(IField* field)
{
    if (!field)
        raise(E_POINTER, L"A null field cannot be added to '" + name() + L"'.");
    if (fields_->FindField(field->Name()) >= 0)
        raise(E_INVALIDARG, L"The table '" + name() + L"' already has a field '" + field->Name() + L"'.");
    workspace_.open_for_update();
    ensure_domain(workspace_.dataset(), field->Domain());
    auto definition = ogr_field_definition(*field, workspace_.kind());
    workspace_.prepare_write(*this);
    claim_layer(nullptr);
    check_room_for_edit();
    // Inside an edit the driver's copy takes the catalog's tables too, where
    // the field is described: a copy cut short must not be put back.
    if (workspace_.kind() == WorkspaceKind::FileGdb && workspace_.in_transaction()) {
        check_room_for_backup(workspace_.path(), file_gdb_catalog_tables(), L"Cannot change '" + name() + L"'");
        workspace_.note_backup(file_gdb_catalog_tables());
    }
    GdalErrorScope quiet;
    if (layer().CreateField(definition.get(), FALSE) != OGRERR_NONE || CPLGetLastErrorType() >= CE_Failure)
        raise_gdal(E_FAIL, L"Cannot add the field '" + field->Name() + L"' to '" + name() + L"'");
    workspace_.note_schema_changed();
    note_write();
    // The driver writes the new field's description into the table's own file.
    workspace_.note_class_written(layer_name_);
    build_schema();
    // The driver rewrites every record of a .dbf to add a field.
    verify_written();
}

void TableCore::verify_written()
{
    if (!layer_)
        return;
    if (workspace_.kind() == WorkspaceKind::FileGdb) {
        // Inside a transaction its commit writes the headers.
        if (!workspace_.in_transaction())
            write_file_gdb_header();
        return;
    }
    if (workspace_.kind() != WorkspaceKind::ShapefileFolder)
        return;
    const std::wstring what = L"What was written to '" + com::path_text(workspace_.path() / layer_name_) +
        L"' did not all reach the disk (is it full?)";
    GdalErrorScope quiet;
    if (layer_->SyncToDisk() != OGRERR_NONE || CPLGetLastErrorType() >= CE_Failure)
        raise_gdal(E_FAIL, what);
    if (const std::wstring problem = shapefile_file_problem(workspace_.files_folder(layer_name_), name());
        !problem.empty())
        raise(E_FAIL, what + L": " + problem + L".");
}

// The driver writes the header (the row count among it) only when synced:
// until then other programs read the class as it was.
void TableCore::write_file_gdb_header()
{
    std::wstring failure;
    {
        GdalErrorScope quiet;
        if (layer_->SyncToDisk() != OGRERR_NONE || CPLGetLastErrorType() >= CE_Failure) {
            failure = L"What was written to '" + name() + L"' could not all be saved";
            if (const char* reason = CPLGetLastErrorMsg(); reason && *reason)
                failure += L": " + from_utf8(reason);
        } else if (const std::wstring problem =
                     file_gdb_table_problem(gdb_table_file(workspace_, layer_name_), *layer_);
                 !problem.empty())
            failure = L"What was written to '" + name() + L"' did not all reach the disk (is it full?): " + problem;
    }
    if (failure.empty()) {
        workspace_.note_class_synced(layer_name_);
        return;
    }
    // The driver would keep listing the rows it could not write, and every
    // reader would then fail on them: the class goes back to what it was.
    const std::wstring kept = workspace_.take_back_unwritten_rows(layer_name_);
    failure += kept.empty() ? L". The rows that did not reach the disk were taken back; '" + name() +
            L"' is as it was before them."
                            : L". The rows that did not reach the disk could not be taken back: " + kept + L".";
    CPLErrorReset();
    workspace_.raise_write_failure(E_FAIL, failure);
}

void TableCore::delete_field(IField* field)
{
    if (!field)
        raise(E_POINTER, L"A null field cannot be deleted from '" + name() + L"'.");
    const long index = fields_->FindField(field->Name());
    if (index < 0)
        raise(E_INVALIDARG, L"The table '" + name() + L"' has no field '" + field->Name() + L"'.");
    const FieldBinding& b = binding(index);
    if (b.kind != FieldBinding::Kind::Attribute || b.maintained_area || b.maintained_length)
        raise(E_INVALIDARG, L"The field '" + field->Name() + L"' of '" + name() + L"' cannot be deleted.");
    workspace_.open_for_update();
    // The driver rebuilds the table with the triggers it finds.
    workspace_.complete_spatial_indexes();
    workspace_.prepare_write(*this);
    claim_layer(nullptr);
    check_room_for_edit();
    GdalErrorScope quiet;
    if (layer().DeleteField(b.ogr_index) != OGRERR_NONE)
        raise_gdal(E_FAIL, L"Cannot delete the field '" + field->Name() + L"' of '" + name() + L"'");
    workspace_.note_schema_changed();
    note_write();
    build_schema();
}

void TableCore::reload_after_rollback()
{
    if (attribute_update_)
        attribute_update_->drop();
    if (!layer_)
        return;
    GdalErrorScope quiet;
    layer_->ResetReading();
    // A field added inside the edit went with it (a file geodatabase's
    // driver reads its tables again).
    const auto attributes = std::count_if(bindings_.begin(), bindings_.end(), [](const FieldBinding& b) {
        return b.kind == FieldBinding::Kind::Attribute;
    });
    if (attributes != layer_->GetLayerDefn()->GetFieldCount())
        build_schema();
}

void TableCore::switch_layer(OGRLayer& layer)
{
    write_held_rows();
    detach_stream();
    attribute_update_.reset();
    attribute_update_opened_ = false;
    writable_ = -1;
    layer_ = &layer;
    // Other files: their records are as they are there.
    deleted_ids_.clear();
    marked_deleted_.reset();
    ++files_read_;
    take_stamp();
    hold_record_files();
    GdalErrorScope quiet;
    layer_->ResetReading();
    // Files another program wrote anew may hold other columns: the fields
    // bound to the old ones would read past the new layer's.
    if (layout_of(*layer.GetLayerDefn()) != built_from_)
        build_schema();
}

void TableCore::rows_taken_back(std::set<GIntBig> deleted, GIntBig first, GIntBig end)
{
    for (GIntBig fid = first; fid < end; ++fid)
        deleted.insert(fid);
    deleted_ids_ = std::move(deleted);
}

void TableCore::switch_to_copy(OGRLayer& copy)
{
    // The copy holds the same records, the deleted ones too.
    std::set<GIntBig> deleted = std::move(deleted_ids_);
    switch_layer(copy);
    deleted_ids_ = std::move(deleted);
}

void TableCore::mark_deleted()
{
    detach_stream();
    attribute_update_.reset();
    layer_ = nullptr;
    // The files went: nothing here holds them open any longer.
    large_records_.reset();
}

}  // namespace gdb

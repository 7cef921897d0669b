#pragma once
// The state behind one open table or feature class: its OGR layer, the
// mapping of platform field indexes onto OGR's, and who is reading the
// layer. The COM table object owns it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <ogr_feature.h>
#include <ogrsf_frmts.h>

#include "platform/geodatabase/class_reference.h"
#include "platform/geodatabase/filegdb/coordinate_grid.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/index/shapefile_box_search.h"
#include "platform/geodatabase/layer_reader.h"
#include "platform/geodatabase/open_table.h"
#include "platform/geodatabase/filegdb/file_gdb_shape_bound.h"
#include "platform/geodatabase/geopackage/gpkg_shape_reader.h"
#include "platform/geodatabase/read_filter.h"
#include "platform/geodatabase/safety/shapefile_sync.h"
#include "platform/geodatabase/shapefile/shapefile_record_reader.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace_core.h"

namespace gdb {

class AttributeUpdate;

// Where a platform field lives in an OGR feature.
struct FieldBinding {
    enum class Kind { Oid, Shape, Attribute };
    Kind kind = Kind::Attribute;
    int ogr_index = -1;
    esriFieldType type = esriFieldTypeInteger;
    bool nullable = true;
    bool editable = true;
    bool maintained_length = false;
    bool maintained_area = false;
    OGRFieldType ogr_type = OFTMaxType;  // of attributes
};

class TableCore final : public OpenTable {
public:
    TableCore(WorkspaceCore& workspace, OGRLayer& layer);
    ~TableCore();
    TableCore(const TableCore&) = delete;
    TableCore& operator=(const TableCore&) = delete;

    WorkspaceCore& workspace() const { return workspace_; }
    OGRLayer& layer() const override
    {
        if (!layer_)
            raise_deleted();
        return *layer_;
    }
    const std::string& layer_name() const override { return layer_name_; }
    std::wstring name() const;
    bool is_spatial() const override { return shape_index_ >= 0; }
    bool deleted() const override { return layer_ == nullptr; }

    // The COM object that owns this core.
    IUnknown* object() const override { return object_; }
    void set_object(IUnknown* object) { object_ = object; }

    // Schema.
    IFieldsPtr fields() const { return fields_; }
    const FieldBinding& binding(long index) const
    {
        if (index < 0 || index >= field_count())
            raise_no_field(index);
        return bindings_[static_cast<std::size_t>(index)];
    }
    long field_count() const { return static_cast<long>(bindings_.size()); }
    long oid_index() const { return oid_index_; }
    long shape_index() const { return shape_index_; }
    std::wstring oid_field_name() const;
    std::wstring shape_field_name() const;
    esriGeometryType shape_type() const { return shape_type_; }
    bool has_z() const { return has_z_; }
    bool has_m() const { return has_m_; }
    // The OGR type of the layer's shape field as the schema was read;
    // wkbNone without one.
    OGRwkbGeometryType layer_shape_type() const { return layer_shape_type_; }
    long length_field_index() const { return length_index_; }
    long area_field_index() const { return area_index_; }
    const ISpatialReferencePtr& spatial_reference() const { return reference_.get(); }
    ClassReference& class_reference() { return reference_; }
    OGRFeatureDefn& definition() const { return *layer().GetLayerDefn(); }
    // The grid a file geodatabase class stores coordinates on; none for
    // other formats.
    const std::optional<CoordinateGrid>& coordinate_grid() const;
    void add_field(IField* field);
    void delete_field(IField* field);

    // Values.
    VARIANT value(const OGRFeature& feature, long index) const;
    void put_value(OGRFeature& feature, long index, const VARIANT& value) const;
    // Texts put into the shapefile's fields that were longer than their
    // field holds, and were cut to fit.
    long texts_cut() const { return texts_cut_; }

    // Reading. A stream owns the layer's read position; anyone else who
    // needs the layer first takes it away (the stream then keeps the ids
    // still to come).
    void claim_layer(LayerReader* reader);
    void release_layer(LayerReader* reader);
    void detach_stream() override;
    // The layer skips these columns while the reader reads it (sub_fields.h);
    // anyone else who uses the layer first makes it whole again.
    void skip_columns(LayerReader* reader, const std::vector<std::string>& columns);
    std::unique_ptr<OGRFeature> read(GIntBig fid);
    // A shapefile's records too large for the driver to take in one call,
    // which no cancel ends: the stream and read() take these rows without
    // their shapes from the driver and read the shapes in blocks, asking
    // the run's cancel between them. None for other formats, or once this
    // table has written to its files. Read from the .shp and .shx held open
    // since the layer was bound, so that a row's shape comes from the files
    // its other values come from, whatever another program renamed over
    // them since.
    std::vector<ShapefileRecordSpan> large_shapefile_records() const;
    // The shape of a large record, set on its row read without one.
    void read_large_shape(OGRFeature& feature, const ShapefileRecordSpan& record) const;
    // A GeoPackage class holding a shape too large for the driver to take
    // in one call: a reader of its shapes through a read-only connection of
    // our own. A stream then reads the rows without their shapes
    // (skip_shape) and every shape through it, asking the run's cancel
    // between blocks. Null for other formats, for classes without such a
    // shape, or once this table has written rows.
    std::unique_ptr<GpkgShapeReader> large_geopackage_shapes() const;
    // The layer reads its rows without their shapes (and the columns it
    // skipped already) while `reader`, the layer's reader, reads it.
    void skip_shape(LayerReader* reader);
    // The shape of the row, read through `shapes` and set on it; raises
    // naming the row when the shape cannot be read.
    void read_geopackage_shape(const GpkgShapeReader& shapes, OGRFeature& feature) const;
    // Raises naming the row and its record when a shapefile row's shape is
    // of another kind than the class holds (a point among polylines), which
    // no tool could take as a shape of the class.
    void check_shape_kind(const OGRFeature& feature) const;
    // Raises when the files of a shapefile did not agree when it was
    // opened (a .dbf or .shp cut short): its rows cannot all be read.
    void check_readable() const;
    // Before a read: when another program changed this table's files since
    // they were read (or, once this table wrote to them, put other files in
    // their place or took them away), the workspace reads them again (its
    // layer then moves).
    void notice_disk_changes();
    // How many times the rows were bound to files opened anew.
    unsigned long files_read() const { return files_read_; }
    // Rows of a file geodatabase class stored outside a transaction since
    // its last sync are synced and checked before a search reads the class.
    void save_before_search();
    // Shapefile records deleted through this table or marked deleted in
    // its .dbf by another program, which the driver counts until the file
    // is packed.
    bool has_deleted_records() const;
    // The ids of a shapefile's records whose boxes may meet the extent,
    // read from its files (sorted); none for other formats, or once this
    // table has written to its files, or when the files cannot tell.
    std::optional<std::vector<GIntBig>> shapefile_ids_meeting(const OGREnvelope& extent) const;
    // File geodatabase classes of lines or polygons: the extent widened by
    // the largest shape's size (file_gdb_shape_size_bound), which holds
    // every shape whose box meets the extent. None for other classes and
    // formats, when the files cannot tell, or where the widened extent
    // holds the whole class (reading every row costs less). Clears the
    // layer's filters (the caller sets its own).
    std::optional<OGREnvelope> file_gdb_widened_extent(const OGREnvelope& extent);
    // The ids of the rows of a file geodatabase class of lines or polygons
    // whose boxes may meet the extent, from the pages of its .spx for that
    // extent; none when the files cannot tell or when nearly every row may.
    std::optional<std::vector<GIntBig>> file_gdb_ids_meeting(const OGREnvelope& extent);
    std::unique_ptr<OGRFeature> new_feature() const;

    // Writing. Maintained length and area are computed from the shape.
    // shape_known_finite: the caller has seen every coordinate of the
    // feature's shape to be finite, so the check is not made again.
    GIntBig insert(OGRFeature& feature, bool shape_known_finite = false);
    void update(OGRFeature& feature);
    // A stored row whose shape did not change: writes only these OGR fields
    // (and the maintained ones) where the format allows it. GeoPackage rows
    // are held back and written many at a time, before anything else
    // reads or writes the table and before its transaction ends.
    void update_attributes(OGRFeature& feature, const std::vector<int>& ogr_fields);
    // Writes the rows held back; raises when they could not all be written.
    void write_held_rows() override;
    bool holds_row(GIntBig fid) const;
    void remove(GIntBig fid);
    // Shapefiles: writes what the driver holds back and raises when the
    // files do not agree with what was written (a full disk). File
    // geodatabases outside a transaction: writes the class's header.
    void verify_written();

    // After a rollback the layer's definition may have gone back.
    void reload_after_rollback() override;
    // Reads and writes another layer of the same definition from now on:
    // an edit session's copy of the files, or the files saved from it.
    void switch_layer(OGRLayer& layer) override;
    // The ids of the records deleted through this table since its layer was
    // last set.
    const std::set<GIntBig>& deleted_ids() const { return deleted_ids_; }
    // The files were put back as they were before the rows from `first` to
    // `end` were added, and read anew: those rows are no longer stored, and
    // the ones in `deleted` stay deleted.
    void rows_taken_back(std::set<GIntBig> deleted, GIntBig first, GIntBig end);
    // Reads and writes an edit session's copy of the same files from now on.
    void switch_to_copy(OGRLayer& copy) override;
    // The dataset deleted the layer; further use fails.
    void mark_deleted() override;
    void rename(const std::string& layer_name) override;

    // A shape of at least this many vertices is written by one call of GDAL
    // long enough for a cancel to abandon it where it may (see
    // safety/abandonable_write.h).
    static constexpr std::size_t abandonable_write_vertices = 1 << 20;
    // The files an abandoned write of the feature deletes; nullopt when it
    // is not abandoned.
    std::optional<std::vector<std::filesystem::path>> abandonable_write_files(const OGRFeature& feature) const;

private:
    // The layer's own write, abandonable where a kill there leaves what a
    // cancel would.
    OGRErr write_feature(OGRFeature& feature);
    // The .shp and .shx (and .qix) of a shapefile table that has not
    // written to them; none otherwise.
    std::optional<ShapefilePaths> unwritten_shapefile_files() const;
    std::optional<ShapefileRecordSpan> large_shapefile_record(GIntBig fid) const;
    // The large records kept for the files as they are now; null where
    // large_shapefile_records() gives none.
    const std::vector<ShapefileRecordSpan>* current_large_records() const;
    // The width and height no shape of a file geodatabase feature class
    // exceeds, read from its .spx; none for other formats, once this table
    // has written rows, or when the files cannot tell. Clears the layer's
    // filters.
    std::optional<double> file_gdb_shape_size_bound();
    void write_file_gdb_header();
    [[noreturn]] void raise_deleted() const;
    [[noreturn]] void raise_no_field(long index) const;
    void build_schema();
    void fill_maintained(OGRFeature& feature) const;
    void check_writable() const;
    // File geodatabases in a transaction: room for the copy the driver
    // makes of the class before the transaction first changes it.
    void check_room_for_edit();
    // Rows of the class changed: the files may differ from what the driver reads.
    void note_rows_written();
    void check_finite(const OGRFeature& feature) const;
    void read_all_columns();

    WorkspaceCore& workspace_;
    OGRLayer* layer_;
    // Read once, when the first shape is written.
    mutable std::optional<std::optional<CoordinateGrid>> grid_;
    std::string layer_name_;
    IUnknown* object_ = nullptr;
    LayerReader* reader_ = nullptr;
    LayerReader* skipping_for_ = nullptr;  // the reader the layer skips columns for

    IFieldsPtr fields_;
    std::vector<FieldBinding> bindings_;
    // The layer's columns and shape type the schema was built from.
    std::string built_from_;
    long oid_index_ = -1;
    long shape_index_ = -1;
    long length_index_ = -1;
    long area_index_ = -1;
    OGRwkbGeometryType layer_shape_type_ = wkbNone;
    esriGeometryType shape_type_ = esriGeometryNull;
    bool has_z_ = false;
    bool has_m_ = false;
    ClassReference reference_;
    std::string reference_wkt_;  // the stored system reference_ was made from
    mutable int writable_ = -1;  // unknown until first asked
    unsigned room_checked_in_transaction_ = 0;
    std::wstring file_problem_;
    // The table's own files as last read.
    DiskStamp stamp_;
    unsigned long files_read_ = 0;
    void take_stamp();
    // Rows or fields were written through this table.
    bool wrote_files_ = false;
    void note_write();
    mutable long texts_cut_ = 0;
    std::unique_ptr<AttributeUpdate> attribute_update_;
    bool attribute_update_opened_ = false;
    bool deleted_records_ = false;  // shapefile records deleted through this table
    // Whether the .dbf the layer was bound to holds records marked deleted;
    // looked at when first asked.
    mutable std::optional<bool> marked_deleted_;
    // Their ids, since the table's layer was last set: such a record is not stored again.
    std::set<GIntBig> deleted_ids_;
    bool wrote_rows_ = false;  // the files may differ from what the driver reads
    ShapefileWriteback writeback_;
    // The last shape size bound read, and the size and time of the .spx it
    // was read from; with the .gdbtable and its shape field as the last
    // look at the bound found them, for the search through the .spx that
    // follows it.
    struct ShapeSizeBound {
        std::uintmax_t spx_size = 0;
        std::filesystem::file_time_type spx_time;
        std::optional<double> bound;
        std::filesystem::path table_file;
        FileGdbShapeField shape_field;
    };
    std::optional<ShapeSizeBound> shape_size_bound_;
    std::vector<int> update_fields_;  // reused by each attribute update
    // The .shp and .shx of a shapefile large enough to hold a large record,
    // opened when the layer was bound, and the large records found in them.
    struct LargeRecords {
        OpenedFile shp, shx;
        std::optional<std::vector<ShapefileRecordSpan>> records;  // read when first asked
    };
    mutable std::optional<LargeRecords> large_records_;
    // Whether the GeoPackage class holds a large shape; asked when first needed.
    mutable std::optional<bool> geopackage_large_shape_;
    void hold_record_files();
    unsigned inserting_in_transaction_ = 0;  // the workspace's serial when this table last began inserting
};

}  // namespace gdb

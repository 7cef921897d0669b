// A GeoPackage class's shapes too large for the driver to take in one call.
#include <cpl_string.h>
#include <sqlite3.h>

#include <filesystem>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/large_shape_bytes.h"
#include "platform/geodatabase/safety/geopackage_busy_wait.h"
#include "platform/geodatabase/table_core.h"
#include "platform/geodatabase/utf8.h"
#include "platform/geometry/geometry_cancel.h"

namespace gdb {

// Returns a reader only when the layer holds a value over the size limit, and null when the driver
// can read the shapes itself. The answer is remembered in geopackage_large_shape_, which has three
// states: unset, false and true. False returns at once on later calls; true skips the search but
// still opens a new reader.
std::unique_ptr<GpkgShapeReader> TableCore::large_geopackage_shapes() const
{
    // Rows written may sit in the driver's transaction, unseen by another
    // connection.
    if (workspace_.kind() != WorkspaceKind::GeoPackage || wrote_rows_ || !is_spatial() ||
        definition().IsGeometryIgnored() || geopackage_large_shape_ == false)
        return nullptr;
    sqlite3* db = workspace_.sqlite_connection();
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    // A failed size query sets `error`, which is tested last because the call must have run first.
    std::error_code error;
    // No shape can be larger than the file.
    if (!file || !*file || std::filesystem::file_size(file, error) <= large_shape_bytes || error) {
        geopackage_large_shape_ = false;
        return nullptr;
    }
    OGRLayer& ogr = layer();
    std::unique_ptr<GpkgShapeReader> shapes =
        GpkgShapeReader::open(db, ogr.GetName(), ogr.GetGeometryColumn(), geopackage_busy_wait());
    // The answer stays unset here, so a later call tries again.
    if (!shapes)
        return nullptr;
    if (!geopackage_large_shape_)
        geopackage_large_shape_ = shapes->holds_value_longer_than(large_shape_bytes);
    return *geopackage_large_shape_ ? std::move(shapes) : nullptr;
}

// SetIgnoredFields replaces the whole list, so the fields already ignored are named again beside
// the geometry; otherwise they would be read once more. The reader is recorded only if the layer
// accepted the list.
void TableCore::skip_shape(LayerReader* reader)
{
    CPLStringList skipped;
    OGRFeatureDefn& fields = definition();
    for (int i = 0; i < fields.GetFieldCount(); ++i)
        if (fields.GetFieldDefn(i)->IsIgnored())
            skipped.AddString(fields.GetFieldDefn(i)->GetNameRef());
    skipped.AddString("OGR_GEOMETRY");
    GdalErrorScope quiet;
    if (layer().SetIgnoredFields(const_cast<const char**>(skipped.List())) == OGRERR_NONE)
        skipping_for_ = reader;
    else
        read_all_columns();
}

void TableCore::read_geopackage_shape(const GpkgShapeReader& shapes, OGRFeature& feature) const
{
    try {
        std::unique_ptr<OGRGeometry> shape = shapes.read(workspace_.sqlite_connection(), feature.GetFID(),
                                                         [] { geometry::raise_if_cancelled(L"Reading a shape"); });
        if (shape)
            shape->assignSpatialReference(definition().GetGeomFieldDefn(0)->GetSpatialRef());
        // Ownership passes to the feature. A null shape leaves the feature without a geometry.
        feature.SetGeometryDirectly(shape.release());
    } catch (const GpkgShapeError& error) {
        raise(E_FAIL,
              L"Cannot read the row " + std::to_wstring(feature.GetFID()) + L" of '" + name() + L"' in '" +
                  com::path_text(workspace_.path()) + L"': its shape " + from_utf8(error.what()) + L".");
    }
}

}  // namespace gdb

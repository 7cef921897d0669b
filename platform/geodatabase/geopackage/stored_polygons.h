#pragma once
// The polygons of a GeoPackage class read straight from their stored blobs
// into rings, and numbers written back into fields of those rows by id:
// the per-row path of tools that measure every polygon of a class in place,
// without a feature, a row or a shape object per row.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <ogr_core.h>

#include "platform/geodatabase/selection_set.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/path_data.h"

class OGRFeature;

namespace gdb {

class TableCore;

// Calls visit(id, rings) for every row of the table, or of the selection
// (a selection of this table), that holds a polygon or multi-polygon: each
// polygon's exterior ring, then its holes, as stored; none for an empty
// one. Rows without a shape are passed over. False, at the first row it
// does not read exactly as the driver would (extended blobs, Z or M, other
// shapes, coordinates that are not finite) or for a table that is not a
// GeoPackage class of two-dimensional polygons: the caller then reads
// through a cursor, and what was visited stands for nothing. check is
// called now and then and may throw to stop the reading.
bool read_stored_polygons(ITable* table, ISelectionSet* selection,
                          const std::function<void(GIntBig, std::vector<geometry::PathData>&)>& visit,
                          const std::function<void()>& check);

// Sets double fields of every row of the table that holds a polygon or
// multi-polygon to measure(rings) times each field's factor, in one
// statement over the stored rows, the blobs read as read_stored_polygons
// reads them. Rows without a shape keep their values; so do rows whose
// measure is nullopt, whose ids go to others for the caller to measure
// another way. False, with nothing written, for a table StoredValueWriter
// would not open or at a row read_stored_polygons would not read: the
// caller then reads through a cursor. check is called now and then and may
// throw to stop; nothing is written then either.
bool update_stored_polygons(ITable* table, const std::vector<long>& fields, std::span<const double> factors,
                            const std::function<std::optional<double>(std::vector<geometry::PathData>&)>& measure,
                            std::vector<GIntBig>& others, const std::function<void()>& check);

// Writes numbers into fields of stored rows of a GeoPackage class by id,
// leaving every other field and the shape as stored, inside a batch as an
// update cursor writes.
class StoredValueWriter {
public:
    // Null when the table is no GeoPackage class of this library, keeps
    // measures of its shapes in fields, or a field is not a double field.
    static std::unique_ptr<StoredValueWriter> open(ITable* table, std::vector<long> fields);
    ~StoredValueWriter();
    StoredValueWriter(const StoredValueWriter&) = delete;
    StoredValueWriter& operator=(const StoredValueWriter&) = delete;

    // One value per field given to open.
    void write(GIntBig fid, std::span<const double> values);
    // The values written reach the file, or this raises.
    void flush();

private:
    StoredValueWriter(TableCore& core, std::vector<int> ogr_fields);
    void fresh_feature();

    TableCore& core_;
    std::vector<int> ogr_fields_;
    std::unique_ptr<OGRFeature> feature_;
    bool in_batch_ = false;
};

}  // namespace gdb

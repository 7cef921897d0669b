#pragma once
// The rows a cursor walks: either streamed from the layer with its filters
// set, or fetched one by one from a list of ids. A stream that loses the
// layer to another reader collects its remaining ids and goes on from them.
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <ogr_feature.h>

#include "platform/geodatabase/geopackage/gpkg_shape_reader.h"
#include "platform/geodatabase/geopackage/query_budget.h"
#include "platform/geodatabase/layer_reader.h"
#include "platform/geodatabase/read_filter.h"
#include "platform/geodatabase/shapefile/shapefile_record_reader.h"

namespace gdb {

class TableCore;

class RowStream final : public LayerReader {
public:
    // All rows passing the filter; with keep, only those ids among them.
    RowStream(TableCore& table, ReadFilter spec, std::optional<std::unordered_set<GIntBig>> keep = std::nullopt);
    // The rows of these ids, in this order, that pass the filter's shape test
    // (the filter description must have no where clause).
    RowStream(TableCore& table, std::vector<GIntBig> ids, ReadFilter spec = {});
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    // Null at the end.
    std::unique_ptr<OGRFeature> next();
    // Called by the table when another reader takes the layer. A row that
    // cannot be read then fails next() once the rows before it were given.
    void detach() override;

private:
    bool wanted(const OGRFeature& feature) const;
    void start();
    // Switches to reading by ids when the files tell which rows may pass.
    bool narrow_to_boxes();
    // The extent the layer's own filter searches so as to keep every row
    // whose box meets the query's; none where it cannot be used.
    std::optional<OGREnvelope> widened_extent();
    bool search_holds_whole_class(OGRLayer& layer) const;
    void finish();
    // Whether a large shapefile record may still come (the layer then
    // reads rows without their shapes), and the shape of a row so read.
    bool reads_large_records() const;
    std::unique_ptr<OGRFeature> next_from_layer(OGRLayer& layer);
    void complete_shape(OGRLayer& layer, OGRFeature& feature);
    // Raises when a look for the next row failed, naming the row it read in
    // part, else the last one read whole; `budget` says first when it
    // stopped the look.
    void raise_if_failed(const QueryBudget& budget, const std::string& where, const OGRFeature* partly_read);

    TableCore& table_;
    ReadFilter spec_;
    std::optional<std::unordered_set<GIntBig>> keep_;
    bool by_ids_ = false;
    std::vector<GIntBig> ids_;
    std::size_t position_ = 0;
    bool looked_at_disk_ = false;  // for another program's changes, at the first row
    bool started_ = false;
    bool finished_ = false;
    bool narrowed_in_clause_ = false;
    QueryTime query_time_;
    std::optional<GIntBig> last_read_;
    // Why detach() could not collect every row; raised after the rows it did.
    std::optional<std::wstring> detached_failure_;
    // The shapefile's records too large for the driver (record order).
    std::vector<ShapefileRecordSpan> large_records_;
    // A GeoPackage class with shapes too large for the driver: the layer
    // reads rows without shapes, and every shape is read through this.
    std::unique_ptr<GpkgShapeReader> geopackage_shapes_;
};

}  // namespace gdb

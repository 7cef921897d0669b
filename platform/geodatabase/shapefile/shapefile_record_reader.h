#pragma once
// One shape read from a shapefile's .shp without the driver, a bounded block
// at a time with a callback between blocks: the driver takes a record whole
// in one call, which for a shape of millions of vertices lasts seconds that
// no cancel can end. Its shapes are the driver's: points, lines as line
// strings (one part) or multi line strings, polygons organised from their
// rings' orientation, multipoints, and multipatches (multipatch_assembly.h),
// with Z and M as the driver gives them: as the layer's type says, which the
// driver sets once from the file's header and its first shape.
#include <ogr_core.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/geodatabase/shapefile/opened_file.h"

class OGRGeometry;

namespace gdb {

// Where a record lies in the .shp, as its .shx entry says.
struct ShapefileRecordSpan {
    std::int64_t number = 0;  // 0 for the first record, as the driver numbers features
    std::uint64_t offset = 0;  // of the record's 8-byte header
    std::uint64_t content_bytes = 0;
};

// A record cut short, or one whose counts do not fit its length.
class ShapefileRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The records of the .shx whose content exceeds `bytes`, in record order;
// none when the index cannot be read.
std::vector<ShapefileRecordSpan> shapefile_records_larger_than(const OpenedFile& shp, const OpenedFile& shx,
                                                               std::uint64_t bytes);

// The record numbered `number` among `records` (in record order, as found
// above); null when it is none of them.
const ShapefileRecordSpan* find_record(const std::vector<ShapefileRecordSpan>& records, std::int64_t number);

// The .shx entry of one record; none when the index has no such entry.
std::optional<ShapefileRecordSpan> shapefile_record_span(const OpenedFile& shx, std::int64_t number);

// The shape of the record (null for a null shape), its Z and M set as
// `layer_type` (the driver's type of the layer; wkbUnknown leaves them as the
// record holds them). `between_blocks` runs between blocks of at most
// `block_bytes` and may throw to stop the read. Raises ShapefileRecordError
// for a record cut short or lying about its counts.
std::unique_ptr<OGRGeometry> read_shapefile_record(const OpenedFile& shp, const ShapefileRecordSpan& span,
                                                   OGRwkbGeometryType layer_type,
                                                   const std::function<void()>& between_blocks,
                                                   std::size_t block_bytes = std::size_t{1} << 20);

}  // namespace gdb

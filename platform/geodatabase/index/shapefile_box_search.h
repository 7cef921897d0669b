#pragma once
// The records of a shapefile whose boxes may meet an extent, found without
// reading their shapes: through the shapefile's .qix quadtree when it has
// one that fits the .shx, else from the box in each .shp record's header,
// read in large blocks. The driver's own index search applies its exact
// intersection test, which drops records whose box alone meets the extent.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace gdb {

struct SearchBox {
    double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

struct ShapefilePaths {
    std::filesystem::path shp, shx;
    std::filesystem::path qix;  // empty when there is none
};

// Record numbers (0 for the first record, as the driver numbers features),
// ascending, of every record whose box meets the extent (touching counts),
// and perhaps some others. None when the files cannot answer (missing,
// short, or an index for another record count), or when more than half of
// the records may meet the extent: the caller reads every record then.
std::optional<std::vector<std::int64_t>> shapefile_records_meeting(const ShapefilePaths& files,
                                                                   const SearchBox& extent);

// The same answer from each source alone.
std::optional<std::vector<std::int64_t>> qix_records_meeting(const std::filesystem::path& qix,
                                                             std::int64_t record_count, const SearchBox& extent);
std::optional<std::vector<std::int64_t>> shp_records_meeting(const std::filesystem::path& shp,
                                                             const std::filesystem::path& shx, const SearchBox& extent);

}  // namespace gdb

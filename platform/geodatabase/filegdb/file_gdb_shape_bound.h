#pragma once
// How large the shapes of a file geodatabase table can be, read from its
// spatial index without reading the rows. The .spx lists, for each row, the
// cells of a grid its shape passes through, sorted by cell in a B-tree of
// 4096-byte pages; the grid's cell sizes are in the .gdbtable's description
// of its shape field. A shape lies within the cells listed for it, so the
// cells' span bounds its box.
//
// The driver's own extent search through the .spx keeps only rows whose
// shapes meet the extent. Widened by this bound, the same search keeps every
// row whose box meets the extent, since such a shape lies wholly within the
// widened extent.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/geodatabase/index/shapefile_box_search.h"

namespace gdb {

struct FileGdbShapeField {
    double min_x = 0, min_y = 0, max_x = 0, max_y = 0;  // the table's extent
    std::vector<double> grid_sizes;                     // one to three, finest first
    std::uint32_t valid_rows = 0;
};

// The extent and grid sizes of the shape field; none when the header is
// missing, short or of a layout not known here.
std::optional<FileGdbShapeField> read_file_gdb_shape_field(const std::filesystem::path& gdbtable);

// The width and height no indexed shape of the table exceeds. None when the
// files cannot tell: no .spx, a damaged one (short, pages out of range,
// counts that disagree), a layout not known here, a row listed on two grid
// levels, or an extent too large for the grid, where rows may be left out
// of the index.
std::optional<double> file_gdb_shape_size_bound(const std::filesystem::path& gdbtable);
// The same with the shape field already read from the .gdbtable.
std::optional<double> file_gdb_shape_size_bound(const std::filesystem::path& gdbtable, const FileGdbShapeField& shape);

// The rows, in order, that the .spx lists in a cell within `bound` of the
// box on some level: with the size bound above, every row whose shape's box
// meets the box, read from the index's pages for those cells only. None when
// the files cannot tell (as above, or a grid of more than two levels).
// `shape` is the table's shape field as read_file_gdb_shape_field read it.
std::optional<std::vector<std::uint32_t>> file_gdb_rows_near(const std::filesystem::path& gdbtable,
                                                             const FileGdbShapeField& shape, const SearchBox& box,
                                                             double bound);

}  // namespace gdb

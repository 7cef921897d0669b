#include "platform/geodatabase/filegdb/file_gdb_shape_bound.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <limits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <system_error>

#include "platform/geodatabase/byte_order.h"
#include "platform/win/file_descriptor.h"
#include "platform/win/file_operations.h"

namespace gdb {
namespace {

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileClose>;

bool read_at(std::FILE* file, std::uint64_t at, unsigned char* bytes, std::size_t size)
{
    return std::fseek(file, static_cast<long>(at), SEEK_SET) == 0 && std::fread(bytes, 1, size, file) == size;
}

// Reads the bytes of a description front to back, never past its end.
class ByteCursor {
public:
    explicit ByteCursor(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}

    bool skip(std::size_t count)
    {
        if (count > bytes_.size() - at_)
            return false;
        at_ += count;
        return true;
    }
    bool byte(unsigned char& value)
    {
        if (at_ >= bytes_.size())
            return false;
        value = bytes_[at_++];
        return true;
    }
    bool u16(std::uint32_t& value)
    {
        if (bytes_.size() - at_ < 2)
            return false;
        value = read_u16(bytes_.data() + at_, true);
        at_ += 2;
        return true;
    }
    bool u32(std::uint32_t& value)
    {
        if (bytes_.size() - at_ < 4)
            return false;
        value = read_u32(bytes_.data() + at_, true);
        at_ += 4;
        return true;
    }
    bool number(double& value)
    {
        if (bytes_.size() - at_ < 8)
            return false;
        value = read_double(bytes_.data() + at_, true);
        at_ += 8;
        return true;
    }
    // Seven bits a byte, lowest first.
    bool var_uint(std::uint32_t& value)
    {
        value = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            unsigned char b = 0;
            if (!byte(b))
                return false;
            value |= std::uint32_t(b & 0x7f) << shift;
            if (!(b & 0x80))
                return true;
        }
        return false;
    }

private:
    const std::vector<unsigned char>& bytes_;
    std::size_t at_ = 0;
};

// Field types of the table description.
enum : unsigned char {
    kString = 4,
    kObjectId = 6,
    kGeometry = 7,
    kBinary = 8,
    kRaster = 9,
    kGuid = 10,
    kGlobalId = 11,
    kXml = 12,
};

// Steps over the description of a field that is not the shape field.
bool skip_field(ByteCursor& in, unsigned char type)
{
    switch (type) {
    case kString: {
        std::uint32_t width = 0, default_length = 0;
        unsigned char flags = 0;
        if (!in.u32(width) || !in.byte(flags) || !in.var_uint(default_length))
            return false;
        return !(flags & 4) || in.skip(default_length);
    }
    case kObjectId:
    case kBinary:
    case kGuid:
    case kGlobalId:
    case kXml:
        return in.skip(2);
    case kRaster:
        return false;  // not met in feature classes; its layout differs
    default: {
        if (type > kXml)
            return false;
        unsigned char width = 0, flags = 0, default_length = 0;
        if (!in.byte(width) || !in.byte(flags) || !in.byte(default_length))
            return false;
        return !(flags & 4) || in.skip(default_length);
    }
    }
}

bool read_shape_field(ByteCursor& in, bool table_has_z, bool table_has_m, FileGdbShapeField& shape)
{
    std::uint32_t wkt_bytes = 0;
    unsigned char geometry_flags = 0;
    if (!in.skip(2) || !in.u16(wkt_bytes) || !in.skip(wkt_bytes) || !in.byte(geometry_flags))
        return false;
    const bool has_m = geometry_flags & 2, has_z = geometry_flags & 4;
    // Origins and scales, then tolerances.
    const std::size_t numbers = 3 + (has_m ? 2 : 0) + (has_z ? 2 : 0) + 1 + (has_m ? 1 : 0) + (has_z ? 1 : 0);
    if (!in.skip(8 * numbers) || !in.number(shape.min_x) || !in.number(shape.min_y) || !in.number(shape.max_x) ||
        !in.number(shape.max_y))
        return false;
    if ((table_has_z && !in.skip(16)) || (table_has_m && !in.skip(16)))
        return false;
    std::uint32_t grid_count = 0;
    if (!in.skip(1) || !in.u32(grid_count) || grid_count < 1 || grid_count > 3)
        return false;
    for (std::uint32_t i = 0; i < grid_count; ++i) {
        double size = 0;
        if (!in.number(size) || !(size > 0) || !std::isfinite(size))
            return false;
        shape.grid_sizes.push_back(size);
    }
    return true;
}

constexpr std::size_t kPageSize = 4096;
constexpr std::size_t kTrailerSize = 22;
constexpr std::uint32_t kEntriesPerPage = (kPageSize - 12) / (4 + 8);
constexpr std::size_t kFirstValue = 12 + 4 * kEntriesPerPage;

using SpxPage = std::array<unsigned char, kPageSize>;

// The .spx, its pages read by number as they are needed: the walk over all
// of it and a search reading a few pages both read only what they use. Read,
// not mapped: another program may shorten or rewrite the file meanwhile, and
// a mapped page past its new end would end this process.
class SpxFile {
public:
    explicit SpxFile(const std::filesystem::path& gdbtable) : fd_(open_spx(gdbtable))
    {
        struct stat status {};
        if (fd_.get() < 0 || ::fstat(fd_.get(), &status) != 0 ||
            status.st_size < static_cast<off_t>(kPageSize + kTrailerSize) ||
            (static_cast<std::uint64_t>(status.st_size) - kTrailerSize) % kPageSize != 0)
            return;
        const auto size = static_cast<std::uint64_t>(status.st_size);
        unsigned char trailer[kTrailerSize];
        if (!win::read_exactly_at(fd_.get(), trailer, sizeof trailer, size - kTrailerSize))
            return;
        page_count_ = static_cast<std::uint32_t>((size - kTrailerSize) / kPageSize);
        value_count_ = read_u32(trailer + 10, true);
        const std::uint32_t depth = read_u32(trailer + 6, true);
        if (trailer[0] == 8 && read_u32(trailer + 2, true) == 1 && depth >= 1 && depth <= 4)
            depth_ = depth;
    }

    // Open, with a trailer of the layout read here.
    bool readable() const { return depth_ > 0; }
    std::uint32_t depth() const { return depth_; }
    std::uint32_t value_count() const { return value_count_; }
    std::uint32_t page_count() const { return page_count_; }
    // Reads page `number` (from 1) with its entry count; false when out of
    // range, no longer in the file or holding more entries than a page can.
    bool page(std::uint32_t number, SpxPage& bytes, std::uint32_t& count) const
    {
        if (number < 1 || number > page_count_ ||
            !win::read_exactly_at(fd_.get(), bytes.data(), kPageSize, std::uint64_t{number - 1} * kPageSize))
            return false;
        count = read_u32(bytes.data() + 4, true);
        return count <= kEntriesPerPage;
    }

private:
    static int open_spx(const std::filesystem::path& gdbtable)
    {
        std::filesystem::path spx = gdbtable;
        spx.replace_extension(".spx");
        return ::open(spx.c_str(), O_RDONLY | O_CLOEXEC);
    }

    win::file_descriptor fd_;
    std::uint32_t depth_ = 0, value_count_ = 0, page_count_ = 0;
};

// The cells listed for each row: the grid level and the cells' span.
struct CellSpan {
    std::uint32_t min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    unsigned char level = 0xff;  // none listed
};

class RowCells {
public:
    explicit RowCells(std::size_t most_rows) : most_rows_(most_rows) {}

    bool add(std::uint32_t row, std::uint64_t cell)
    {
        if (row >= rows_.size() && !grow(row))
            return false;
        const auto grid = static_cast<unsigned char>(cell >> 62);
        const auto x = static_cast<std::uint32_t>((cell >> 31) & 0x7fffffff);
        const auto y = static_cast<std::uint32_t>(cell & 0x7fffffff);
        CellSpan& span = rows_[row];
        if (span.level == grid) {
            span.min_x = std::min(span.min_x, x);
            span.max_x = std::max(span.max_x, x);
            span.min_y = std::min(span.min_y, y);
            span.max_y = std::max(span.max_y, y);
            return true;
        }
        if (span.level != 0xff)
            return false;
        span = CellSpan{x, x, y, y, grid};
        return true;
    }

    const std::vector<CellSpan>& rows() const { return rows_; }

private:
    bool grow(std::uint32_t row)
    {
        if (row >= most_rows_)
            return false;
        try {
            rows_.resize(std::min(most_rows_, std::max<std::size_t>(row + 1, 2 * rows_.size())));
        } catch (const std::bad_alloc&) {
            return false;  // the rows are read instead
        }
        return true;
    }

    std::vector<CellSpan> rows_;
    std::size_t most_rows_;
};

// The B-tree from its root: inner pages hold the numbers of the pages below
// (neighbours share the page between them) and, as signed numbers, the
// largest key below each but the last; equal keys may run on into the next
// page. The pages at the bottom hold row numbers and cells.
class SpxTree {
public:
    explicit SpxTree(const SpxFile& file) : file_(file), seen_(file.page_count() + 1u, false) {}

    // Hands leaf(bytes, count) each page at the bottom that may hold keys
    // from lo to hi, once; false when a page is damaged or leaf says so.
    template <class Leaf>
    bool visit(std::int64_t lo, std::int64_t hi, Leaf&& leaf)
    {
        std::fill(seen_.begin(), seen_.end(), false);
        return page(1, 0, lo, hi, leaf);
    }

private:
    std::int64_t key(const unsigned char* bytes, std::uint32_t i) const
    {
        return static_cast<std::int64_t>(read_u64(bytes + kFirstValue + 8 * i, true));
    }

    template <class Leaf>
    bool page(std::uint32_t number, std::uint32_t level, std::int64_t lo, std::int64_t hi, Leaf& leaf)
    {
        if (number < 1 || number > file_.page_count())
            return false;
        if (seen_[number])
            return true;
        seen_[number] = true;
        std::uint32_t count = 0;
        SpxPage page_bytes;
        if (!file_.page(number, page_bytes, count))
            return false;
        const unsigned char* bytes = page_bytes.data();
        if (level + 1 == file_.depth())
            return leaf(bytes, count);
        if (count == 0)
            return false;
        for (std::uint32_t i = 0; i <= count; ++i) {
            const std::uint32_t below = read_u32(bytes + 8 + 4 * i, true);
            // A root over a single page names none beside it.
            if (below == 0 && i == count && count == 1)
                continue;
            if ((i < count && key(bytes, i) < lo) || (i > 0 && key(bytes, i - 1) > hi))
                continue;
            if (below < 2 || !page(below, level + 1, lo, hi, leaf))
                return false;
        }
        return true;
    }

    const SpxFile& file_;
    std::vector<bool> seen_;
};

// Whether every coordinate of the extent has a cell on each level: rows
// with coordinates beyond are left out of the index.
bool extent_fits_grid(const FileGdbShapeField& shape)
{
    if (!(shape.min_x <= shape.max_x) || !(shape.min_y <= shape.max_y))
        return false;
    const double limit = 1 << 30;
    for (const double size : shape.grid_sizes) {
        const double shift = (1 << 29) / (size / shape.grid_sizes.front());
        for (const double value : {shape.min_x, shape.max_x, shape.min_y, shape.max_y})
            if (!(std::fabs(value / size + shift) < limit))
                return false;
    }
    return true;
}

}  // namespace

std::optional<FileGdbShapeField> read_file_gdb_shape_field(const std::filesystem::path& gdbtable)
{
    File file(std::fopen(gdbtable.c_str(), "rb"));
    unsigned char header[40];
    if (!file || !read_at(file.get(), 0, header, sizeof header) || read_u32(header, true) != 3)
        return std::nullopt;
    FileGdbShapeField shape;
    shape.valid_rows = read_u32(header + 4, true);
    const std::uint64_t fields_at = read_u32(header + 32, true) | std::uint64_t{read_u32(header + 36, true)} << 32;
    unsigned char fields_header[14];
    if (!read_at(file.get(), fields_at, fields_header, sizeof fields_header))
        return std::nullopt;
    const std::uint32_t length = read_u32(fields_header, true);
    // Version 4 is the layout read here.
    if (read_u32(fields_header + 4, true) != 4 || length < 10 || length > (10u << 20))
        return std::nullopt;
    const bool has_m = fields_header[11] & (1 << 6), has_z = fields_header[11] & (1 << 7);
    const std::uint32_t field_count = fields_header[12] | fields_header[13] << 8;
    std::vector<unsigned char> bytes(length - 10);
    if (!read_at(file.get(), fields_at + 14, bytes.data(), bytes.size()))
        return std::nullopt;
    ByteCursor in(bytes);
    for (std::uint32_t i = 0; i < field_count; ++i) {
        unsigned char name_chars = 0, alias_chars = 0, type = 0;
        if (!in.byte(name_chars) || !in.skip(2u * name_chars) || !in.byte(alias_chars) ||
            !in.skip(2u * alias_chars) || !in.byte(type))
            return std::nullopt;
        if (type == kGeometry) {
            if (!read_shape_field(in, has_z, has_m, shape))
                return std::nullopt;
            return shape;
        }
        if (!skip_field(in, type))
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> file_gdb_shape_size_bound(const std::filesystem::path& gdbtable)
{
    const std::optional<FileGdbShapeField> shape = read_file_gdb_shape_field(gdbtable);
    if (!shape)
        return std::nullopt;
    return file_gdb_shape_size_bound(gdbtable, *shape);
}

std::optional<double> file_gdb_shape_size_bound(const std::filesystem::path& gdbtable, const FileGdbShapeField& shape)
{
    if (!extent_fits_grid(shape))
        return std::nullopt;
    const SpxFile file(gdbtable);
    if (!file.readable())
        return std::nullopt;
    // Rows deleted leave gaps in the numbering; far beyond that, the file
    // is not what it claims. A damaged header may claim any count: the
    // .spx lists each row at least once, which its pages bound.
    const std::size_t listed_rows =
        std::min<std::size_t>(shape.valid_rows, std::size_t{file.page_count()} * kEntriesPerPage);
    RowCells rows(listed_rows * 2 + 4097);
    std::uint64_t entries = 0;
    const bool walked = SpxTree(file).visit(std::numeric_limits<std::int64_t>::min(),
                                            std::numeric_limits<std::int64_t>::max(),
                                            [&rows, &entries](const unsigned char* bytes, std::uint32_t count) {
                                                for (std::uint32_t i = 0; i < count; ++i) {
                                                    const std::uint32_t row = read_u32(bytes + 12 + 4 * i, true);
                                                    if (row < 1 || !rows.add(row, read_u64(bytes + kFirstValue + 8 * i, true)))
                                                        return false;
                                                }
                                                entries += count;
                                                return true;
                                            });
    // A single page may leave the trailer's count at zero.
    if (!walked || (entries != file.value_count() && !(file.depth() == 1 && file.value_count() == 0)))
        return std::nullopt;
    double bound = 0;
    for (const CellSpan& cells : rows.rows()) {
        const unsigned char level = cells.level;
        if (level == 0xff)
            continue;
        if (level >= shape.grid_sizes.size())
            return std::nullopt;
        const std::uint32_t span = std::max(cells.max_x - cells.min_x, cells.max_y - cells.min_y);
        // A vertex may lie on the far edge of the last cell listed; one cell
        // more covers that and any rounding in placing it.
        bound = std::max(bound, (span + 2.0) * shape.grid_sizes[level]);
    }
    return bound;
}

std::optional<std::vector<std::uint32_t>> file_gdb_rows_near(const std::filesystem::path& gdbtable,
                                                             const FileGdbShapeField& shape, const SearchBox& box,
                                                             double bound)
{
    // Keys of the third level and beyond are negative numbers, whose order
    // is not taken on trust here.
    if (!extent_fits_grid(shape) || shape.grid_sizes.size() > 2 || !(bound >= 0))
        return std::nullopt;
    const SpxFile file(gdbtable);
    if (!file.readable())
        return std::nullopt;
    // The cells listed in the window searched, each with its row: a row
    // whose box meets the box has all its cells within the window, and
    // those cells' span holds its shape.
    struct Listed {
        std::uint32_t row;
        std::uint32_t level, x, y;
    };
    std::vector<Listed> listed;
    struct Cells {
        std::uint64_t x0, x1, y0, y1;  // the box's own cells, one more each way
    };
    std::vector<Cells> box_cells;
    SpxTree tree(file);
    const double first = shape.grid_sizes.front();
    const double top = double(0x7fffffff);
    for (std::uint32_t level = 0; level < shape.grid_sizes.size(); ++level) {
        const double ratio = shape.grid_sizes[level] / first;
        // The cell of a coordinate on this level, one more each way for
        // rounding, kept within the key's bits.
        const auto cell = [&](double value, double step) {
            const double scaled = std::floor((value / first + (1 << 29)) / ratio) + step;
            return static_cast<std::uint64_t>(std::clamp(scaled, 0.0, top));
        };
        box_cells.push_back({cell(box.min_x, -1), cell(box.max_x, 1), cell(box.min_y, -1), cell(box.max_y, 1)});
        const std::uint64_t x0 = cell(box.min_x - bound, -1), x1 = cell(box.max_x + bound, 1);
        const std::uint64_t y0 = cell(box.min_y - bound, -1), y1 = cell(box.max_y + bound, 1);
        // A search that wide reads every row instead.
        if (x1 - x0 > (1u << 16))
            return std::nullopt;
        const std::uint64_t grid = std::uint64_t{level} << 62;
        for (std::uint64_t x = x0; x <= x1; ++x) {
            const auto lo = static_cast<std::int64_t>(grid | x << 31 | y0);
            const auto hi = static_cast<std::int64_t>(grid | x << 31 | y1);
            const bool read =
                tree.visit(lo, hi, [&listed, lo, hi, level](const unsigned char* bytes, std::uint32_t count) {
                    for (std::uint32_t i = 0; i < count; ++i) {
                        const std::uint64_t key = read_u64(bytes + kFirstValue + 8 * i, true);
                        if (static_cast<std::int64_t>(key) < lo || static_cast<std::int64_t>(key) > hi)
                            continue;
                        const std::uint32_t row = read_u32(bytes + 12 + 4 * i, true);
                        if (row < 1)
                            return false;
                        listed.push_back({row, level, static_cast<std::uint32_t>((key >> 31) & 0x7fffffff),
                                          static_cast<std::uint32_t>(key & 0x7fffffff)});
                    }
                    return true;
                });
            if (!read)
                return std::nullopt;
        }
    }
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        return a.row != b.row ? a.row < b.row : a.level < b.level;
    });
    // Each row's cells on a level, spanned, against the box's cells there.
    std::vector<std::uint32_t> rows;
    for (std::size_t i = 0; i < listed.size();) {
        const Listed& start = listed[i];
        std::uint32_t min_x = start.x, max_x = start.x, min_y = start.y, max_y = start.y;
        for (++i; i < listed.size() && listed[i].row == start.row && listed[i].level == start.level; ++i) {
            min_x = std::min(min_x, listed[i].x);
            max_x = std::max(max_x, listed[i].x);
            min_y = std::min(min_y, listed[i].y);
            max_y = std::max(max_y, listed[i].y);
        }
        const Cells& cells = box_cells[start.level];
        const bool meets = min_x <= cells.x1 && max_x >= cells.x0 && min_y <= cells.y1 && max_y >= cells.y0;
        if (meets && (rows.empty() || rows.back() != start.row))
            rows.push_back(start.row);
    }
    return rows;
}

}  // namespace gdb

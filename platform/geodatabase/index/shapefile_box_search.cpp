/*
 * Answers which shapefile records may meet an extent by testing boxes alone.
 * shapefile_records_meeting first tries the quadtree when its file is not older than the .shp, and
 * scans the .shp records through the .shx offsets when the quadtree gives no answer. Both routes
 * share the meets test and return ascending record numbers. An empty optional is the lack of an
 * answer, while an empty vector says that nothing meets the extent, so the two must stay distinct.
 */
#include "platform/geodatabase/index/shapefile_box_search.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "platform/geodatabase/byte_order.h"

namespace gdb {
namespace {

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileClose>;

// Reads a file through one large block, so that headers read in file order
// cost one read call per block.
class BlockReader {
public:
    // A failed open leaves file_ null, so is_open must be asked before bytes, which seeks without
    // a test.
    explicit BlockReader(const std::filesystem::path& path) : file_(std::fopen(path.c_str(), "rb")) {}
    bool is_open() const { return file_ != nullptr; }

    // The bytes [at, at + size), or null past the end.
    const unsigned char* bytes(std::uint64_t at, std::size_t size)
    {
        // A range not wholly in the block reloads it from the range's own start, which ends the
        // life of pointers returned earlier. The first .shx entry is at byte 100, so a full block
        // holds 131072 whole entries and the next read starts at byte 1048676.
        if (at < start_ || at + size > start_ + length_) {
            if (std::fseek(file_.get(), static_cast<long>(at), SEEK_SET) != 0)
                return nullptr;
            start_ = at;
            length_ = std::fread(block_.data(), 1, block_.size(), file_.get());
            // Near the end of the file the block comes back short, which is enough as long as the
            // requested bytes are in it.
            if (size > length_)
                return nullptr;
        }
        return block_.data() + (at - start_);
    }

private:
    File file_;
    std::vector<unsigned char> block_ = std::vector<unsigned char>(std::size_t{1} << 20);
    std::uint64_t start_ = 0;
    std::size_t length_ = 0;
};

// A NaN coordinate makes its comparison false, so such a box meets nothing.
bool meets(double min_x, double min_y, double max_x, double max_y, const SearchBox& extent)
{
    return min_x <= extent.max_x && max_x >= extent.min_x && min_y <= extent.max_y && max_y >= extent.min_y;
}

// The .shx has a 100-byte header and 8 bytes per record: 124 bytes give 3 records, 120 give -1.
std::int64_t shx_record_count(const std::filesystem::path& shx)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(shx, error);
    if (error || size < 100 || (size - 100) % 8 != 0)
        return -1;
    return static_cast<std::int64_t>((size - 100) / 8);
}

// The quadtree file: an 8-byte header ("SQT", byte order 1 little or 2 big
// endian, version 1), the record count and depth, then each node depth
// first: the bytes of its subtree below it, its cell's bounds, its records'
// numbers and its number of children. A record lies in the smallest cell
// that holds its box, so a cell the extent misses is skipped whole.
class QixSearch {
public:
    QixSearch(std::FILE* file, bool swap, const SearchBox& extent) : file_(file), swap_(swap), extent_(extent) {}

    // Expects the file at the node's first byte and, on success, leaves it just past the node's
    // subtree, which is where the next sibling starts. On failure found may hold part of an answer
    // and must be dropped.
    bool node(int depth, std::vector<std::int64_t>& found)
    {
        // Bounds the recursion, so that a damaged file cannot exhaust the stack.
        if (depth > 64)
            return false;
        std::uint32_t subtree_bytes = 0, record_count = 0;
        double bounds[4];
        if (!next_u32(subtree_bytes) || !read_doubles(bounds, 4) || !next_u32(record_count))
            return false;
        // The skip covers the record numbers, the child count and the subtree: 2 records and 100
        // subtree bytes make 8 + 4 + 100 = 112.
        if (!meets(bounds[0], bounds[1], bounds[2], bounds[3], extent_))
            return std::fseek(file_, static_cast<long>(subtree_bytes) + 4L * record_count + 4, SEEK_CUR) == 0;
        for (std::uint32_t i = 0; i < record_count; ++i) {
            std::uint32_t record = 0;
            if (!next_u32(record))
                return false;
            found.push_back(record);
        }
        std::uint32_t children = 0;
        if (!next_u32(children) || children > 4)
            return false;
        for (std::uint32_t i = 0; i < children; ++i)
            if (!node(depth + 1, found))
                return false;
        return true;
    }

    bool next_u32(std::uint32_t& value)
    {
        unsigned char b[4];
        if (std::fread(b, 1, 4, file_) != 4)
            return false;
        value = read_u32(b, !swap_);
        return true;
    }

private:
    bool read_doubles(double* values, int count)
    {
        unsigned char b[8];
        for (int i = 0; i < count; ++i) {
            if (std::fread(b, 1, 8, file_) != 8)
                return false;
            values[i] = read_double(b, !swap_);
        }
        return true;
    }

    // Borrowed from the caller, which keeps it open during the search; its position is the state
    // the recursion shares.
    std::FILE* file_;
    bool swap_;
    SearchBox extent_;
};

}  // namespace

std::optional<std::vector<std::int64_t>> qix_records_meeting(const std::filesystem::path& qix,
                                                             std::int64_t record_count, const SearchBox& extent)
{
    File file(std::fopen(qix.c_str(), "rb"));
    if (!file)
        return std::nullopt;
    unsigned char header[8];
    if (std::fread(header, 1, 8, file.get()) != 8 || std::memcmp(header, "SQT", 3) != 0 ||
        (header[3] != 1 && header[3] != 2) || header[4] != 1)
        return std::nullopt;
    QixSearch search(file.get(), header[3] == 2, extent);
    std::uint32_t shapes = 0, max_depth = 0;
    // Reading both values moves the file to the root node. A record_count of -1, from an unusable
    // .shx, equals no stored count and is refused here.
    if (!search.next_u32(shapes) || !search.next_u32(max_depth) || static_cast<std::int64_t>(shapes) != record_count)
        return std::nullopt;
    std::vector<std::int64_t> found;
    if (!search.node(0, found))
        return std::nullopt;
    // Depth-first order is not record order, so the numbers are sorted, which also brings
    // duplicates together for unique.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // After the sort the last number is the largest, so one test covers them all.
    if (!found.empty() && found.back() >= record_count)
        return std::nullopt;
    return found;
}

std::optional<std::vector<std::int64_t>> shp_records_meeting(const std::filesystem::path& shp,
                                                             const std::filesystem::path& shx, const SearchBox& extent)
{
    const std::int64_t count = shx_record_count(shx);
    BlockReader index(shx);
    BlockReader shapes(shp);
    if (count < 0 || !index.is_open() || !shapes.is_open())
        return std::nullopt;
    std::vector<std::int64_t> found;
    for (std::int64_t record = 0; record < count; ++record) {
        const unsigned char* entry = index.bytes(100 + 8 * static_cast<std::uint64_t>(record), 8);
        if (!entry)
            return std::nullopt;
        // Offsets and lengths count 16-bit words; the content follows an
        // 8-byte record header.
        const std::uint64_t content = 2 * std::uint64_t{read_u32(entry, false)} + 8;
        // An entry with offset 50 and length 10 puts the content at byte 108 with 20 bytes, just
        // enough for a type and a point.
        const std::uint64_t content_bytes = 2 * std::uint64_t{read_u32(entry + 4, false)};
        if (content_bytes < 4)
            continue;
        const unsigned char* type_bytes = shapes.bytes(content, 4);
        if (!type_bytes)
            return std::nullopt;
        // Decoded before the next shapes.bytes call, which may reload the block. Unlike the .shx
        // entries, the content is little endian.
        const std::uint32_t type = read_u32(type_bytes, true);
        if (type == 0)
            continue;  // a null shape meets nothing
        // Point, PointZ and PointM store x and y where the other shapes store min x, min y, max x
        // and max y.
        const bool point = type == 1 || type == 11 || type == 21;
        const std::size_t box_bytes = point ? 16 : 32;
        // A record too short for its box fails the whole search, since skipping it could lose a
        // match.
        if (content_bytes < 4 + box_bytes)
            return std::nullopt;
        const unsigned char* box = shapes.bytes(content + 4, box_bytes);
        if (!box)
            return std::nullopt;
        const double min_x = read_double(box, true), min_y = read_double(box + 8, true);
        const double max_x = point ? min_x : read_double(box + 16, true);
        const double max_y = point ? min_y : read_double(box + 24, true);
        if (meets(min_x, min_y, max_x, max_y, extent))
            found.push_back(record);
    }
    return found;
}

// The half is an integer division: of 5 records, 2 found are returned but 3 give nullopt, and a
// single matching record in a file of one gives nullopt too.
std::optional<std::vector<std::int64_t>> shapefile_records_meeting(const ShapefilePaths& files, const SearchBox& extent)
{
    const std::int64_t count = shx_record_count(files.shx);
    std::optional<std::vector<std::int64_t>> found;
    std::error_code error;
    // An index older than the shapes may describe other shapes.
    if (!files.qix.empty() &&
        std::filesystem::last_write_time(files.qix, error) >= std::filesystem::last_write_time(files.shp, error) &&
        !error)
        found = qix_records_meeting(files.qix, count, extent);
    // Also reached when the quadtree was read but proved damaged or made for another record count.
    if (!found)
        found = shp_records_meeting(files.shp, files.shx, extent);
    // Most of the records: reading them all in file order costs less.
    if (found && static_cast<std::int64_t>(found->size()) > count / 2)
        return std::nullopt;
    return found;
}

}  // namespace gdb

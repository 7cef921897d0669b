#include "platform/geodatabase/file_gdb_table_check.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include <cpl_string.h>
#include <ogrsf_frmts.h>

#include "platform/com/path_text.h"
#include "platform/geodatabase/byte_order.h"
#include "platform/geodatabase/workspace_core.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

template <std::size_t N>
bool read_start(const fs::path& file, std::array<unsigned char, N>& bytes)
{
    std::ifstream in(file, std::ios::binary);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), bytes.size()));
}

std::wstring short_file(const fs::path& file, std::uintmax_t actual, std::uintmax_t expected)
{
    return L"'" + com::path_text(file.filename()) + L"' holds " + std::to_wstring(actual) + L" of the " +
        std::to_wstring(expected) + L" bytes its header counts";
}

}  // namespace

// Named by the class's row number in the geodatabase's catalog of tables.
fs::path file_gdb_table_file(WorkspaceCore& workspace, const std::string& layer_name)
{
    OGRLayer* catalog = workspace.dataset().GetLayerByName("GDB_SystemCatalog");
    if (!catalog)
        return {};
    const int name_field = catalog->GetLayerDefn()->GetFieldIndex("Name");
    if (name_field < 0)
        return {};
    catalog->SetAttributeFilter(nullptr);
    catalog->SetSpatialFilter(nullptr);
    catalog->ResetReading();
    for (auto& row : *catalog) {
        if (!EQUAL(row->GetFieldAsString(name_field), layer_name.c_str()))
            continue;
        char file_name[32];
        std::snprintf(file_name, sizeof file_name, "a%08llx.gdbtable",
                      static_cast<unsigned long long>(row->GetFID()));
        return workspace.path() / file_name;
    }
    return {};
}

std::wstring file_gdb_table_problem(const fs::path& gdbtable, OGRLayer& layer)
{
    std::error_code error;
    // The table's header: the rows it holds at byte 4, its own length at 24.
    std::array<unsigned char, 32> table_header{};
    if (!read_start(gdbtable, table_header))
        return {};
    // The driver's own count, where no filter would make it count by reading.
    if (!layer.GetAttrQueryString() && !layer.GetSpatialFilter()) {
        const GIntBig rows = layer.GetFeatureCount(FALSE);
        if (const std::uint32_t counted = read_u32(&table_header[4], true); counted != rows)
            return L"the header of '" + com::path_text(gdbtable.filename()) + L"' counts " +
                std::to_wstring(counted) + L" rows where " + std::to_wstring(rows) + L" were written";
    }
    const std::uint64_t table_expected = read_u64(&table_header[24], true);
    const std::uintmax_t table_actual = fs::file_size(gdbtable, error);
    if (!error && table_actual < table_expected)
        return short_file(gdbtable, table_actual, table_expected);
    // The offsets file: blocks of 1024 offsets after a 16-byte header.
    fs::path gdbtablx = gdbtable;
    gdbtablx.replace_extension(".gdbtablx");
    std::array<unsigned char, 16> offsets_header{};
    if (!read_start(gdbtablx, offsets_header))
        return {};
    const std::uint64_t blocks = read_u32(&offsets_header[4], true);
    const std::uint64_t offset_size = read_u32(&offsets_header[12], true);
    const std::uint64_t offsets_expected = 16 + blocks * 1024 * offset_size;
    const std::uintmax_t offsets_actual = fs::file_size(gdbtablx, error);
    if (!error && offsets_actual < offsets_expected)
        return short_file(gdbtablx, offsets_actual, offsets_expected);
    return {};
}

}  // namespace gdb

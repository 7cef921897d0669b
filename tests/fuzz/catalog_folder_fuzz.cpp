// Folders from someone else, as the catalog reads them: one file made from
// the input (a shapefile part, a raster, a GeoPackage, a geodatabase table,
// a layer file), maybe a FIFO beside it; listing, describing and previewing
// what was found must end, and refuse in words.
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "platform/catalog/catalog_listing.h"
#include "platform/catalog/gx_object_actions.h"
#include "platform/com/com_error.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

namespace fs = std::filesystem;

// Where the input goes, chosen by its first byte.
constexpr std::array<const char*, 10> file_names{"x.shp",
                                                 "x.dbf",
                                                 "x.shx",
                                                 "x.tif",
                                                 "x.img",
                                                 "x.gpkg",
                                                 "x.lyr",
                                                 "x.gdb/a00000001.gdbtable",
                                                 "x.gdb/a00000004.gdbtable",
                                                 "hdr/hdr.adf"};

void try_catalog(const std::function<void()>& step)
{
    try {
        step();
    } catch (const _com_error&) {
    } catch (const std::exception&) {
    }
}

void read_like_the_catalog(const catalog::gx_entry& container, int depth)
{
    std::vector<catalog::gx_entry> children;
    try_catalog([&] { children = catalog::list_children(container); });
    for (const catalog::gx_entry& child : children) {
        try_catalog([&] { (void)catalog::describe_path(child.full_name); });
        try_catalog([&] { (void)catalog::describe_object(child); });
        if (catalog::can_add_to_map(child))
            try_catalog([&] { (void)catalog::map_content_of(child); });
        if (depth > 0 && catalog::is_container(child.kind))
            read_like_the_catalog(child, depth - 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const fs::path folder = velkor::fuzz::private_folder() / "catalog_folder";
    std::error_code error;
    fs::remove_all(folder, error);
    const fs::path file = folder / file_names[data[0] % file_names.size()];
    fs::create_directories(file.parent_path(), error);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(size - 2));
    // Odd second bytes put a FIFO beside it, which nothing may open.
    if (data[1] & 1) {
        const fs::path fifo = folder / file_names[(data[1] >> 1) % file_names.size()];
        if (fifo != file) {
            fs::create_directories(fifo.parent_path(), error);
            ::mkfifo(fifo.c_str(), 0600);
        }
    }
    const auto root = catalog::describe_path(folder.wstring());
    if (root)
        read_like_the_catalog(*root, 2);
    return 0;
}

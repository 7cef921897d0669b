/*
 * Gets the header of an empty .dbf by letting the shapefile driver create and close a second layer
 * with the same fields, then copying that file's bytes over the start of the real one.
 * write_empty_dbf leaves the second layer's files behind whether it succeeds or fails, so a call
 * to remove_packed_copies has to follow it.
 */
#include "platform/geodatabase/shapefile/new_shapefile_dbf.h"

#include <fcntl.h>
#include <unistd.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/com/path_text.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"
#include "platform/geodatabase/utf8.h"
#include "platform/win/file_descriptor.h"
#include "platform/win/file_operations.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

struct Close {
    void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};

// The twin made and closed; its .dbf's path, or nothing when the driver
// reported a failure.
std::optional<fs::path> make_twin(const fs::path& folder, const std::string& layer, const OGRFeatureDefn& definition,
                                  const OGRSpatialReference* sr, OGRwkbGeometryType type, CSLConstList options)
{
    const std::string base = to_utf8(packed_base_name(layer));
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    if (!driver)
        return std::nullopt;
    // Clears older errors, so that the test after the block sees only those of this twin,
    // including any raised while it closes.
    CPLErrorReset();
    {
        // The dataset closes at the end of this block, and the header is on disk only then; the
        // path must not be handed out sooner.
        const std::unique_ptr<GDALDataset, Close> twin(
            driver->Create((folder / (base + ".shp")).c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        if (!twin)
            return std::nullopt;
        // Overrides a setting already there and puts it back when the block ends.
        CPLConfigOptionSetter utf8("SHAPE_ENCODING", "UTF-8", false);
        OGRLayer* made = twin->CreateLayer(base.c_str(), const_cast<OGRSpatialReference*>(sr), type,
                                           const_cast<char**>(options));
        if (!made)
            return std::nullopt;
        // FALSE forbids approximation: a field the driver would have to alter fails the twin, as
        // its header would no longer fit the definition.
        for (int i = 0; i < definition.GetFieldCount(); ++i)
            if (made->CreateField(const_cast<OGRFieldDefn*>(definition.GetFieldDefn(i)), FALSE) != OGRERR_NONE)
                return std::nullopt;
    }
    if (CPLGetLastErrorType() >= CE_Failure)
        return std::nullopt;
    return folder / (base + ".dbf");
}

// The twin's header when it is whole: its length, as the header says it,
// read in full.
std::optional<std::string> whole_header(const fs::path& dbf)
{
    const win::file_descriptor fd(::open(dbf.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0)
        return std::nullopt;
    const auto bytes = win::read_at_most(fd.get(), 1 << 20);
    if (!bytes || bytes->size() < 32)
        return std::nullopt;
    // The length is in bytes 8 and 9, low byte first: 0x41 0x01 is 65 + 256 = 321, which is 32
    // fixed bytes, nine fields of 32 and the end mark. Without fields it is 33, the least
    // accepted.
    const std::size_t length =
        static_cast<unsigned char>((*bytes)[8]) | (static_cast<std::size_t>(static_cast<unsigned char>((*bytes)[9])) << 8);
    if (length < 33 || bytes->size() < length)
        return std::nullopt;
    return bytes;
}

}  // namespace

std::wstring packed_base_name(const std::string& layer)
{
    return from_utf8(layer) + L"_packed";
}

bool write_empty_dbf(const fs::path& folder, const std::string& layer, const OGRFeatureDefn& definition,
                     const OGRSpatialReference* sr, OGRwkbGeometryType type, CSLConstList options)
{
    const auto twin = make_twin(folder, layer, definition, sr, type, options);
    const auto header = twin ? whole_header(*twin) : std::nullopt;
    if (!header)
        return false;
    // Without O_CREAT the layer's .dbf must already exist, and without O_TRUNC whatever lies
    // beyond the written bytes stays.
    const win::file_descriptor fd(::open((folder / (layer + ".dbf")).c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0)
        return false;
    return ::pwrite(fd.get(), header->data(), header->size(), 0) == static_cast<ssize_t>(header->size());
}

bool remove_packed_copies(const fs::path& folder, const std::string& layer)
{
    bool removed = true;
    // unlink comes before `&& removed`, so one failure does not keep the other files from being
    // tried. A file already gone counts as removed.
    for (const auto& copy : shapefile_own_files(folder, packed_base_name(layer)))
        removed = (::unlink(copy.c_str()) == 0 || errno == ENOENT) && removed;
    return removed;
}

}  // namespace gdb

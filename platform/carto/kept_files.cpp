#include "platform/carto/kept_files.h"

#include <array>
#include <cstring>
#include <fstream>

#include "platform/com/path_text.h"
#include "platform/geodatabase/ascii_case.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"

namespace carto {
namespace {

namespace fs = std::filesystem;

bool has_extension(const fs::path& path, const wchar_t* extension)
{
    return gdb::iequals(com::path_text(path.extension()), extension);
}

bool is_sqlite_database(const fs::path& path)
{
    static constexpr char header[] = "SQLite format 3";
    std::array<char, sizeof header> start{};
    std::ifstream in(path, std::ios::binary);
    return in.read(start.data(), start.size()) && std::memcmp(start.data(), header, sizeof header) == 0;
}

std::wstring database_kind(const fs::path& database)
{
    return has_extension(database, L".gpkg") ? L"a GeoPackage" : L"a database";
}

// The database whose log or lock file `path` is: its committed data may
// live there until the next checkpoint. Empty when none is beside it.
fs::path database_of_companion(const fs::path& path)
{
    const std::wstring name = com::path_text(path.filename());
    for (const std::wstring_view suffix : {L"-wal", L"-shm", L"-journal"}) {
        if (name.size() <= suffix.size() || !name.ends_with(suffix))
            continue;
        const fs::path database = path.parent_path() / com::to_path(name.substr(0, name.size() - suffix.size()));
        std::error_code error;
        if (fs::is_regular_file(database, error) && is_sqlite_database(database))
            return database;
    }
    return {};
}

// The file geodatabase folder at or above `path`, if any.
fs::path geodatabase_around(const fs::path& path)
{
    std::error_code error;
    for (fs::path up = path; !up.empty() && up != up.parent_path(); up = up.parent_path())
        if (has_extension(up, L".gdb") && fs::is_directory(up, error))
            return up;
    return {};
}

// The name of the shapefile or dBASE table the file belongs to: one of its
// extensions, beside a .shp or .dbf of its base name. Empty when none.
std::wstring shapefile_of(const fs::path& path)
{
    const std::wstring name = com::path_text(path.filename());
    // "roads.shp.xml" belongs to "roads".
    for (fs::path base = path.stem(); !base.empty(); base = base.stem()) {
        const std::wstring text = com::path_text(base);
        if (gdb::is_shapefile_member(name, text))
            for (const fs::path& member : gdb::shapefile_member_files(path.parent_path(), text))
                if (has_extension(member, L".shp") || has_extension(member, L".dbf"))
                    return com::path_text(member.stem());
        if (!base.has_extension())
            break;
    }
    return {};
}

}  // namespace

std::wstring kept_file_kind(const fs::path& path, bool document_output)
{
    std::error_code error;
    const fs::path file = fs::weakly_canonical(fs::absolute(path, error), error);
    if (error)
        return {};
    // Even a new file there changes the dataset: a stray .cpg or .prj is
    // read as the shapefile's own.
    if (const fs::path geodatabase = geodatabase_around(file); !geodatabase.empty())
        return L"a part of the file geodatabase \"" + com::path_text(geodatabase.filename()) + L"\"";
    if (const std::wstring shapefile = shapefile_of(file); !shapefile.empty())
        return L"a file of the shapefile \"" + shapefile + L"\"";
    if (const fs::path database = database_of_companion(file); !database.empty())
        return L"a file of " + database_kind(database) + L" \"" + com::path_text(database.filename()) + L"\"";
    if (!fs::is_regular_file(file, error))
        return {};
    if (is_sqlite_database(file))
        return database_kind(file);
    if (!document_output && has_extension(file, L".mxd"))
        return L"a map document";
    if (has_extension(file, L".lyr"))
        return L"a layer file";
    return {};
}

std::wstring kept_file_refusal(const fs::path& path)
{
    const std::wstring kind = kept_file_kind(path);
    return kind.empty() ? kind
                        : L"The output " + com::path_text(path) + L" is " + kind + L", which an export never replaces.";
}

std::wstring not_a_file_refusal(const fs::path& path)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status) || fs::is_regular_file(status))
        return {};
    return L"The output " + com::path_text(path) +
        L" is not a file (a folder, a device, a pipe or a socket), which an export never replaces.";
}

}  // namespace carto

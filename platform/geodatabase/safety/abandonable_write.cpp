#include "platform/geodatabase/safety/abandonable_write.h"

#include <unistd.h>

#include <mutex>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/geodatabase/safety/run_id.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"
#include "platform/geodatabase/utf8.h"

namespace gdb {
namespace {

// Held by a write while it starts and ends, and by the thread that abandons
// it from its decision to the end of the process.
std::mutex& write_mutex()
{
    static std::mutex mutex;
    return mutex;
}

// The files of the write under way, while one is.
std::optional<std::vector<std::filesystem::path>> files_under_way;

std::mutex made_mutex;
std::set<std::filesystem::path> shapefiles_made;

// "roads_unfinished_3f9a0c21d4e7b805": a new dataset's name until it takes
// its own.
bool is_unfinished_name(std::string_view base_name)
{
    constexpr std::string_view role = "_unfinished_";
    const std::size_t cut = base_name.rfind(role);
    return cut != std::string_view::npos && cut > 0 && is_run_id(base_name.substr(cut + role.size()));
}

}  // namespace

AbandonableWrite::AbandonableWrite(std::vector<std::filesystem::path> files)
{
    const std::lock_guard lock(write_mutex());
    files_under_way = std::move(files);
}

AbandonableWrite::~AbandonableWrite()
{
    const std::lock_guard lock(write_mutex());
    files_under_way.reset();
}

bool abandon_write_under_way(int exit_code,
                             const std::function<void(const std::vector<std::filesystem::path>&)>& last_words)
{
    const std::lock_guard lock(write_mutex());
    if (!files_under_way)
        return false;
    // The writing thread cannot leave its write now: its files go while it
    // holds them open, and the process ends before it could use them again.
    for (const std::filesystem::path& file : *files_under_way) {
        std::error_code error;
        std::filesystem::remove(file, error);
    }
    last_words(*files_under_way);
    ::_exit(exit_code);
}

void note_shapefile_made(const std::filesystem::path& folder, const std::string& base_name)
{
    const std::lock_guard lock(made_mutex);
    shapefiles_made.insert(folder / base_name);
}

std::optional<std::vector<std::filesystem::path>> abandonable_shapefile_files(const std::filesystem::path& folder,
                                                                              const std::string& base_name)
{
    if (!is_unfinished_name(base_name))
        return std::nullopt;
    {
        const std::lock_guard lock(made_mutex);
        if (!shapefiles_made.contains(folder / base_name))
            return std::nullopt;
    }
    return shapefile_own_files(folder, from_utf8(base_name));
}

}  // namespace gdb

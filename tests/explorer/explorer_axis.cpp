#include "tests/explorer/explorer_axis.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/explorer/step_sample.h"

namespace velkor::test::explorer {

const PathRow& path_row(const std::string& name)
{
    for (const PathRow& row : path_rows())
        if (row.name() == name)
            return row;
    throw std::logic_error("the explorer has no row " + name);
}

fs::path scratch_root()
{
    const fs::path memory = "/dev/shm";
    struct statvfs room {};
    constexpr unsigned long long needed = 2ULL << 30;
    if (::statvfs(memory.c_str(), &room) == 0 && ::access(memory.c_str(), W_OK) == 0 &&
        static_cast<unsigned long long>(room.f_bavail) * room.f_frsize >= needed)
        return memory;
    return fs::temp_directory_path();
}

std::vector<int> sampled_steps(const World& world, const std::vector<fault_shim::Step>& steps, int first)
{
    std::vector<std::string> texts;
    for (std::size_t i = static_cast<std::size_t>(first - 1); i < steps.size(); ++i) {
        fs::path path = steps[i].path;
        for (const auto& journal : world.journals())
            if (path.parent_path() == journal)
                path = journal / path.extension();
        texts.push_back(steps[i].call + " " + path.string());
    }
    std::vector<int> chosen = first_of_each_step(texts);
    for (int& n : chosen)
        n += first - 1;
    return chosen;
}

}  // namespace velkor::test::explorer

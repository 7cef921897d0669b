/*
 * Reads the fault shim's logs back into records and picks the write calls worth failing one by
 * one. A test takes the numbers from distinct_write_calls() over the log of one run to choose the
 * failing call of later runs.
 */
#include "tests/support/fault_shim.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace velkor::test::fault_shim {

std::filesystem::path library()
{
    return VELKOR_FAULT_SHIM_PATH;
}

std::vector<Step> read_log(const std::filesystem::path& log)
{
    std::vector<Step> steps;
    std::ifstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        // Split at the first space only, so a path may contain spaces; a line without one is
        // skipped.
        const auto space = line.find(' ');
        if (space != std::string::npos)
            steps.push_back({line.substr(0, space), line.substr(space + 1)});
    }
    return steps;
}

std::vector<WriteCall> read_write_log(const std::filesystem::path& log)
{
    std::vector<WriteCall> writes;
    std::ifstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        WriteCall write;
        std::string kind;
        if (!(fields >> write.call >> write.size >> write.position >> kind))
            continue;
        write.zeros = kind == "zeros";
        // Drops the single space after the kind, so getline() takes the rest as the path, spaces
        // included.
        fields.get();
        std::getline(fields, write.path);
        writes.push_back(std::move(write));
    }
    return writes;
}

std::vector<long> distinct_write_calls(const std::vector<WriteCall>& writes)
{
    constexpr std::size_t small_write = 64;
    std::set<std::tuple<std::string, std::size_t, bool, bool>> kinds;
    std::map<std::string, long> last_of_file;
    std::set<long> chosen;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const WriteCall& write = writes[i];
        const long number = static_cast<long>(i) + 1;
        // Noted before the bulk-write test, so a file's last write is chosen even if it is a bulk
        // one.
        last_of_file[write.path] = number;
        const bool at_start = write.position == 0;
        if (!at_start && !write.zeros && write.size > small_write)
            continue;
        // Zeros blanking a row that moved or went are one kind whatever the
        // row's size, as a page of offsets made ready is.
        const std::size_t size = write.zeros && !at_start ? 0 : write.size;
        // Two 16-byte data writes past the start of one file share a kind, so only the first is
        // chosen.
        if (kinds.emplace(write.path, size, write.zeros, at_start).second)
            chosen.insert(number);
    }
    for (const auto& [path, number] : last_of_file)
        chosen.insert(number);
    return {chosen.begin(), chosen.end()};
}

}  // namespace velkor::test::fault_shim

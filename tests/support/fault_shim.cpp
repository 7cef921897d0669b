#include "tests/support/fault_shim.h"

#include <fstream>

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
        const auto space = line.find(' ');
        if (space != std::string::npos)
            steps.push_back({line.substr(0, space), line.substr(space + 1)});
    }
    return steps;
}

}  // namespace velkor::test::fault_shim

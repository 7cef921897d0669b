#include "tests/explorer/repair_kind.h"

#include <regex>
#include <set>
#include <sstream>

namespace velkor::test::explorer {

std::string repair_kind(const std::string& steps)
{
    // A geodatabase's table files: named by the table's number, with an
    // extension for each of its files.
    static const std::regex table_file("a[0-9a-f]{8}\\.[a-z]+");
    std::istringstream lines(steps);
    std::set<std::string> kinds;
    std::string kind;
    int start = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            ++start;
            continue;
        }
        kinds.insert(std::to_string(start) + " " + std::regex_replace(line, table_file, "*"));
    }
    for (const auto& each : kinds)
        kind.append(each).append("\n");
    return kind;
}

}  // namespace velkor::test::explorer

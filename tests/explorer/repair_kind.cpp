#include "tests/explorer/repair_kind.h"

#include <regex>
#include <sstream>
#include <utility>

namespace velkor::test::explorer {

std::string repair_kind(const std::string& steps)
{
    // A geodatabase's table files: named by the table's number, with an
    // extension for each of its files.
    static const std::regex table_file("a[0-9a-f]{8}\\.[a-z]+");
    std::istringstream lines(steps);
    std::string kind;
    std::string last;
    int start = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            ++start;
            continue;
        }
        // The same step again on another table or file is the same part of
        // the repair; a step that comes back after another is not.
        std::string step = std::to_string(start) + " " + std::regex_replace(line, table_file, "*");
        if (step == last)
            continue;
        kind.append(step).append("\n");
        last = std::move(step);
    }
    return kind;
}

}  // namespace velkor::test::explorer

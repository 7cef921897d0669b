#include "tests/explorer/step_sample.h"

#include <set>

namespace velkor::test::explorer {

std::vector<int> first_of_each_step(const std::vector<std::string>& steps)
{
    std::vector<int> chosen;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (seen.insert(steps[i]).second)
            chosen.push_back(static_cast<int>(i + 1));
    return chosen;
}

std::vector<int> part_of(const std::vector<int>& chosen, int part, int parts)
{
    std::vector<int> taken;
    for (std::size_t i = static_cast<std::size_t>(part); i < chosen.size(); i += static_cast<std::size_t>(parts))
        taken.push_back(chosen[i]);
    return taken;
}

}  // namespace velkor::test::explorer

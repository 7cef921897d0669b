/*
 * Cuts the steps of runs down to a smaller choice of step numbers, counted from 1, and divides
 * work among parts. The choice goes by a step's text and its neighbours, then may be thinned
 * evenly and dealt out. Nothing is kept between calls and ties are settled by position, so
 * separate processes given the same input agree on who takes what.
 */
#include "tests/explorer/step_sample.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

namespace velkor::test::explorer {

namespace {

// A step with the steps just before and after it ("" at the run's ends).
using Among = std::tuple<std::string, std::string, std::string>;

Among among(const std::vector<std::string>& steps, std::size_t i)
{
    return {i > 0 ? steps[i - 1] : std::string(), steps[i], i + 1 < steps.size() ? steps[i + 1] : std::string()};
}

std::vector<int> first_of_each_text(const std::vector<std::string>& steps)
{
    std::vector<int> chosen;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (seen.insert(steps[i]).second)
            chosen.push_back(static_cast<int>(i + 1));
    return chosen;
}

}  // namespace

std::vector<int> sampled_steps(const std::vector<std::string>& steps)
{
    return sampled_steps_across({steps}).front();
}

// The sets of what was taken are shared by all runs, so a later run adds only what earlier ones
// did not show; the order of the runs matters.
std::vector<std::vector<int>> sampled_steps_across(const std::vector<std::vector<std::string>>& runs)
{
    std::vector<std::vector<int>> chosen;
    std::set<Among> taken_among;
    std::set<std::string> taken_last;
    for (const std::vector<std::string>& steps : runs) {
        std::vector<int>& taken = chosen.emplace_back();
        std::map<std::string, std::size_t> last;
        for (std::size_t i = 0; i < steps.size(); ++i)
            last[steps[i]] = i;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            // For the steps a, a, a, a this takes 1, 2 and 4: step 3 has the same neighbours as
            // step 2.
            const bool new_among = taken_among.insert(among(steps, i)).second;
            const bool new_last = last[steps[i]] == i && taken_last.insert(steps[i]).second;
            if (new_among || new_last)
                taken.push_back(static_cast<int>(i + 1));
        }
        // A run that brought nothing new still gives one step, the middle one of its distinct
        // texts.
        if (taken.empty() && !steps.empty()) {
            const std::vector<int> own = first_of_each_text(steps);
            taken.push_back(own[own.size() / 2]);
        }
    }
    return chosen;
}

// A `most` of zero or less sets no limit.
std::vector<int> spread(const std::vector<int>& chosen, int most)
{
    const std::size_t count = chosen.size();
    if (most <= 0 || count <= static_cast<std::size_t>(most))
        return chosen;
    if (most == 1)
        return {chosen[count / 2]};
    std::vector<int> taken;
    const std::size_t gaps = static_cast<std::size_t>(most - 1);
    // Ten entries cut to four take the indexes 0, 3, 6 and 9. The first and last stay, and none
    // repeats because count exceeds `most`.
    for (std::size_t i = 0; i <= gaps; ++i)
        taken.push_back(chosen[i * (count - 1) / gaps]);
    return taken;
}

// Deals in turn, `part` counting from 0: of seven entries, part 0 of 3 gets indexes 0, 3 and 6.
// `parts` must be at least 1, or the index would not advance.
std::vector<int> part_of(const std::vector<int>& chosen, int part, int parts)
{
    std::vector<int> taken;
    for (std::size_t i = static_cast<std::size_t>(part); i < chosen.size(); i += static_cast<std::size_t>(parts))
        taken.push_back(chosen[i]);
    return taken;
}

std::vector<int> deal_by_weight(const std::vector<int>& weights, int parts)
{
    std::vector<std::size_t> heaviest_first(weights.size());
    std::iota(heaviest_first.begin(), heaviest_first.end(), std::size_t{0});
    std::stable_sort(heaviest_first.begin(), heaviest_first.end(),
                     [&](std::size_t a, std::size_t b) { return weights[a] > weights[b]; });
    std::vector<long long> load(static_cast<std::size_t>(std::max(parts, 1)), 0);
    std::vector<int> owner(weights.size(), 0);
    // Weights 5, 3, 3, 2 over two parts give owners 0, 1, 1, 0 and loads 7 and 6.
    for (const std::size_t item : heaviest_first) {
        const auto lightest = std::min_element(load.begin(), load.end());
        owner[item] = static_cast<int>(lightest - load.begin());
        *lightest += weights[item];
    }
    return owner;
}

}  // namespace velkor::test::explorer

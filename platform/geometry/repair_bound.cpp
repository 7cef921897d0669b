/*
 * Keeps the repair bounds of each thread as a stack linked through the scope objects: construction
 * pushes, destruction pops, and current() reads the top.
 */
#include "platform/geometry/repair_bound.h"

#include <string>

namespace geometry {

namespace {

thread_local RepairBound* innermost_bound = nullptr;

}  // namespace

RepairBoundReached::RepairBoundReached(std::size_t most_crossings)
    : std::runtime_error("The rings of the shape cross each other more than " + std::to_string(most_crossings) +
                         " times, more than a repair may resolve."),
      most_crossings_(most_crossings)
{
}

RepairBound::RepairBound(std::size_t most_crossings) : most_crossings_(most_crossings), outer_(innermost_bound)
{
    innermost_bound = this;
}

RepairBound::~RepairBound()
{
    // Scopes must end in reverse order of creation, or this could reinstate one already destroyed.
    innermost_bound = outer_;
}

std::optional<std::size_t> RepairBound::current()
{
    if (!innermost_bound)
        return std::nullopt;
    return innermost_bound->most_crossings_;
}

}  // namespace geometry

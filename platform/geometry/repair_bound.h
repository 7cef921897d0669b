#pragma once
// A bound on the repair of one shape: rings that cross each other more often
// than the innermost scope on the thread allows are not noded (the time and
// memory of noding grow faster than the crossings), and the repair raises
// RepairBoundReached. Without a scope a repair is not bounded.
#include <cstddef>
#include <optional>
#include <stdexcept>

namespace geometry {

class RepairBoundReached : public std::runtime_error {
public:
    explicit RepairBoundReached(std::size_t most_crossings);
    std::size_t most_crossings() const noexcept { return most_crossings_; }

private:
    std::size_t most_crossings_;
};

class RepairBound {
public:
    explicit RepairBound(std::size_t most_crossings);
    ~RepairBound();
    RepairBound(const RepairBound&) = delete;
    RepairBound& operator=(const RepairBound&) = delete;

    // The bound of the calling thread's innermost scope.
    static std::optional<std::size_t> current();

private:
    std::size_t most_crossings_;
    RepairBound* outer_;
};

}  // namespace geometry

#pragma once
// The size past which a stored shape is read by us a block at a time, with
// the run's cancel asked between blocks: the drivers take a shape of this
// size in tens of milliseconds, and a larger one in a call no cancel ends.
#include <cstdint>

namespace gdb {

constexpr std::uint64_t large_shape_bytes = std::uint64_t{8} << 20;

}  // namespace gdb

#include "operations/shape/heap_slack.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <limits>

namespace {

// The allocator's own default room.
constexpr int default_top_pad = 128 * 1024;

int as_option(std::size_t bytes)
{
    return bytes < static_cast<std::size_t>(std::numeric_limits<int>::max()) ? static_cast<int>(bytes)
                                                                             : std::numeric_limits<int>::max();
}

}  // namespace

// Only how much the heap keeps: a refused setting leaves it as it was.
HeapSlack::HeapSlack(std::size_t bytes)
{
#if defined(__GLIBC__)
    mallopt(M_TOP_PAD, as_option(bytes));
#else
    static_cast<void>(bytes);
#endif
}

HeapSlack::~HeapSlack()
{
#if defined(__GLIBC__)
    mallopt(M_TOP_PAD, default_top_pad);
#endif
}

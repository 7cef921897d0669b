#pragma once
// Whether this test program was built with AddressSanitizer. A test that
// holds a run to the product's own time limits (a listing stopped after
// 20 s, a child waited for a bounded time) cannot meet them at a tenth of
// the speed, nor can one whose run runs out of memory, which the
// sanitizers' allocator ends at once; the normal build runs it.

namespace velkor::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool sanitized_build = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool sanitized_build = true;
#else
inline constexpr bool sanitized_build = false;
#endif
#else
inline constexpr bool sanitized_build = false;
#endif

}  // namespace velkor::test

#pragma once
// Bounds on what a parsed document may cost. Nesting is bounded by the parser
// itself (a fixed depth of 100 elements), so deep files fail to parse instead
// of exhausting the stack.
#include <cstdint>

namespace xml {

struct Limits {
    // Largest file or text accepted, in bytes.
    std::uintmax_t max_bytes = 256u << 20;
    // Whether a document type declaration is accepted. Its entities are
    // never expanded either way; formats that need no DTD refuse it outright.
    bool allow_doctype = true;
};

// The parser's nesting bound, about this many elements: a deeper document
// does not load.
inline constexpr int max_depth = 100;

}  // namespace xml

#pragma once
// The failure of a value conversion between VARIANT types.
#include <typeinfo>

namespace utils {

// what() is "bad cast", the text the expression language shows when an
// argument cannot be converted; the longer "failed conversion using
// utils::variant_cast" is nowhere shown to a user, so one text serves both.
class bad_variant_cast : public std::bad_cast {
public:
    const char* what() const noexcept override { return "bad cast"; }
};

}  // namespace utils

#pragma once
// The failure of a value conversion between VARIANT types.
#include <exception>

namespace utils {

class bad_variant_cast : public std::exception {
public:
    const char* what() const noexcept override { return "bad cast"; }
};

}  // namespace utils

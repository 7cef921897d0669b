#pragma once
// A GUID as an ordered value, used as a map key (layer keys).
#include <string>

#include "platform/com/guid.h"

namespace utils {

class guid : public GUID {
public:
    guid() = default;
    explicit guid(const GUID& value) : GUID(value) {}
    // Parsed by utils::parse_guid; "" gives the null GUID. A format error
    // raises std::runtime_error "Incorrect GUID format.".
    explicit guid(const std::string& text);

    // Compares four 32-bit words in turn: Data1; Data2 with Data3 as the
    // high half; Data4 bytes 0-3 and bytes 4-7 as little-endian words.
    friend bool operator<(const guid& a, const guid& b) noexcept;
    friend bool operator==(const guid& a, const guid& b) noexcept = default;
};

}  // namespace utils

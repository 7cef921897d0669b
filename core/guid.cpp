/*
 * Builds GUIDs from text and gives them a strict order, so that they can serve as map keys.
 */
#include "core/guid.h"

#include <array>
#include <stdexcept>

#include "core/text_conversions.h"

namespace utils {
namespace {

// Data4 bytes 01 02 03 04 become the word 0x04030201, so this order differs from that of the
// GUID's text.
std::array<std::uint32_t, 4> words(const GUID& g)
{
    auto little_endian = [&](std::size_t first) {
        return static_cast<std::uint32_t>(g.Data4[first]) | static_cast<std::uint32_t>(g.Data4[first + 1]) << 8 |
            static_cast<std::uint32_t>(g.Data4[first + 2]) << 16 | static_cast<std::uint32_t>(g.Data4[first + 3]) << 24;
    };
    return {g.Data1, static_cast<std::uint32_t>(g.Data2) | static_cast<std::uint32_t>(g.Data3) << 16, little_endian(0),
            little_endian(4)};
}

}  // namespace

guid::guid(const std::string& text)
{
    if (parse_guid(text, *this) != 0)
        throw std::runtime_error("Incorrect GUID format.");
}

bool operator<(const guid& a, const guid& b) noexcept
{
    return words(a) < words(b);
}

}  // namespace utils

#pragma once
// The stored form of a report image: hexadecimal digit pairs, one per byte,
// decoding to a 4-byte little-endian byte count and that many bytes.
#include <optional>
#include <string_view>
#include <vector>

namespace quillfen {

// The picture file's bytes; nullopt when the text is no such form (odd digit
// count, a non-digit, or a count that disagrees with the bytes that follow).
std::optional<std::vector<unsigned char>> decode_embedded_picture(std::wstring_view hex);

}  // namespace quillfen

#pragma once
// What every fuzz target needs of its input: the bytes as text, as wide text,
// or as a file for readers that only open paths.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace velkor::fuzz {

inline std::string_view bytes_of(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Well-formed UTF-8 decoded; anything else read byte by byte as Latin-1, so
// that malformed input still reaches the reader as some text.
std::wstring wide_text(std::string_view bytes);

// A folder of this process, removed when the process ends, for the input
// file and for fixtures a target makes once.
const std::filesystem::path& private_folder();

// A file holding the bytes, in the private folder; each call rewrites the
// same file.
std::filesystem::path input_file(std::string_view bytes, std::string_view extension);

}  // namespace velkor::fuzz

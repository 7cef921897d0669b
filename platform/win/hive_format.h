#pragma once
// Reading and writing a hive as REGEDIT4 text. Values keep their exact bytes:
// a REG_SZ with exactly one terminating NUL and plain text reads as "text",
// a REG_DWORD of 4 bytes as dword:, and everything else as a hex(N): byte
// list, preceded by a comment with the text of string values.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace win {

class hive_key;

// A hive text that cannot be read; what() names the line and the reason.
class hive_damaged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `root_name` is the hive's root as written in key headers
// ("HKEY_CURRENT_USER"). An empty or blank text is an empty hive; a key
// nested more than 512 levels below the root is damage.
std::unique_ptr<hive_key> parse_hive(std::string_view text, std::wstring_view root_name);

std::string write_hive(const hive_key& root, std::wstring_view root_name);

// Whether a key or value name can be kept in a hive file: valid Unicode with
// no control characters. Key names may in addition not hold a backslash.
bool is_storable_value_name(std::wstring_view name);
bool is_storable_key_name(std::wstring_view name);

}  // namespace win

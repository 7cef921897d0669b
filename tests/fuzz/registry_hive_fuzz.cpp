// Registry hive files: a hive that reads is written back and reads the same.
#include <cstdlib>

#include "platform/win/hive_format.h"
#include "platform/win/hive_key.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::wstring_view root = L"HKEY_CURRENT_USER";
    try {
        const auto hive = win::parse_hive(velkor::fuzz::bytes_of(data, size), root);
        const std::string text = win::write_hive(*hive, root);
        if (win::write_hive(*win::parse_hive(text, root), root) != text)
            std::abort();
    } catch (const win::hive_damaged&) {
    }
    return 0;
}

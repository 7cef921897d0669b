// The string-table source: malformed text is refused with its line.
#include <stdexcept>

#include "resources/string_table_source.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        velkor::resources::parse_string_table(velkor::fuzz::bytes_of(data, size), "input");
    } catch (const std::runtime_error&) {
    }
    return 0;
}

// The text form of documents, layer files and object streams: anything that
// reads is written and read back to the same text.
#include <cstdlib>

#include "platform/carto/persist_text.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const auto node = carto::read_persist_text(velkor::fuzz::bytes_of(data, size));
        const std::string text = carto::write_persist_text(node, false);
        if (carto::write_persist_text(carto::read_persist_text(text), false) != text)
            std::abort();
    } catch (const carto::PersistFormatError&) {
    }
    return 0;
}

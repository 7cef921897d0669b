// Map documents from someone else: a damaged one is refused in words.
#include "platform/carto/document_file.h"
#include "platform/com/com_error.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto path = velkor::fuzz::input_file(velkor::fuzz::bytes_of(data, size), ".mxd");
    try {
        const auto contents = carto::read_map_document(path);
    } catch (const std::exception&) {
    } catch (const _com_error&) {
    }
    return 0;
}

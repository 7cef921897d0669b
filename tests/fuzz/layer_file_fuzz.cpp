// Layer files from someone else: a damaged one is refused in words.
#include "platform/carto/document_file.h"
#include "platform/com/com_error.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto path = velkor::fuzz::input_file(velkor::fuzz::bytes_of(data, size), ".lyr");
    try {
        std::vector<std::wstring> notes;
        const auto layer = carto::read_layer_file(path, &notes);
    } catch (const std::exception&) {
    } catch (const _com_error&) {
    }
    return 0;
}

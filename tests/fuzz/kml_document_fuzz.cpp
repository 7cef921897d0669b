// KML files from someone else: whatever is read, a damaged file is refused
// in words, and the tree that was read can be walked.
#include <stdexcept>

#include "core/exception.h"
#include "exchange/kml_object.h"
#include "exchange/kml_import.h"
#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto path = velkor::fuzz::input_file(velkor::fuzz::bytes_of(data, size), ".kml");
    try {
        KMLImport import;
        import.read_kml_file(path.wstring());
        (void)KMLImport::count_nodes(import.document().children);
    } catch (const std::runtime_error&) {
    } catch (const velkor::exception&) {
    } catch (const _com_error&) {
    }
    return 0;
}

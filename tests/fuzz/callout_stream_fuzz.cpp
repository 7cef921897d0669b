// Callout data from a document: the settings stream and a callout's own
// stream layout. Damage ends the read quietly; what was read survives a
// write and a second read unchanged.
#include <cstdlib>

#include "callout/callout_element.h"
#include "callout/callout_settings_stream.h"
#include "platform/com/com_error.h"
#include "platform/com/memory_stream.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace velkor;
    const std::vector<std::uint8_t> bytes(data, data + size);
    const CalloutSettingsRead read = read_callout_settings(*com::make<com::MemoryStream>(bytes));
    auto written = com::make<com::MemoryStream>();
    if (!write_callout_settings(*written, read.entries))
        std::abort();
    written->Seek(0, STREAM_SEEK_SET);
    const CalloutSettingsRead again = read_callout_settings(*written);
    if (!again.complete || again.entries.size() != read.entries.size())
        std::abort();
    for (std::size_t i = 0; i < read.entries.size(); ++i)
        if (!(again.entries[i].settings == read.entries[i].settings))
            std::abort();

    auto element = com::make<CCalloutElement>();
    element->Load(com::make<com::MemoryStream>(bytes));
    (void)element->GetSizeMax();
    return 0;
}

// Dialog resource scripts: a dialog that reads is written and read back the same.
#include <cstdlib>

#include "platform/ui/dialog_script.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        for (const auto& dialog : ui::parse_dialog_script(velkor::fuzz::bytes_of(data, size))) {
            const std::string text = ui::write_dialog(dialog);
            if (ui::write_dialog(ui::parse_dialog(text)) != text)
                std::abort();
        }
    } catch (const ui::dialog_script_error&) {
    }
    return 0;
}

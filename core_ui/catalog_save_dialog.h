#pragma once
// "Select File": the catalog save dialog with the filters of a tool's
// output. The catalog library is loaded on first use, like the windows
// library, so that programs without windows never load it.
#include <optional>

#include "core_ui/simple_tool_dialog.h"

namespace velkor {

// Nothing when the user cancelled. Throws std::runtime_error when the
// catalog library cannot be loaded.
std::optional<chosen_output> catalog_save_output(const output_request& request);

}  // namespace velkor

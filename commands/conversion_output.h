#pragma once
// The end of a conversion command's run: an output that received features
// is indexed when asked, kept and shown; one that received none is removed
// (CreatedOutput) and the user told, since there is nothing to show.
#include "core/created_output.h"

VK_INTERFACE(IApplication);

namespace velkor {

// True when the output was kept.
bool keep_conversion_output(CreatedOutput& output, IApplication* application, bool spatial_index, bool add_to_map);

}  // namespace velkor

#pragma once
// Texts a shapefile could not hold whole: its driver cuts a text to its
// field's width without a word, and a run says how many it cut.
#include "platform/com/unknown.h"

namespace gdb {

// How many texts written through `table` were cut to fit their fields; 0
// for a table of another kind.
long texts_cut_in(IUnknown* table);

}  // namespace gdb

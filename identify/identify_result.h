#pragma once
// One row that an identify found: the layer it was found in (none for a
// related row) and the row itself, read from its class.
#include <string>

#include "platform/carto/ilayer.h"
#include "platform/geodatabase/row.h"

namespace velkor {

struct IdentifyResult {
    ILayerPtr layer;
    IRowPtr row;
    // The text shown when the row has no title of its own.
    std::wstring name;
};

}  // namespace velkor

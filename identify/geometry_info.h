#pragma once
// The geometry panel of the identify window: facts about the shape of the
// selected row.
#include <string>
#include <utility>
#include <vector>

#include "platform/geodatabase/row.h"

namespace velkor {

using GeometryFacts = std::vector<std::pair<std::wstring, std::wstring>>;

// Property and value rows for the row's first geometry field; empty when the
// row has no shape. `units_label` is the plural unit name of the last shape
// shown, kept when a shape has no spatial reference.
GeometryFacts geometry_facts(IRow* row, std::wstring& units_label);

}  // namespace velkor

#pragma once
// The names by which a user tells layers apart in lists and messages.
#include <string>
#include <vector>

#include "platform/carto/ilayer.h"

namespace velkor {

// Each layer's name; a name that another of `layers` shares is followed by
// the name of the group that holds it (`groups[i]`, empty for none), and,
// where that still does not tell them apart, by the path of its data.
std::vector<std::wstring> told_apart_names(const std::vector<ILayerPtr>& layers,
                                           const std::vector<std::wstring>& groups);

}  // namespace velkor

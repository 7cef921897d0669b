#pragma once
// A dataset renamed or deleted in the catalog is gone from under the map
// layers that show it: they are told so, and show as layers whose data is
// missing, instead of drawing nothing without a word.
#include <string>

#include "platform/framework/iapplication.h"

namespace catalog {

// The feature layers of the application's maps whose data is the catalog
// object at `full_name` let go of it and are marked as broken. The number
// of layers.
long detach_layers_of(IApplication* application, const std::wstring& full_name);

}  // namespace catalog

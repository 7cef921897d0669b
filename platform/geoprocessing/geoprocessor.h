#pragma once
// The geoprocessor: finds the function factories registered in their
// component category and the tools they make.
#include <string>
#include <vector>

#include "platform/geoprocessing/gp_function.h"

namespace gp {

class Geoprocessor {
public:
    // The factories registered now, in the order of their class ids; a
    // factory whose library cannot be loaded is left out.
    std::vector<IGPFunctionFactoryPtr> factories() const;
    // The names of the tools of every factory, in each factory's order.
    std::vector<IGPNamePtr> function_names() const;
    // The tool of that exact name; null when no factory makes it.
    IGPFunctionPtr function(const std::wstring& name) const;
    // Names of tools close to a mistyped one, nearest first: the same name in
    // other letter case, then names a few edits away.
    std::vector<std::wstring> similar_names(const std::wstring& name, std::size_t limit = 3) const;
};

}  // namespace gp

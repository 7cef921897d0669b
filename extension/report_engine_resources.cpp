// At load, the core library hands its resource library to the report engine,
// so that the engine's dialogs and strings come from the same place as ours.
#include "core/resource_source.h"
#include "report/tessaline_exports.h"

namespace {

const bool report_engine_resources_given = [] {
    const velkor::resource_source& source = velkor::resource_source::current();
    if (source.is_resource_library())
        tsl_SetResourceHangle(source.native_handle());
    return true;
}();

}  // namespace

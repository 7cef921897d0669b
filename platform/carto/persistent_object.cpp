/*
 * Saves an object into a fresh record with a default context, for cloning and comparing.
 */
#include "platform/carto/persistent_object.h"

namespace carto {

PersistNode saved_properties(IPersistProperties& object)
{
    auto record = PersistNode::record();
    PersistContext context;
    object.SaveProperties(record, context);
    return record;
}

}  // namespace carto

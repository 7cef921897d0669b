/*
 * Tests for null before asking IsEmpty, then calls the virtual add.
 */
#include "operations/table/collection_holder.h"

#include "platform/geometry/igeometry.h"

void CollectionHolder::add_if_not_empty(IGeometry* geometry)
{
    if (geometry && !geometry->IsEmpty())
        add(geometry);
}

/*
 * Describes a spatial reference in two lines built from consecutive string resources, and leaves
 * its editing to the catalog's dialog.
 */
#include "dialogs/spatial_reference_choice.h"

#include <sstream>

#include "core/resource_text.h"
#include "dialogs/surface_catalog.h"

namespace velkor {

std::wstring spatial_reference_description(ISpatialReference* reference, unsigned first_id)
{
    if (!reference)
        return {};
    // Unknown unless a query for the projected or geographic interface succeeds. With first_id 100
    // the kind is string 103, 101 for a projected system and 102 for a geographic one.
    unsigned kind = first_id + 3;
    if (IProjectedCoordinateSystemPtr(reference))
        kind = first_id + 1;
    else if (IGeographicCoordinateSystemPtr(reference))
        kind = first_id + 2;
    std::wostringstream text;
    text << load_string(first_id) << L' ' << load_string(kind) << L' ' << load_string(first_id + 4) << L'\n'
         << load_string(first_id + 5) << L' ' << reference->Name();
    return text.str();
}

ISpatialReferencePtr ask_spatial_reference(ISpatialReference* current)
{
    // Without a current reference the dialog starts from the unknown system.
    return surface_dialogs::edit_spatial_reference(current);
}

}  // namespace velkor

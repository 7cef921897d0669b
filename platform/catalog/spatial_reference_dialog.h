#pragma once
// The spatial-reference dialog: shows a coordinate system and replaces it
// from a code, WKT text or a projection file. Returns the chosen reference,
// or null when the user cancelled.
#include "platform/com/com_ptr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"
#include "platform/geometry/fwd.h"

class QWidget;

VK_INTERFACE(ISpatialReferenceDialog);

class ISpatialReferenceDialog : public virtual IUnknown {
public:
    // Starts from the unknown coordinate system. The flags limit the choice
    // to projected or to geographic systems; is_z only passes through.
    virtual ISpatialReferencePtr DoModalCreate(bool projected_only, bool geographic_only, bool is_z,
                                               QWidget* owner) = 0;
    // Starts from `spatial_reference` (the unknown system when null); with
    // read_only set it is shown and cannot be changed.
    virtual ISpatialReferencePtr DoModalEdit(ISpatialReference* spatial_reference, bool projected_only,
                                             bool geographic_only, bool is_z, bool is_m, bool read_only,
                                             QWidget* owner) = 0;
};

namespace catalog {

extern const CLSID CLSID_SpatialReferenceDialog;

ISpatialReferenceDialogPtr new_spatial_reference_dialog();

}  // namespace catalog

/*
 * Implements the spatial-reference dialog object on top of the choice state, its window and
 * run_modal(). Creating and editing meet in run(), which differs for them only in the starting
 * reference and the read-only flag. The state lives on run()'s stack for the length of the modal
 * call, and its current reference is returned only on IDOK.
 */
#include "platform/catalog/spatial_reference_dialog.h"

#include <QDialog>

#include "platform/catalog/modal_run.h"
#include "platform/catalog/spatial_reference_choice.h"
#include "platform/catalog/spatial_reference_window.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/ui/message_box_style.h"

namespace catalog {

const CLSID CLSID_SpatialReferenceDialog = com::guid_literal("{16688541-54C4-11D2-AAD3-00C04FA33A15}");

namespace {

class SpatialReferenceDialog final : public com::Object<ISpatialReferenceDialog> {
public:
    ISpatialReferencePtr DoModalCreate(bool projected_only, bool geographic_only, bool, QWidget* owner) override
    {
        // A null start makes the choice begin with the unknown coordinate system.
        return run(nullptr, projected_only, geographic_only, false, owner);
    }

    ISpatialReferencePtr DoModalEdit(ISpatialReference* spatial_reference, bool projected_only, bool geographic_only,
                                     bool, bool, bool read_only, QWidget* owner) override
    {
        // Edits happen on a copy: a cancelled dialog leaves the caller's object untouched.
        return run(spatial_reference ? spatial_reference->Clone() : nullptr, projected_only, geographic_only, read_only,
                   owner);
    }

private:
    static ISpatialReferencePtr run(ISpatialReferencePtr start, bool projected_only, bool geographic_only,
                                    bool read_only, QWidget* owner)
    {
        spatial_reference_choice choice(std::move(start));
        // Set after construction, so the starting reference is not checked against the limits;
        // only later replacements are.
        choice.projected_only = projected_only;
        choice.geographic_only = geographic_only;
        // Called by run_modal() only if the window is shown. Capturing by reference works because
        // the window is destroyed before run_modal() returns, while the choice is still alive.
        const auto make = [&]() -> std::unique_ptr<QDialog> {
            return std::make_unique<spatial_reference_window>(choice, read_only, owner);
        };
        // A scripted IDOK is accepted as it stands, so it returns the starting reference: the
        // clone for an edit, the unknown system for a create.
        const int answer =
            run_modal("SpatialReferenceDialog", L"Spatial Reference Properties", make, [] { return true; });
        // Null tells the caller that the dialog was cancelled or could not be shown.
        return answer == IDOK ? choice.current() : nullptr;
    }
};

}  // namespace

ISpatialReferenceDialogPtr new_spatial_reference_dialog()
{
    return com::make<SpatialReferenceDialog>();
}

}  // namespace catalog

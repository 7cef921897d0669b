#include "dialogs/spatial_reference_choice.h"

#include <sstream>

#include "core/resource_text.h"
#include "platform/catalog/spatial_reference_dialog.h"
#include "platform/ui/classes/cdialog.h"

namespace velkor {

std::wstring spatial_reference_description(ISpatialReference* reference, unsigned first_id)
{
    if (!reference)
        return {};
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

ISpatialReferencePtr choose_spatial_reference(ISpatialReference* current, CDialog& owner)
{
    ISpatialReferenceDialogPtr dialog = catalog::new_spatial_reference_dialog();
    auto* parent = owner.window() ? static_cast<QWidget*>(owner.window()->native_widget()) : nullptr;
    if (current)
        return dialog->DoModalEdit(current, false, false, false, false, false, parent);
    return dialog->DoModalCreate(false, false, false, parent);
}

}  // namespace velkor

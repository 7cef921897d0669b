/*
 * Chooses the source of a converter's rows by asking the value which interfaces it supports.
 */
#include "geoprocessing/gp_converter_input.h"

#include "platform/carto/itable_layer.h"
#include "platform/geoprocessing/gp_data_element.h"

namespace gputils {

ConverterInput converter_input(GpFunctionValidationParameters& vp, GpParameterDef& parameter)
{
    IGPValuePtr value = parameter.get_value(vp);
    // A view whose map object has no attribute table falls through to the table below.
    if (IGPTableViewPtr view = com::query<IGPTableView>(value.get()))
        if (IUnknownPtr layer = view->MapObject(); com::query<IAttributeTable>(layer.get()))
            return ConverterInput::from_layer(layer);
    return ConverterInput(parameter.get_table(vp));
}

bool has_selection(const ConverterInput& input)
{
    // A missing selection set and an empty one both count as no selection.
    ISelectionSetPtr selection = input.selection();
    return selection && selection->Count() > 0;
}

}  // namespace gputils

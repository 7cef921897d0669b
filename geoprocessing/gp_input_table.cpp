/*
 * Validates an input table or layer in a fixed order: complete the schema, look for damage, run
 * the general dataset checks, then test geometry type, Z and M. The first error found stays in the
 * message and ends the sequence. Derived classes join in by overriding check_feature_class, which
 * runs last.
 */
#include "geoprocessing/gp_input_table.h"

#include "core/resource_text.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/table_read_problem.h"
#include "platform/geoprocessing/gp_data_element.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "res/string_ids.h"

namespace gputils {
namespace {

// Reads the flag from the shape field's geometry definition. Without a shape field or definition
// the answer is false, which counts as having no Z or M values.
bool shape_has(IFeatureClass* feature_class, bool z)
{
    IFieldsPtr fields = feature_class->Fields();
    const long index = fields->FindField(feature_class->ShapeFieldName());
    IGeometryDefPtr definition = index >= 0 ? fields->Field(index)->GeometryDef() : nullptr;
    return definition && (z ? definition->HasZ() : definition->HasM());
}

}  // namespace

GpInputTable::GpInputTable(std::wstring name, std::wstring display_name, esriGPParameterType type)
    : GpDatasetBase(std::move(name), std::move(display_name), type, esriGPParameterDirectionInput)
{
}

IGPDataTypePtr GpInputTable::create_data_type()
{
    return gp::new_table_view_type();
}

IGPValuePtr GpInputTable::create_default_value()
{
    return gp::new_table_view();
}

void GpInputTable::validate_value(GpFunctionValidationParameters& vp, IGPMessage* message)
{
    // An error already reported is kept; later checks would only replace it.
    if (message->IsError())
        return;
    try {
        IGPValuePtr value = vp.utilities->UnpackGPValue(get_parameter(vp));
        IDataElementPtr element = vp.utilities->MakeDataElementFromValue(value);
        // Assigning between interface pointers queries for the interface, so schema is null when
        // the element does not describe a table.
        IDETablePtr schema = element;
        // Only an element without fields is filled in, from the table view the value stands for.
        if (schema && !schema->Fields())
            gp::describe_data_element(element, vp.utilities->DecodeTableView(value));
    } catch (const _com_error&) {
        // A table whose schema cannot be described is judged by check_dataset below.
    }
    // A damaged table shows no columns and no shape: the damage is the cause.
    std::wstring problem;
    try {
        problem = gdb::table_read_problem(get_table_view(vp));
    } catch (const _com_error&) {
        // No table to look at: check_dataset below says why.
    }
    if (!problem.empty()) {
        set_error(message, problem, 1);
        return;
    }
    check_dataset(vp, message);
    if (!message->IsError())
        check_feature_class(vp, message);
}

bool GpInputTable::is_being_edited(GpFunctionValidationParameters& vp)
{
    return is_dataset_being_edited(get_table_view(vp));
}

void GpInputTable::check_feature_class(GpFunctionValidationParameters& vp, IGPMessage* message)
{
    if (geometry_types_.empty() && !check_z_ && !check_m_)
        return;
    IFeatureClassPtr feature_class = vp.utilities->OpenDataset(vp.utilities->UnpackGPValue(get_parameter(vp)));
    // What does not open as a feature class has no shape to judge, so no error is added here.
    if (!feature_class)
        return;
    if (!geometry_types_.empty() && !geometry_types_.count(feature_class->ShapeType())) {
        set_error(message, velkor::load_string(res::str::invalid_shape_type), 1);
        return;
    }
    const std::wstring negation = velkor::load_string(res::str::word_not);
    // Fails when presence and demand differ. With z_required_ true and no Z values, false != true
    // and the message receives the word for "not"; with Z values forbidden but present, it
    // receives an empty text.
    if (check_z_ && shape_has(feature_class, true) != z_required_) {
        set_error(message, velkor::format_string_1(res::str::feature_class_z_values, z_required_ ? negation : L""), 1);
        return;
    }
    if (check_m_ && shape_has(feature_class, false) != m_required_)
        set_error(message, velkor::format_string_1(res::str::feature_class_m_values, m_required_ ? negation : L""), 1);
}

}  // namespace gputils

#include "geoprocessing/gp_many2one_function_base.h"

#include "core/resource_text.h"
#include "geoprocessing/gp_not_available.h"
#include "platform/geoprocessing/gp_values.h"

namespace {

void group_field_types(gputils::GpField& field)
{
    field.add_dependency(L"in_features");
    for (auto type : {esriFieldTypeSmallInteger, esriFieldTypeInteger, esriFieldTypeSingle, esriFieldTypeDouble,
                      esriFieldTypeString, esriFieldTypeDate, esriFieldTypeOID})
        field.add_field_type(type);
}

}  // namespace

GpMany2OneFunctionBase::GpMany2OneFunctionBase()
    : group_by_field_(L"group_by_field", velkor::load_string(12505), esriGPParameterTypeOptional,
                      esriGPParameterDirectionInput),
      detailed_hull_(L"detailed_hull", velkor::load_string(12512), esriGPParameterTypeOptional, L"DETAILED_HULL",
                     L"CONVEX_HULL"),
      buffer_size_(L"buffer_size", velkor::load_string(12511), esriGPParameterTypeOptional)
{
    group_field_types(group_by_field_);
    buffer_size_.add_dependency(L"in_features");
}

// The groups are built by the aggregation converter of the geometry
// subsystem, which this build does not hold yet.
void GpMany2OneFunctionBase::execute(vp_type&, velkor::ProgressTracker&)
{
    gputils::throw_not_available(Name());
}

GpMany2OneOrderedFunctionBase::GpMany2OneOrderedFunctionBase()
    : order_by_field_(L"order_by_field", velkor::load_string(12550), esriGPParameterTypeOptional,
                      esriGPParameterDirectionInput),
      use_input_features_order_(L"use_input_features_order", velkor::load_string(12504), esriGPParameterTypeOptional,
                                L"USE_INPUT_FEATURES_ORDER", L"DO_NOT_USE_INPUT_FEATURES_ORDER")
{
    group_field_types(order_by_field_);
}

void GpMany2OneOrderedFunctionBase::register_parameters()
{
    add_parameter(in_features_);
    add_parameter(out_feature_class_);
    add_parameter(group_by_field_);
    add_parameter(use_input_features_order_);
    add_parameter(order_by_field_);
}

void GpMany2OneOrderedFunctionBase::validate_values(vp_type& vp)
{
    const bool ordered = use_input_features_order_.is_message_ok(vp) && use_input_features_order_.get_bool(vp);
    order_by_field_.set_enabled(vp, ordered);
    if (!ordered) {
        order_by_field_.clear_value(vp);
        order_by_field_.clear_message(vp);
        return;
    }
    if (!in_features_.has_value(vp) || !in_features_.is_message_ok(vp) || order_by_field_.has_value(vp))
        return;
    ITablePtr table = in_features_.get_table(vp);
    if (!table || !table->HasOID())
        return;
    IFieldsPtr fields = table->Fields();
    const long index = fields->FindField(table->OIDFieldName());
    if (index >= 0)
        order_by_field_.set_value(vp, gp::new_field_value(fields->Field(index).get()));
}

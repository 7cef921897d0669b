/*
 * Adds two parameters to the grouping tools, a switch for input order and a field to order by, and
 * answers ordered and order_field_index from them. Validation ties the pair together: the field is
 * open only while the switch is on, and a blank one is filled with the input's object id field.
 * order_field_index does not look at the switch itself. The constructor registers nothing;
 * register_parameters does that.
 */
#include "geoprocessing/gp_many2one_ordered_function_base.h"

#include "core/resource_text.h"
#include "platform/geoprocessing/gp_values.h"
#include "res/string_ids.h"

GpMany2OneOrderedFunctionBase::GpMany2OneOrderedFunctionBase()
    : order_by_field_(L"order_by_field", velkor::load_string(res::str::order_by_field), esriGPParameterTypeOptional,
                      esriGPParameterDirectionInput),
      use_input_features_order_(L"use_input_features_order", velkor::load_string(res::str::use_input_features_order),
                                esriGPParameterTypeOptional, L"USE_INPUT_FEATURES_ORDER",
                                L"DO_NOT_USE_INPUT_FEATURES_ORDER")
{
    order_by_field_.add_dependency(L"in_features");
    // The object id type has to stay in this list, since validate_values puts that field in as the
    // default.
    for (auto type : {esriFieldTypeSmallInteger, esriFieldTypeInteger, esriFieldTypeSingle, esriFieldTypeDouble,
                      esriFieldTypeString, esriFieldTypeDate, esriFieldTypeOID})
        order_by_field_.add_field_type(type);
}

void GpMany2OneOrderedFunctionBase::register_parameters()
{
    add_parameter(in_features_);
    add_parameter(out_feature_class_);
    add_parameter(group_by_field_);
    add_parameter(use_input_features_order_);
    add_parameter(order_by_field_);
}

bool GpMany2OneOrderedFunctionBase::ordered(vp_type& vp)
{
    return use_input_features_order_.index() >= 0 && use_input_features_order_.get_bool(vp);
}

long GpMany2OneOrderedFunctionBase::order_field_index(vp_type& vp, IFields* input_fields)
{
    if (!order_by_field_.has_value(vp))
        return -1;
    const std::wstring name = order_by_field_.get_field_name(vp);
    // A name the input lacks also comes out as -1, from FindField.
    return name.empty() ? -1 : input_fields->FindField(name);
}

void GpMany2OneOrderedFunctionBase::validate_values(vp_type& vp)
{
    const bool ordered = use_input_features_order_.is_message_ok(vp) && use_input_features_order_.get_bool(vp);
    order_by_field_.set_enabled(vp, ordered);
    if (!ordered) {
        // Value and message go together, so neither a field chosen earlier nor an error about it
        // outlives the switch.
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

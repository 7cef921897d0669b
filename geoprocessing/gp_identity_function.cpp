#include "geoprocessing/gp_identity_function.h"

#include "geoprocessing/gp_string_ids.h"

const gp_tool_descriptor GpIdentityFunction::descriptor{L"Identity", 12125, 12126,
                                                        gputils::ids::category_overlay_operations, 30013};

namespace {

const gp_tool_registrar registrar(GpIdentityFunction::descriptor, create_gp_tool<GpIdentityFunction>);

void clear_when_table_changed(gputils::GpFunctionValidationParameters& vp, gputils::GpFields& fields,
                              gputils::GpParameterDef& table)
{
    if (!vp.updating || !fields.has_value(vp))
        return;
    IGPParameterPtr table_parameter = table.get_parameter(vp);
    if (table.has_value(vp) && table_parameter && table_parameter->HasBeenValidated())
        return;
    fields.clear_value(vp);
}

}  // namespace

GpIdentityFunction::GpIdentityFunction()
    : source_fields_(L"source_fields", velkor::load_string(12531), esriGPParameterTypeOptional,
                     esriGPParameterDirectionInput),
      source_id_field_(L"source_id_field", velkor::load_string(12532), esriGPParameterTypeOptional),
      identity_fields_(L"identity_fields", velkor::load_string(12533), esriGPParameterTypeOptional,
                       esriGPParameterDirectionInput),
      identity_id_field_(L"identity_id_field", velkor::load_string(12534), esriGPParameterTypeOptional)
{
    overlay_features_.set_name(L"identity_features");
    overlay_features_.set_display_name(velkor::load_string(12530));
    source_fields_.add_dependency(L"in_features");
    identity_fields_.add_dependency(L"identity_features");
    for (auto* list : {&source_fields_, &identity_fields_})
        for (auto type : {esriFieldTypeSmallInteger, esriFieldTypeInteger, esriFieldTypeSingle, esriFieldTypeDouble,
                          esriFieldTypeString, esriFieldTypeDate})
            list->add_field_type(type);
    source_fields_.set_post_validation_action(std::make_unique<gputils::GpParameterMemFunAction<GpIdentityFunction>>(
        this, &GpIdentityFunction::clear_source_fields));
    identity_fields_.set_post_validation_action(std::make_unique<gputils::GpParameterMemFunAction<GpIdentityFunction>>(
        this, &GpIdentityFunction::clear_identity_fields));
    add_parameter(in_features_);
    add_parameter(source_fields_);
    add_parameter(source_id_field_);
    add_parameter(overlay_features_);
    add_parameter(identity_fields_);
    add_parameter(identity_id_field_);
    add_parameter(out_feature_class_);
}

void GpIdentityFunction::clear_source_fields(vp_type& vp)
{
    clear_when_table_changed(vp, source_fields_, in_features_);
}

void GpIdentityFunction::clear_identity_fields(vp_type& vp)
{
    clear_when_table_changed(vp, identity_fields_, overlay_features_);
}

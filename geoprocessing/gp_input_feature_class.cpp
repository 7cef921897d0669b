/*
 * Supplies the layer type, an empty layer value and the domain for an input feature class. The
 * domain carries the geometry, Z and M demands, so check_feature_class is empty in this class and
 * GpInputTable::validate_value does not test them again.
 */
#include "geoprocessing/gp_input_feature_class.h"

#include "platform/geoprocessing/gp_data_element.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "platform/geoprocessing/gp_domains.h"

namespace gputils {

IGPDataTypePtr GpInputFeatureClass::create_data_type()
{
    return gp::new_feature_layer_type();
}

IGPValuePtr GpInputFeatureClass::create_default_value()
{
    return gp::new_feature_layer();
}

IGPDomainPtr GpInputFeatureClass::create_domain()
{
    // Without any demand there is no domain, and the parameter takes features of every geometry
    // type.
    if (geometry_types_.empty() && !check_z_ && !check_m_)
        return nullptr;
    IGPFeatureClassDomainPtr domain = gp::new_feature_class_domain();
    for (auto type : geometry_types_)
        domain->AddType(type);
    domain->SetHasZ(check_z_, z_required_);
    domain->SetHasM(check_m_, m_required_);
    return domain;
}

bool GpInputFeatureClass::is_being_edited(GpFunctionValidationParameters& vp)
{
    return is_dataset_being_edited(get_feature_layer(vp));
}

}  // namespace gputils

/*
 * Implements a yes/no tool parameter whose two values can be shown as keywords. The default used
 * for an empty value is also the one that create_default_value hands out, so both agree.
 */
#include "geoprocessing/gp_boolean.h"

#include "platform/geoprocessing/gp_data_types.h"
#include "platform/geoprocessing/gp_domains.h"
#include "platform/geoprocessing/gp_values.h"

namespace gputils {

GpBoolean::GpBoolean(std::wstring name, std::wstring display_name, esriGPParameterType type, std::wstring true_keyword,
                     std::wstring false_keyword)
    : GpSimpleDirectionParameter(std::move(name), std::move(display_name), type),
      true_keyword_(std::move(true_keyword)), false_keyword_(std::move(false_keyword))
{
}

bool GpBoolean::get_bool(GpFunctionValidationParameters& vp)
{
    IGPValuePtr value = get_value(vp);
    IGPBooleanPtr boolean = value;
    // A missing value or one of another type leaves boolean null, which is tested before value is
    // dereferenced.
    return boolean && !value->IsEmpty() ? boolean->Value() : default_;
}

IGPDataTypePtr GpBoolean::create_data_type()
{
    return gp::new_boolean_type();
}

IGPDomainPtr GpBoolean::create_domain()
{
    // Without keywords there is no domain; with just one, the other side falls back to plain
    // "true" or "false".
    if (true_keyword_.empty() && false_keyword_.empty())
        return nullptr;
    IGPCodedValueDomainPtr domain = gp::new_coded_value_domain();
    domain->AddCode(gp::new_boolean(true), true_keyword_.empty() ? L"true" : true_keyword_);
    domain->AddCode(gp::new_boolean(false), false_keyword_.empty() ? L"false" : false_keyword_);
    return domain;
}

IGPValuePtr GpBoolean::create_default_value()
{
    return gp::new_boolean(default_);
}

}  // namespace gputils

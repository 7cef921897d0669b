#include "geoprocessing/gp_one2many_function_base.h"

#include "core/resource_text.h"
#include "res/string_ids.h"

GpOne2ManyFunctionBase::GpOne2ManyFunctionBase()
    : id_field_name_(L"id_field_name", velkor::load_string(res::str::id_field_name), esriGPParameterTypeOptional)
{
}

// As typed: a name the output cannot hold is fixed, and the fix is reported.
std::wstring GpOne2ManyFunctionBase::id_field_name(vp_type& vp)
{
    return id_field_name_.get_string(vp);
}

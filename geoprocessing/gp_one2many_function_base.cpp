#include "geoprocessing/gp_one2many_function_base.h"

#include "core/resource_text.h"

GpOne2ManyFunctionBase::GpOne2ManyFunctionBase()
    : id_field_name_(L"id_field_name", velkor::load_string(12526), esriGPParameterTypeOptional)
{
}

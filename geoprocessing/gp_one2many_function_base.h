#pragma once
// Adds the optional ID field that receives each source feature's id.
#include "geoprocessing/gp_one2one_function_base.h"
#include "geoprocessing/gp_string.h"

class GpOne2ManyFunctionBase : public GpOne2OneFunctionBase {
public:
    // The value of "id_field_name" without blanks around it.
    std::wstring id_field_name(vp_type& vp) override;

protected:
    GpOne2ManyFunctionBase();

    gputils::GpString id_field_name_;
};

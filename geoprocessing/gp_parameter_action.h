#pragma once
// Steps a tool runs before or after one of its parameters is checked, to
// adapt the parameter to the others.
#include "geoprocessing/gp_validation_parameters.h"

namespace gputils {

class GpParameterValidateActionBase {
public:
    virtual ~GpParameterValidateActionBase() = default;
    virtual void run(GpFunctionValidationParameters& vp) = 0;
};

// Calls a member function of the tool.
template <class Tool>
class GpParameterMemFunAction final : public GpParameterValidateActionBase {
public:
    using Member = void (Tool::*)(GpFunctionValidationParameters&);

    GpParameterMemFunAction(Tool* tool, Member member) : tool_(tool), member_(member) {}
    void run(GpFunctionValidationParameters& vp) override { (tool_->*member_)(vp); }

private:
    Tool* tool_;
    Member member_;
};

}  // namespace gputils

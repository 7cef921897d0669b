#pragma once
// What every tool shares: it tells the geoprocessor its name and
// parameters, validates the values it is given, and runs under the
// geoprocessor's cancel tracker and message list, every failure ending as a
// message. A tool adds its parameter definitions and its validation,
// update and execute steps.
#include <string>

#include "core/progress_tracker.h"
#include "core/registration.h"
#include "geoprocessing/gp_parameter_list.h"
#include "geoprocessing/gp_validation_parameters.h"
#include "platform/geoprocessing/gp_function.h"
#include "platform/geoprocessing/gp_utilities.h"

namespace gputils {
class GpParameterDef;
}

class GpFunctionBase : public virtual IGPFunction {
public:
    using vp_type = gputils::GpFunctionValidationParameters;

    ~GpFunctionBase() override;

    virtual std::wstring name() = 0;
    virtual std::wstring display_name() = 0;
    virtual long help_context() = 0;
    // Checks across parameters, after the per-parameter checks.
    virtual void validate_values(vp_type& vp);
    // Values the tool derives for the geoprocessor (an output's schema);
    // run only while updating and without errors.
    virtual void update_values(vp_type& vp);
    virtual void execute(vp_type& vp, velkor::ProgressTracker& tracker) = 0;

    std::wstring Name() override;
    std::wstring DisplayName() override;
    IArrayPtr ParameterInfo() override;
    IUIDPtr DialogCLSID() override;
    IGPFunctionNamePtr FullName() override;
    std::wstring HelpFile() override;
    long HelpContext() override;
    std::wstring MetadataFile() override;
    VARIANT GetRenderer(IUnknown* parameter) override;
    HRESULT Validate(IArray* values, bool update_values, IGPEnvironmentManager* environment,
                     IGPMessagesPtr& messages) override;
    HRESULT Execute(IArray* values, ITrackCancel* track_cancel, IGPEnvironmentManager* environment,
                    IGPMessages* messages) override;

    void set_factory(IGPFunctionFactory* factory) { factory_ = factory; }
    const gputils::GpParameterList& parameters() const { return parameters_; }

protected:
    GpFunctionBase();
    void add_parameter(gputils::GpParameterDef& definition) { parameters_.add(definition); }
    // The definition registered under a keyword; null when there is none.
    gputils::GpParameterDef* parameter(const std::wstring& keyword) const { return parameters_.find(keyword); }

private:
    HRESULT validation_error(HRESULT result, const std::wstring& text);

    velkor::ModuleLock lock_;
    IGPUtilitiesPtr utilities_;
    IGPFunctionFactoryPtr factory_;
    gputils::GpParameterList parameters_;
};

// The COM object of a tool class.
template <class Tool>
class GpFunctionCLASS final : public com::Object<Tool> {
};

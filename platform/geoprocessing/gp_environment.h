#pragma once
// The geoprocessor's environment settings that tools read.
#include "platform/com/com_ptr.h"

class IGPEnvironmentManager : public virtual IUnknown {
public:
    // Whether a run may replace existing outputs. Off unless set.
    virtual bool OverwriteOutput() const = 0;
    virtual void put_OverwriteOutput(bool overwrite) = 0;
};
VK_SMARTPTR(IGPEnvironmentManager);

namespace gp {

IGPEnvironmentManagerPtr new_environment_manager();

// What checks read: without an environment, overwriting is allowed.
inline bool overwrite_allowed(IGPEnvironmentManager* environment)
{
    return !environment || environment->OverwriteOutput();
}

}  // namespace gp

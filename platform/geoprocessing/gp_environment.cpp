/*
 * Keeps the overwrite setting as a single flag that starts out false, so a new environment forbids
 * overwriting, whereas overwrite_allowed permits it when given none.
 */
#include "platform/geoprocessing/gp_environment.h"

namespace gp {
namespace {

class GPEnvironmentManager final : public com::Object<IGPEnvironmentManager> {
public:
    bool OverwriteOutput() const override { return overwrite_; }
    void put_OverwriteOutput(bool overwrite) override { overwrite_ = overwrite; }

private:
    bool overwrite_ = false;
};

}  // namespace

IGPEnvironmentManagerPtr new_environment_manager()
{
    return com::make<GPEnvironmentManager>();
}

}  // namespace gp

#include "geoprocessing/gp_one2one_function_base.h"

#include "geoprocessing/gp_not_available.h"

// The conversions run on the operations of the geometry subsystem, which
// this build does not hold yet.
void GpOne2OneFunctionBase::execute(vp_type&, velkor::ProgressTracker&)
{
    gputils::throw_not_available(Name());
}

// Fitting a spatial reference's domains to the data it will hold.
#include <cmath>
#include <stdexcept>

#include "core/dataset_utils.h"
#include "platform/com/com_error.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/spatial_reference.h"

namespace utils {
namespace {

// One step's failure must not stop the others.
template <class Step>
void guarded(Step step)
{
    // Only these two exception types are swallowed; another, such as std::bad_alloc, still reaches
    // the caller and ends the remaining steps.
    try {
        step();
    } catch (const _com_error&) {
        // Best effort: see above.
    } catch (const std::runtime_error&) {
        // Likewise.
    }
}

// Envelopes without M or Z report NaN ranges; those steps are skipped.
bool is_range(double low, double high)
{
    // Both ends must be finite: 0 to 25 passes, 0 to NaN or to infinity does not.
    return std::isfinite(low) && std::isfinite(high);
}

}  // namespace

// The XY step comes first because it projects the envelope that the M and Z steps read afterwards.
// If the projection raises, the XY domain stays as it was and the other two steps still run.
void fit_spatial_reference_domain(ISpatialReference* spatial_reference, IEnvelope* envelope)
{
    if (!spatial_reference || !envelope)
        return;
    guarded([&] {
        envelope->Project(spatial_reference);
        double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
        envelope->QueryCoords(&xmin, &ymin, &xmax, &ymax);
        // QueryCoords gives both minima first, SetDomain wants the X pair and then the Y pair. All
        // four are doubles, so a mix-up would compile.
        spatial_reference->SetDomain(xmin, xmax, ymin, ymax);
        ISpatialReferencePtr own = envelope->SpatialReference();
        if (own && own->HasXYPrecision()) {
            double false_x = 0, false_y = 0, units = 0;
            own->GetFalseOriginAndUnits(&false_x, &false_y, &units);
            spatial_reference->SetFalseOriginAndUnits(false_x, false_y, units);
        }
    });
    guarded([&] {
        // This return leaves only the lambda, so the Z step below still runs.
        if (!is_range(envelope->MMin(), envelope->MMax()))
            return;
        spatial_reference->SetMDomain(envelope->MMin(), envelope->MMax());
        ISpatialReferencePtr own = envelope->SpatialReference();
        if (own && own->HasMPrecision()) {
            double false_m = 0, units = 0;
            own->GetMFalseOriginAndUnits(&false_m, &units);
            spatial_reference->SetMFalseOriginAndUnits(false_m, units);
        }
    });
    guarded([&] {
        // For an envelope whose ZMin is NaN the step ends here, and the reference keeps the Z
        // domain it had.
        if (!is_range(envelope->ZMin(), envelope->ZMax()))
            return;
        spatial_reference->SetZDomain(envelope->ZMin(), envelope->ZMax());
        ISpatialReferencePtr own = envelope->SpatialReference();
        if (own && own->HasZPrecision()) {
            double false_z = 0, units = 0;
            own->GetZFalseOriginAndUnits(&false_z, &units);
            spatial_reference->SetZFalseOriginAndUnits(false_z, units);
        }
    });
}

}  // namespace utils

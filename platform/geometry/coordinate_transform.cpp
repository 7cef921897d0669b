/*
 * Wraps one GDAL transformation between two coordinate systems. create decides whether one is
 * needed and builds it; transform and transform_bounds then use it as often as wanted. Each GDAL
 * call runs while a QuietGdalErrors object lives, and a failure is raised with the message taken
 * from that object or a text naming both systems.
 */
#include "platform/geometry/coordinate_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <ogr_spatialref.h>

#include "platform/com/com_error.h"
#include "platform/com/number_text.h"
#include "platform/geometry/geometry_cancel.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/spatial_reference_core.h"
#include "platform/geometry/spatial_reference_text.h"

namespace {

// GDAL allocated the transformation, so GDAL's own function must free it.
struct TransformationDeleter {
    void operator()(OGRCoordinateTransformation* transformation) const
    {
        OGRCoordinateTransformation::DestroyCT(transformation);
    }
};

std::wstring number_text(double value)
{
    return spatial_reference_text::from_utf8(com::format_number(value, 17).c_str());
}

}  // namespace

// Defined here so that the header needs no GDAL types.
struct CoordinateTransform::Impl {
    std::unique_ptr<OGRCoordinateTransformation, TransformationDeleter> transformation;
    std::wstring description;  // "from A to B", for error texts
};

CoordinateTransform::CoordinateTransform(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defaulted here and not in the header, because unique_ptr can delete an Impl only where the type
// is complete.
CoordinateTransform::~CoordinateTransform() = default;

std::unique_ptr<CoordinateTransform> CoordinateTransform::create(ISpatialReference* from, ISpatialReference* to)
{
    const SpatialReferenceCore* source = core_of(from);
    const SpatialReferenceCore* target = core_of(to);
    if (!source || !target || !source->srs() || !target->srs())
        return nullptr;
    // Equal systems give null like unknown ones, so a caller must test the result before using it.
    if (source->same_coordinate_system(*target))
        return nullptr;

    auto impl = std::make_unique<Impl>();
    impl->description = L"from " + source->name() + L" to " + target->name();
    spatial_reference_text::QuietGdalErrors quiet;
    // The cores keep the traditional GIS axis order, which the transformation
    // takes over from its two definitions.
    impl->transformation.reset(OGRCreateCoordinateTransformation(source->srs(), target->srs()));
    if (!impl->transformation)
        _com_issue_errorex(E_FAIL, quiet.last_message(L"No coordinate transformation " + impl->description));
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<CoordinateTransform>(new CoordinateTransform(std::move(impl)));
}

void CoordinateTransform::transform(double* x, double* y, double* z_or_null, std::size_t count) const
{
    // Comes before the null check, so null arrays are accepted with a count of 0.
    if (count == 0)
        return;
    if (!x || !y)
        _com_issue_errorex(E_POINTER, L"A null coordinate array was passed to a coordinate transformation");

    // Work on copies so that a failure leaves the caller's coordinates as
    // they were.
    std::vector<double> xs(x, x + count);
    std::vector<double> ys(y, y + count);
    std::vector<double> zs;
    if (z_or_null)
        zs.assign(z_or_null, z_or_null + count);
    // Starting at 0 makes a point count as failed unless Transform marks it as done.
    std::vector<int> success(count, 0);

    spatial_reference_text::QuietGdalErrors quiet;
    // A block at a time, with a cancel check between blocks: millions of
    // points take seconds.
    constexpr std::size_t points_per_block = 1 << 16;
    // 150000 points go in blocks of 65536, 65536 and 18928, starting at 0, 65536 and 131072. The
    // block size also keeps the cast to int in range.
    for (std::size_t start = 0; start < count; start += points_per_block) {
        // No check before the first block, so small shapes skip it. Leaving here is harmless to
        // the caller's arrays, since only the copies have changed so far.
        if (start > 0)
            geometry::raise_if_cancelled(L"Projecting a shape");
        const std::size_t block = std::min(points_per_block, count - start);
        impl_->transformation->Transform(static_cast<int>(block), xs.data() + start, ys.data() + start,
                                         z_or_null ? zs.data() + start : nullptr, nullptr, success.data() + start);
    }
    // The flags and the values are both tested, as PROJ marks a failed point with an infinite
    // coordinate. The message quotes x[i] and y[i], which still hold the untransformed point.
    for (std::size_t i = 0; i < count; ++i) {
        if (!success[i] || !std::isfinite(xs[i]) || !std::isfinite(ys[i]))
            _com_issue_errorex(E_FAIL,
                               quiet.last_message(L"The point (" + number_text(x[i]) + L", " + number_text(y[i]) +
                                                  L") cannot be projected " + impl_->description));
    }
    // Reached only once each point has passed; copying doubles cannot throw, so the caller sees
    // all of the result or none.
    std::copy(xs.begin(), xs.end(), x);
    std::copy(ys.begin(), ys.end(), y);
    if (z_or_null)
        std::copy(zs.begin(), zs.end(), z_or_null);
}

void CoordinateTransform::transform_bounds(double xmin, double ymin, double xmax, double ymax, double* out_xmin,
                                           double* out_ymin, double* out_xmax, double* out_ymax,
                                           int densify_points) const
{
    if (!out_xmin || !out_ymin || !out_xmax || !out_ymax)
        _com_issue_errorex(E_POINTER, L"A null pointer was passed for a transformed bound");
    spatial_reference_text::QuietGdalErrors quiet;
    // GDAL writes straight into the caller's variables, without the copies transform makes, so
    // they should not be relied on after an error. A negative densify_points becomes 0.
    if (!impl_->transformation->TransformBounds(xmin, ymin, xmax, ymax, out_xmin, out_ymin, out_xmax, out_ymax,
                                                std::max(densify_points, 0)))
        _com_issue_errorex(E_FAIL, quiet.last_message(L"The rectangle cannot be projected " + impl_->description));
}

// A cancel ends the long GEOS calls of its own thread and no other.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <sstream>

#include <ogr_geometry.h>

#include <vector>

#include "platform/com/com_error.h"
#include "platform/geometry/coordinate_transform.h"
#include "platform/geometry/geometry_cancel.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/ogr_geometry.h"
#include "platform/geometry/spatial_reference.h"
#include "tests/platform/geometry/geometry_wkt.h"

using velkor::test::from_wkt;

namespace {

using namespace std::chrono_literals;

// A star whose points alternate between two radii: buffering it takes GEOS
// far longer than the tests wait.
std::string spiky_polygon(int count)
{
    std::ostringstream text;
    text.precision(10);
    text << "POLYGON ((";
    for (int i = 0; i <= count; ++i) {
        const double angle = 2.0 * M_PI * (i % count) / count;
        const double radius = i % 2 ? 100.0 : 1000.0;
        text << (i ? "," : "") << radius * std::cos(angle) << ' ' << radius * std::sin(angle);
    }
    text << "))";
    return text.str();
}

// The result of buffering the shape under a scope whose run is cancelled
// once `cancel` is set.
HRESULT buffer_under_scope(IGeometry* shape, const std::atomic<bool>& cancel)
{
    const geometry::CancelScope scope([&cancel] { return cancel.load(); });
    try {
        ITopologicalOperatorPtr(shape)->Buffer(1.0);
        return S_OK;
    } catch (const _com_error& error) {
        return error.Error();
    }
}

TEST(GeometryCancel, ACancelEndsALongGeosCallWithAnAbort)
{
    IGeometryPtr star = from_wkt(spiky_polygon(200'000));
    std::atomic<bool> cancel{false};
    auto run = std::async(std::launch::async, [&] { return buffer_under_scope(star, cancel); });
    std::this_thread::sleep_for(200ms);
    cancel = true;
    ASSERT_EQ(run.wait_for(60s), std::future_status::ready) << "the call went on after the cancel";
    EXPECT_EQ(run.get(), E_ABORT);
    // The thread's calls after its scope ended run as before.
    EXPECT_FALSE(ITopologicalOperatorPtr(from_wkt("POLYGON ((0 0,0 1,1 1,1 0,0 0))"))->Buffer(1.0)->IsEmpty());
}

TEST(GeometryCancel, CallsOfOtherThreadsGoOn)
{
    IGeometryPtr star = from_wkt(spiky_polygon(200'000));
    std::atomic<bool> cancel{false};
    std::atomic<bool> stop{false};
    // Another run, never cancelled, buffering small shapes all the while.
    auto other = std::async(std::launch::async, [&] {
        const std::atomic<bool> never{false};
        IGeometryPtr square = from_wkt("POLYGON ((0 0,0 1,1 1,1 0,0 0))");
        int failures = 0;
        while (!stop)
            failures += buffer_under_scope(square, never) != S_OK;
        return failures;
    });
    auto cancelled = std::async(std::launch::async, [&] { return buffer_under_scope(star, cancel); });
    std::this_thread::sleep_for(200ms);
    cancel = true;
    ASSERT_EQ(cancelled.wait_for(60s), std::future_status::ready) << "the call went on after the cancel";
    EXPECT_EQ(cancelled.get(), E_ABORT);
    stop = true;
    EXPECT_EQ(other.get(), 0);
}

// Loops of our own over every vertex of a shape end on a cancel too.
TEST(GeometryCancel, SmoothingAndDensifyingALongLineEndOnACancel)
{
    std::ostringstream text;
    text << "LINESTRING (";
    for (int i = 0; i < 20'000; ++i)
        text << (i ? "," : "") << i << ' ' << (i * 7919) % 1000;
    text << ")";
    const struct {
        const char* name;
        void (*work)(IPolycurve*);
    } cases[] = {
        {"smooth", [](IPolycurve* line) { line->Smooth(0.0); }},
        {"densify", [](IPolycurve* line) { line->Densify(0.5, 0.0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IPolycurvePtr line = from_wkt(text.str());
        const geometry::CancelScope scope([] { return true; });
        // The scope asks its run only every few milliseconds: the work
        // begins once it has seen the cancel.
        while (!geometry::cancel_requested()) {}
        try {
            c.work(line);
            ADD_FAILURE() << "the work went on after the cancel";
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), E_ABORT);
        }
    }
}

// Steps that copy or project every vertex of a shape at once take seconds
// on a line of millions of vertices: they stop at a cancel too.
TEST(GeometryCancel, ACancelEndsTheReadingAndProjectingOfALongLine)
{
    constexpr int count = 200'000;
    OGRLineString stored;
    stored.setNumPoints(count);
    std::vector<double> xs(count), ys(count);
    for (int i = 0; i < count; ++i) {
        stored.setPoint(i, i, (i * 7919) % 1000);
        xs[i] = 500'000.0 + i * 0.01;
        ys[i] = 5'000'000.0 + (i * 7919) % 1000;
    }
    ISpatialReferencePtr utm = create_spatial_reference_environment()->CreateSpatialReference(32633);
    ISpatialReferencePtr degrees = create_spatial_reference_environment()->CreateSpatialReference(4326);
    const auto projection = CoordinateTransform::create(utm, degrees);
    ASSERT_TRUE(projection);
    const struct {
        const char* name;
        std::function<void()> work;
    } cases[] = {
        {"read from OGR", [&] { geometry_from_ogr(stored, nullptr); }},
        {"project", [&] { projection->transform(xs.data(), ys.data(), nullptr, xs.size()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const geometry::CancelScope scope([] { return true; });
        while (!geometry::cancel_requested()) {}
        try {
            c.work();
            ADD_FAILURE() << "the work went on after the cancel";
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), E_ABORT);
        }
    }
    // Cancelled, the projection leaves the coordinates as they were.
    EXPECT_EQ(xs[count - 1], 500'000.0 + (count - 1) * 0.01);
}

}  // namespace

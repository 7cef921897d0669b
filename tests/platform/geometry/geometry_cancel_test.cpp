// A cancel ends the long GEOS calls of its own thread and no other.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>

#include <geos_c.h>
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
HRESULT buffer_under_scope(IGeometry* shape, const std::function<bool()>& cancel)
{
    const geometry::CancelScope scope(cancel);
    try {
        ITopologicalOperatorPtr(shape)->Buffer(1.0);
        return S_OK;
    } catch (const _com_error& error) {
        return error.Error();
    }
}

// Set on a thread while GEOS stops at one of its check points there.
thread_local bool at_geos_check_point = false;
GEOSInterruptCallback* callback_before_ours = nullptr;

void note_geos_check_point()
{
    at_geos_check_point = true;
    if (callback_before_ours)
        callback_before_ours();
    at_geos_check_point = false;
}

// From here on, a question a scope asks is known to come from inside GEOS
// when at_geos_check_point is set.
void watch_geos_check_points()
{
    // The scopes' own callback is registered first, and is called from ours.
    { const geometry::CancelScope registers([] { return false; }); }
    static std::once_flag once;
    std::call_once(once, [] { callback_before_ours = GEOS_interruptRegisterCallback(&note_geos_check_point); });
}

// A run cancelled from another thread once its call is inside GEOS: the
// first question asked there tells the test and holds the call until the
// test has cancelled. A call that ends without being asked there ends the
// wait too.
class CancelInsideGeos {
public:
    std::function<bool()> question()
    {
        return [this] {
            std::unique_lock lock(mutex_);
            if (at_geos_check_point && !inside_) {
                inside_ = true;
                changed_.notify_all();
            }
            if (inside_)
                changed_.wait(lock, [this] { return cancelled_; });
            return cancelled_;
        };
    }
    // Runs `call`, then tells a waiting test that it ended.
    HRESULT run(const std::function<HRESULT()>& call)
    {
        const HRESULT result = call();
        const std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
        return result;
    }
    // Whether the call came inside GEOS before it ended.
    bool wait_until_inside()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return inside_ || ended_; });
        return inside_;
    }
    void cancel()
    {
        const std::lock_guard lock(mutex_);
        cancelled_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool inside_ = false;
    bool ended_ = false;
    bool cancelled_ = false;
};

TEST(GeometryCancel, ACancelEndsALongGeosCallWithAnAbort)
{
    watch_geos_check_points();
    IGeometryPtr star = from_wkt(spiky_polygon(200'000));
    CancelInsideGeos call;
    auto buffered = std::async(std::launch::async,
                               [&] { return call.run([&] { return buffer_under_scope(star, call.question()); }); });
    EXPECT_TRUE(call.wait_until_inside()) << "the call ended before GEOS asked whether to stop";
    call.cancel();
    ASSERT_EQ(buffered.wait_for(60s), std::future_status::ready) << "the call went on after the cancel";
    EXPECT_EQ(buffered.get(), E_ABORT);
    // The thread's calls after its scope ended run as before.
    EXPECT_FALSE(ITopologicalOperatorPtr(from_wkt("POLYGON ((0 0,0 1,1 1,1 0,0 0))"))->Buffer(1.0)->IsEmpty());
}

TEST(GeometryCancel, CallsOfOtherThreadsGoOn)
{
    watch_geos_check_points();
    IGeometryPtr star = from_wkt(spiky_polygon(200'000));
    CancelInsideGeos call;
    std::atomic<bool> stop{false};
    std::atomic<int> buffered{0};
    // Another run, never cancelled, buffering small shapes all the while.
    auto other = std::async(std::launch::async, [&] {
        IGeometryPtr square = from_wkt("POLYGON ((0 0,0 1,1 1,1 0,0 0))");
        int failures = 0;
        while (!stop) {
            failures += buffer_under_scope(square, [] { return false; }) != S_OK;
            ++buffered;
        }
        return failures;
    });
    auto cancelled = std::async(std::launch::async,
                                [&] { return call.run([&] { return buffer_under_scope(star, call.question()); }); });
    // The other run's calls go on while this call is held inside GEOS,
    // as the cancel ends it, and after.
    const auto buffered_since = [&](int before) {
        while (buffered <= before + 2 && other.wait_for(0s) != std::future_status::ready)
            std::this_thread::yield();
    };
    EXPECT_TRUE(call.wait_until_inside()) << "the call ended before GEOS asked whether to stop";
    buffered_since(buffered);
    call.cancel();
    ASSERT_EQ(cancelled.wait_for(60s), std::future_status::ready) << "the call went on after the cancel";
    EXPECT_EQ(cancelled.get(), E_ABORT);
    buffered_since(buffered);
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

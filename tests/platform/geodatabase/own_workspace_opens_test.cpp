// A worker that opens a workspace the window's thread has open reads it
// through a GDAL dataset of its own, at the same time, and leaves the
// process's shared workspace as it was.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace_object.h"
#include "platform/geodatabase/workspace_open.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace gdb::test {
namespace {

// Reads one class of points from two threads at once: the main thread through the shared
// workspace, a worker through the one it opens while an OwnWorkspaceOpens object lives on its
// stack. Each thread sums the x coordinates several times, and a wrong sum would show that one
// reader disturbed the other. The second test drops each opened workspace at once in both threads,
// so that opening races with the last release. What the worker of the first test records is in
// plain variables, read only after the join.
constexpr int point_count = 2000;

void insert_points(IFeatureClass* points)
{
    IFeatureCursorPtr cursor = points->Insert(true);
    IFeatureBufferPtr buffer = points->CreateFeatureBuffer();
    for (int i = 0; i < point_count; ++i) {
        // x is the row's number, so the sum over all rows is known beforehand; y plays no part in
        // it.
        buffer->putref_Shape(velkor::test::from_wkt(("POINT (" + std::to_string(i) + " 7)").c_str()));
        cursor->InsertFeature(buffer);
    }
    cursor->Flush();
}

double sum_of_x(IFeatureClass* points)
{
    double sum = 0;
    IFeatureCursorPtr cursor = points->Search(nullptr, false);
    for (IFeaturePtr feature = cursor->NextFeature(); feature; feature = cursor->NextFeature()) {
        double x = 0, y = 0;
        IPointPtr(feature->Shape())->QueryCoords(&x, &y);
        sum += x;
    }
    return sum;
}

class OwnWorkspaceOpensOf : public ::testing::TestWithParam<Kind> {};

TEST_P(OwnWorkspaceOpensOf, AWorkerReadsThroughADatasetOfItsOwnBesideTheSharedOne)
{
    velkor::test::TempDir dir;
    IWorkspacePtr shared = create_workspace(GetParam(), dir.path());
    IFeatureClassPtr points = create_feature_class(IFeatureWorkspacePtr(shared), L"points", esriGeometryPoint);
    insert_points(points);
    const std::wstring path = shared->PathName();
    // The sum of 0 to 1999 is 2000 * 1999 / 2 = 1999000. Whole numbers of this size are exact in a
    // double, so the sums can be compared for equality.
    const double expected = double(point_count) * (point_count - 1) / 2;
    constexpr int rounds = 5;

    bool own_object = false;
    bool own_dataset = false;
    std::vector<double> read_by_worker;
    std::thread worker([&] {
        // Declared before the workspace is opened, and so destroyed after it when the thread ends.
        OwnWorkspaceOpens own;
        IWorkspacePtr opened = factory_for(GetParam())->OpenFromFile(path);
        own_object = opened.get() != shared.get();
        own_dataset = &workspace_core_of(opened.get())->dataset() != &workspace_core_of(shared.get())->dataset();
        // Leaving early keeps read_by_worker empty, so the comparison of its sums fails as well.
        if (!own_object || !own_dataset)
            return;
        IFeatureClassPtr own_points = IFeatureWorkspacePtr(opened)->OpenFeatureClass(L"points");
        for (int i = 0; i < rounds; ++i)
            read_by_worker.push_back(sum_of_x(own_points));
    });
    std::vector<double> read_by_window;
    // Runs before the join, so that these reads can overlap the worker's.
    for (int i = 0; i < rounds; ++i)
        read_by_window.push_back(sum_of_x(points));
    worker.join();

    EXPECT_TRUE(own_object) << "the worker was handed the shared workspace";
    EXPECT_TRUE(own_dataset) << "the worker reads through the shared GDAL dataset";
    EXPECT_EQ(read_by_worker, std::vector<double>(rounds, expected));
    EXPECT_EQ(read_by_window, std::vector<double>(rounds, expected));
    EXPECT_TRUE(factory_for(GetParam())->OpenFromFile(path) == shared) << "the shared workspace was replaced";
}

INSTANTIATE_TEST_SUITE_P(All, OwnWorkspaceOpensOf, ::testing::Values(Kind::FileGdb, Kind::Shapefile, Kind::GeoPackage),
                         [](const auto& info) { return std::string(kind_name(info.param)); });

// The window's thread opens a folder and lets it go again and again while a
// worker opens the same folder: the worker must never take a reference to
// the workspace whose last reference has just gone.
TEST(OwnWorkspaceOpens, AWorkerOpeningAFolderTheWindowKeepsLettingGoNeverGetsAGoneWorkspace)
{
    velkor::test::TempDir dir;
    // The temporary workspace pointer is released at the end of this statement; only the path is
    // kept.
    const std::wstring path = create_workspace(Kind::Shapefile, dir.path())->PathName();
    IWorkspaceFactoryPtr factory = factory_for(Kind::Shapefile);
    std::atomic<bool> stop = false;
    std::atomic<long> worker_opens = 0;
    std::thread worker([&] {
        OwnWorkspaceOpens own;
        while (!stop) {
            IWorkspacePtr opened = factory->OpenFromFile(path);
            if (opened && opened->Exists())
                ++worker_opens;
        }
    });
    long window_opens = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    const auto give_up = end + std::chrono::seconds(60);
    // Runs for two seconds, and for up to sixty more only while the worker has not yet managed a
    // single open, as on a busy machine.
    for (auto now = end - std::chrono::seconds(2); now < end || (worker_opens == 0 && now < give_up);
         now = std::chrono::steady_clock::now()) {
        // Released at the end of each pass, which makes the reference count fall again and again
        // while the worker opens.
        IWorkspacePtr opened = factory->OpenFromFile(path);
        window_opens += opened && opened->Exists();
    }
    stop = true;
    worker.join();
    EXPECT_GT(window_opens, 0);
    EXPECT_GT(worker_opens.load(), 0);
}

}  // namespace
}  // namespace gdb::test

// An import into the name of an earlier class replaces it only when the run
// succeeded: a cancelled, failed or killed run leaves the earlier class
// under its name.
#include <gtest/gtest.h>
#include <signal.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <functional>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "exchange/kml_import.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/workspace_factory.h"
#include "tests/exchange/kml_file.h"
#include "tests/faults/faulty_child.h"
#include "tests/support/ogrinfo.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using velkor::test::kml_document;
using velkor::test::write_text_file;

// Point i lies at longitude i and latitude 1 and is named by the prefix and i, so a row's name
// tells which run wrote it and at which place.
std::string points_document(int count, const std::string& prefix)
{
    std::string content;
    for (int i = 0; i < count; ++i)
        content += "<Placemark><name>" + prefix + std::to_string(i) + "</name><Point><coordinates>" +
            std::to_string(i) + ",1</coordinates></Point></Placemark>";
    return kml_document("<Document>" + content + "</Document>");
}

// Class names and their rows' names, as GDAL reads the container.
std::vector<std::pair<std::string, std::vector<std::string>>> contents(const std::filesystem::path& container)
{
    // Registering the drivers again is harmless, so each call may do it.
    GDALAllRegister();
    // Opened for reading alone: the check must not alter or repair the container it looks at.
    GDALDatasetUniquePtr dataset(GDALDataset::Open(container.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    std::vector<std::pair<std::string, std::vector<std::string>>> found;
    if (!dataset) {
        // A failure that does not stop the test; the caller goes on with an empty list.
        ADD_FAILURE() << "cannot open " << container;
        return found;
    }
    for (auto* layer : dataset->GetLayers()) {
        std::vector<std::string> names;
        for (auto& feature : *layer)
            names.push_back(feature->GetFieldAsString("Name"));
        found.emplace_back(layer->GetName(), names);
    }
    // The order of the classes may differ between containers, so they are sorted by name. The rows
    // stay in the order GDAL gives them.
    std::sort(found.begin(), found.end());
    return found;
}

// A tracker whose progress calls the hook at its n-th cancel check, in the
// middle of the walk over the placemarks; the run is cancelled from then on
// when the hook answers true.
class HookedTracker final : public velkor::ProgressTracker {
public:
    // n counts from 1: with n = 20, nineteen checks pass untouched and the twentieth calls the
    // hook.
    HookedTracker(int n, std::function<bool()> hook) : n_(n), hook_(std::move(hook)) {}

    std::unique_ptr<velkor::Progressor> create_progressor() override { return inner_.create_progressor(); }
    std::unique_ptr<velkor::MultiProgressor> create_multi_progressor() override
    {
        // The progressor handed out wraps the real one and reports to this tracker, so the tracker
        // has to outlive it.
        return std::make_unique<Hooked>(inner_.create_multi_progressor(), *this);
    }
    ITrackCancelPtr track_cancel(const std::wstring&, int, int) override { return nullptr; }

private:
    // Counts the cancel checks and passes all other calls on to the real progressor. The count
    // lives in the owner, so it runs on if the import asks for more than one progressor.
    class Hooked final : public velkor::MultiProgressor {
    public:
        Hooked(std::unique_ptr<velkor::MultiProgressor> inner, HookedTracker& owner)
            : inner_(std::move(inner)), owner_(owner)
        {
        }
        // Const as the interface demands, yet it may change the owner, since a reference member
        // does not pass its constness on.
        bool cancelled() const override
        {
            // The test is for equality, so the hook runs once, at check n. Its answer is kept in
            // cancel_: once true, later checks report a cancelled run as well.
            if (++owner_.checks_ == owner_.n_ && owner_.hook_())
                owner_.cancel_ = true;
            return owner_.cancel_ || inner_->cancelled();
        }
        void range(int minimum, int maximum) override { inner_->range(minimum, maximum); }
        void position(int position) override { inner_->position(position); }
        int position() const override { return inner_->position(); }
        int min_position() const override { return inner_->min_position(); }
        int max_position() const override { return inner_->max_position(); }
        void message(const std::wstring& text) override { inner_->message(text); }
        void animation_type(unsigned int type) override { inner_->animation_type(type); }
        void total_range(int minimum, int maximum) override { inner_->total_range(minimum, maximum); }
        void total_position(int position) override { inner_->total_position(position); }
        int total_position() const override { return inner_->total_position(); }
        int total_min_position() const override { return inner_->total_min_position(); }
        int total_max_position() const override { return inner_->total_max_position(); }
        void total_message(const std::wstring& text) override { inner_->total_message(text); }

    private:
        std::unique_ptr<velkor::MultiProgressor> inner_;
        HookedTracker& owner_;
    };

    velkor::HeadlessProgressTracker inner_;
    int n_;
    std::function<bool()> hook_;
    int checks_ = 0;
    bool cancel_ = false;
};

// One kind of storage to run the tests on: name becomes part of the test's name, and file is what
// the factory's Create makes in the test folder out of the name "data".
struct Container {
    const char* name;
    // A function, so each use gets a factory of its own, made while the test runs.
    std::function<IWorkspaceFactoryPtr()> factory;
    const char* file;
};

// Starts each test with a container that already holds imp_points with the rows old0 and old1, and
// with settings_ ready to import 40 new points under the same name.
class KMLImportReplacing : public ::testing::TestWithParam<Container> {
protected:
    KMLImportReplacing()
    {
        ::setenv("TMPDIR", scratch_.path().c_str(), 1);
        // A journal of replacements of its own.
        ::setenv("VELKOR_REGISTRY_DIR", registry_.path().c_str(), 1);
        // The environment is set above before the factory or the import first runs, so that this
        // container's work is recorded in the test's own registry folder.
        GetParam().factory()->Create(com::path_text(dir_.path()), L"data");
        // This name serves both the earlier import and the new one; that is what makes the second
        // a replacement.
        settings_.points_name = com::path_text(container() / "imp_points");
        settings_.keep_name = true;
        settings_.input_path = com::path_text(write_text_file(dir_ / "earlier.kml", points_document(2, "old")));
        velkor::HeadlessProgressTracker tracker;
        KMLImport import;
        import.run(settings_, nullptr, tracker);
        // From here on settings_ points at the new file. Its 40 placemarks leave room for a hook
        // at the twentieth cancel check to strike while rows are being written.
        settings_.input_path = com::path_text(write_text_file(dir_ / "new.kml", points_document(40, "new")));
    }
    ~KMLImportReplacing() override
    {
        ::unsetenv("TMPDIR");
        ::setenv("VELKOR_REGISTRY_DIR", previous_registry_.c_str(), 1);
    }

    std::filesystem::path container() const { return dir_ / GetParam().file; }

    // Allows for an unfinished class beside the earlier one, which a killed run may leave. The
    // test of a cancelled run alone does not use it, as there nothing else may remain.
    void expect_earlier_class_only()
    {
        auto found = contents(container());
        // A killed run may leave its own class, named as unfinished.
        std::erase_if(found, [](const auto& entry) { return entry.first.starts_with("imp_points_unfinished"); });
        EXPECT_EQ(found, (decltype(found){{"imp_points", {"old0", "old1"}}}));
    }

    velkor::test::TempDir dir_;
    velkor::test::TempDir scratch_;
    velkor::test::TempDir registry_;
    // Read by the member initializer, so before the constructor's body sets the variable anew. The
    // variable has to be set when the tests start, as a string cannot be built from a null
    // pointer.
    std::string previous_registry_ = std::getenv("VELKOR_REGISTRY_DIR");
    KMLImportSettings settings_;
};

TEST_P(KMLImportReplacing, ASuccessfulRunReplacesTheEarlierClass)
{
    velkor::HeadlessProgressTracker tracker;
    {
        // The block ends the import, and with it its hold on the output, before GDAL opens the
        // container.
        KMLImport import;
        import.run(settings_, nullptr, tracker);
        ASSERT_TRUE(import.output(KMLImport::points));
        EXPECT_EQ(import.output(KMLImport::points)->FeatureCount(nullptr), 40);
    }
    const auto found = contents(container());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].first, "imp_points");
    EXPECT_EQ(found[0].second.size(), 40u);
    // With the count of 40 above, this shows that the old rows were replaced, not added to.
    EXPECT_EQ(found[0].second.front(), "new0");
}

TEST_P(KMLImportReplacing, ACancelledRunLeavesTheEarlierClassAndNothingElse)
{
    // The hook does nothing but answer true, which cancels the run at check 20.
    HookedTracker cancelling(20, [] { return true; });
    {
        KMLImport import;
        EXPECT_THROW(import.run(settings_, nullptr, cancelling), velkor::OperationCancelledException);
        // A cancelled run offers no output class, not even a partly filled one.
        EXPECT_FALSE(import.output(KMLImport::points));
    }
    auto found = contents(container());
    // Compares the whole content: a run that ends by an exception can still clean up, so no
    // unfinished class is excused here.
    EXPECT_EQ(found, (decltype(found){{"imp_points", {"old0", "old1"}}}));
}

TEST_P(KMLImportReplacing, ARunKilledMidWayLeavesTheEarlierClassUnderItsName)
{
    // The run goes on in a child process, because SIGKILL ends the process it hits at once,
    // without destructors or handlers. That leaves the container as a crash would.
    auto child = faults::test::Child::function(
        [&] {
            // raise does not return when the signal kills the process; the comparison is there to
            // give the hook a bool.
            HookedTracker tracker(20, [] { return ::raise(SIGKILL) != 0; });
            KMLImport import;
            import.run(settings_, nullptr, tracker);
            return 0;
        },
        {});
    // Proves that the child died at the hook. Had the import finished first, it would have ended
    // with exit code 0 and no signal.
    EXPECT_EQ(child.wait().signal, SIGKILL);
    // The next opening by the program finishes what the killed run left.
    ASSERT_TRUE(GetParam().factory()->OpenFromFile(com::path_text(container())));
    expect_earlier_class_only();
}

// Killed, then run again: the next run finds what the killed one left.
class KMLImportAfterAKill : public KMLImportReplacing {
protected:
    // Leaves the container as a run killed at its twentieth cancel check leaves it. No opening by
    // the program follows here, so the next step of the test is the first to meet the remains.
    void kill_a_run()
    {
        auto child = faults::test::Child::function(
            [&] {
                HookedTracker tracker(20, [] { return ::raise(SIGKILL) != 0; });
                KMLImport import;
                import.run(settings_, nullptr, tracker);
                return 0;
            },
            {});
        // A failed ASSERT leaves this helper and not the test that called it.
        ASSERT_EQ(child.wait().signal, SIGKILL);
    }
};

TEST_P(KMLImportAfterAKill, ACancelledNextRunLeavesTheEarlierClassUnderItsName)
{
    kill_a_run();
    // The second run breaks off too, so the earlier class has to survive two unfinished
    // replacements in a row.
    HookedTracker cancelling(20, [] { return true; });
    {
        KMLImport import;
        EXPECT_THROW(import.run(settings_, nullptr, cancelling), velkor::OperationCancelledException);
    }
    expect_earlier_class_only();
}

TEST_P(KMLImportAfterAKill, ASuccessfulNextRunLeavesItsClassAndNoSetAsideCopy)
{
    kill_a_run();
    velkor::HeadlessProgressTracker tracker;
    {
        KMLImport import;
        import.run(settings_, nullptr, tracker);
    }
    auto found = contents(container());
    // The killed run's own class, named as unfinished, is no copy of the data.
    std::erase_if(found, [](const auto& entry) { return entry.first.starts_with("imp_points_unfinished"); });
    // One class in all: a copy of the earlier data under any other name would make it two.
    ASSERT_EQ(found.size(), 1u) << testing::PrintToString(found);
    EXPECT_EQ(found[0].first, "imp_points");
    EXPECT_EQ(found[0].second.size(), 40u);
    // Nothing of the set-aside's record is left in the folder either.
    const std::filesystem::path folder =
        std::filesystem::is_directory(container()) ? container() : container().parent_path();
    // For a container that is a folder the search is inside it, for a single file such as
    // data.gpkg it is in the folder around it, where the record would lie.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".imp_points")) << entry.path();
}

// The names of the files in `folder` and below it.
std::vector<std::string> file_names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string());
    // The order of a directory walk is not fixed; sorting makes the listing the same from run to
    // run.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_P(KMLImportAfterAKill, TheNextStartOfEitherProgramPutsTheEarlierClassBack)
{
    const fs::path folder = fs::is_directory(container()) ? container() : container().parent_path();
    // The fixture points the variable at a folder of the test's own, so what lies here comes from
    // this test alone.
    const fs::path journal = fs::path(std::getenv("VELKOR_REGISTRY_DIR")) / "replacements";
    // A shapefile is opened by its file name with the ending, a class in a database by its bare
    // name. The comparison is with a std::string so that the characters are compared and not the
    // pointers.
    const std::string input = GetParam().file == std::string("data") ? "imp_points.shp" : "imp_points";
    // Each entry is a program followed by its arguments. The first start just lists and does not
    // name the container; the second opens the class itself.
    const std::vector<std::vector<std::string>> starts = {
        {VELKORGP_PATH, "list"},
        {VELKORMAP_PATH, "--new-document", (dir_ / "after.mxd").string(), (container() / input).string()}};
    for (const auto& start : starts) {
        SCOPED_TRACE(start.front());
        // Killed anew for each program, so each one meets fresh remains. The second pass relies on
        // the first having put the earlier class back.
        kill_a_run();
        const auto started =
            faults::test::Child::program(start.front(), {start.begin() + 1, start.end()}, dir_.path(), {}, "start")
                .wait();
        EXPECT_EQ(started.exit_code, 0) << started.err;

        // Read apart from the programs, by GDAL's own tool.
        const std::string info = velkor::test::ogrinfo(container(), "-so -al");
        // Two features are the earlier rows; 40 would mean that the new class had taken the name.
        EXPECT_NE(info.find("Layer name: imp_points\n"), std::string::npos) << info;
        EXPECT_NE(info.find("Feature Count: 2\n"), std::string::npos) << info;
        EXPECT_EQ(info.find("ERROR"), std::string::npos) << info;
        EXPECT_EQ(contents(container()), (decltype(contents(container())){{"imp_points", {"old0", "old1"}}}));
        for (const auto& name : file_names(folder)) {
            // Stricter than expect_earlier_class_only(): after a program's start not even the
            // unfinished class may remain, nor a set-aside copy or its record.
            EXPECT_EQ(name.find("_unfinished"), std::string::npos) << name;
            EXPECT_EQ(name.find("_old_"), std::string::npos) << name;
            EXPECT_FALSE(fs::path(name).filename().string().starts_with(".imp_points")) << name;
        }
        // The journal may be gone or just empty. The listing is made when the check fails, which
        // needs an existing folder, so the walk does not meet a missing one.
        EXPECT_TRUE(!fs::exists(journal) || fs::is_empty(journal)) << testing::PrintToString(file_names(journal));
    }
}

// A derived fixture is a suite of its own and does not run its base's tests, so it needs its own
// list of containers. The last argument names each case, as in Containers/…/GeoPackage, in place
// of a number.
INSTANTIATE_TEST_SUITE_P(
    Containers, KMLImportAfterAKill,
    ::testing::Values(Container{"ShapefileFolder", [] { return gdb::new_shapefile_workspace_factory(); }, "data"},
                      Container{"GeoPackage", [] { return gdb::new_access_workspace_factory(); }, "data.gpkg"},
                      Container{"FileGeodatabase", [] { return gdb::new_file_gdb_workspace_factory(); }, "data.gdb"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same three containers as above: a folder of files, a single database file and a folder that
// is one database. A kind added to one list has to be added to the other to be tested throughout.
INSTANTIATE_TEST_SUITE_P(
    Containers, KMLImportReplacing,
    ::testing::Values(Container{"ShapefileFolder", [] { return gdb::new_shapefile_workspace_factory(); }, "data"},
                      Container{"GeoPackage", [] { return gdb::new_access_workspace_factory(); }, "data.gpkg"},
                      Container{"FileGeodatabase", [] { return gdb::new_file_gdb_workspace_factory(); }, "data.gdb"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

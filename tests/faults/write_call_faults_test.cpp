// Writes into a file geodatabase that meet a refused write call inside a
// run of writes to one file (a header, the page that starts a block of row
// offsets, the catalog's free-space list, a file's last write), and tools
// that change their input, failed or killed part way: afterwards the store
// reads whole and old, or whole and new. A replacement killed once it stood leaves its old class to the
// next start, which deletes it only as it was, and an output edited after
// its run was killed keeps the edit.
#include <gtest/gtest.h>

#include <signal.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/faults/fault_fixture.h"
#include "tests/support/corpus.h"
#include "tests/support/fault_shim.h"
#include "tests/support/ogrinfo.h"
#include "tests/support/sanitized_build.h"
#include "tests/support/scoped_env.h"

namespace faults::test {
namespace {

namespace fs = std::filesystem;
namespace shim = velkor::test::fault_shim;
using velkor::test::ScopedEnv;

// Where the shim acts: a write call or a step, and how.
struct Fault {
    std::optional<long> write_at;
    std::optional<long> step_at;
    shim::Mode mode = shim::Mode::eio;
};

// Another program's edit: "Edited elsewhere" as the name of the class's
// first row.
void edit_first_name_elsewhere(const fs::path& container, const std::string& name)
{
    GDALAllRegister();
    gp::test::GdalDatasetPtr other(static_cast<GDALDataset*>(
        GDALOpenEx(container.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr)));
    ASSERT_TRUE(other);
    OGRLayer* layer = other->GetLayerByName(name.c_str());
    ASSERT_TRUE(layer);
    const int field = layer->GetLayerDefn()->GetFieldIndex("name");
    ASSERT_GE(field, 0);
    OGRFeatureUniquePtr first(layer->GetNextFeature());
    ASSERT_TRUE(first);
    first->SetField(field, "Edited elsewhere");
    ASSERT_EQ(layer->SetFeature(first.get()), OGRERR_NONE);
}

void expect_one_row_edited_elsewhere(const fs::path& container, const std::string& name)
{
    gp::test::GdalDatasetPtr read(static_cast<GDALDataset*>(
        GDALOpenEx(container.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
    OGRLayer* layer = read ? read->GetLayerByName(name.c_str()) : nullptr;
    ASSERT_TRUE(layer);
    layer->SetAttributeFilter("name = 'Edited elsewhere'");
    EXPECT_EQ(layer->GetFeatureCount(TRUE), 1);
}

class WriteCallFaults : public FaultTest {
protected:
    void SetUp() override
    {
        register_tools();
        fs::create_directories(dir_.path() / "in");
        fs::create_directories(dir_.path() / "data");
    }

    // `arguments` run under the shim watching data/ and the journal of
    // replacements, its write calls and steps logged.
    Finished run(const std::vector<std::string>& arguments, const Fault& fault = {})
    {
        std::vector<std::unique_ptr<ScopedEnv>> env;
        env.push_back(std::make_unique<ScopedEnv>("LD_PRELOAD", shim::library().string()));
        env.push_back(std::make_unique<ScopedEnv>(shim::watch_variable,
                                                  at("data") + ":" + (registry() / "replacements").string()));
        fs::remove(write_log());
        fs::remove(step_log());
        env.push_back(std::make_unique<ScopedEnv>(shim::write_log_variable, write_log().string()));
        env.push_back(std::make_unique<ScopedEnv>(shim::log_variable, step_log().string()));
        env.push_back(std::make_unique<ScopedEnv>(shim::mode_variable, shim::mode_name(fault.mode)));
        if (fault.write_at)
            env.push_back(std::make_unique<ScopedEnv>(shim::write_at_variable, std::to_string(*fault.write_at)));
        if (fault.step_at)
            env.push_back(std::make_unique<ScopedEnv>(shim::at_variable, std::to_string(*fault.step_at)));
        Child child = start(VELKORGP_PATH, arguments);
        env.clear();
        return child.wait();
    }

    fs::path write_log() const { return logs() / "writes.log"; }
    fs::path step_log() const { return logs() / "steps.log"; }

    // The next starts: velkorgp's, and the desktop opening the store
    // (a geodatabase's opening puts back an interrupted edit) through
    // its class `kept`.
    void start_again(const std::string& kept = "data/store.gdb/kept")
    {
        const Finished listed = velkorgp({"list"});
        ASSERT_EQ(listed.exit_code, 0) << listed.err;
        const Finished opened = velkormap({"--screenshot", at("logs/start.png"), "--overwrite", at(kept)});
        ASSERT_EQ(opened.exit_code, 0) << opened.err;
    }

    // What the store holds, read by GDAL; "unreadable" for a class that
    // cannot be read whole.
    ClassRows store(const std::string& container = "data/store.gdb") { return all_rows(dir_.path(), container); }

    // The world copied aside and back, for each point of a sweep.
    void keep() { fs::copy(dir_.path() / "data", dir_.path() / "kept_data", fs::copy_options::recursive); }
    void restore()
    {
        fs::remove_all(dir_.path() / "data");
        fs::copy(dir_.path() / "kept_data", dir_.path() / "data", fs::copy_options::recursive);
    }

    // The write calls to fail, one at a time: the distinct ones of a whole
    // run whose path holds one of `parts`.
    std::vector<std::pair<long, std::string>> chosen_writes(const std::vector<std::string>& parts)
    {
        const auto writes = shim::read_write_log(write_log());
        std::vector<std::pair<long, std::string>> chosen;
        for (const long number : shim::distinct_write_calls(writes)) {
            const shim::WriteCall& write = writes[static_cast<std::size_t>(number - 1)];
            for (const std::string& part : parts)
                if (write.path.find(part) != std::string::npos) {
                    chosen.emplace_back(number, write.call + " " + std::to_string(write.size) + " bytes at " +
                                                    std::to_string(write.position) + " of " + write.path);
                    break;
                }
        }
        return chosen;
    }
};

std::vector<std::vector<std::string>> polygons(int count)
{
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < count; ++i) {
        const std::string x = std::to_string(i * 10);
        const std::string w = std::to_string(i * 10 + 1 + i % 4);
        rows.push_back({"POLYGON ((" + x + " 0," + x + " 2," + w + " 2," + w + " 0," + x + " 0))", std::to_string(i)});
    }
    return rows;
}

// Where the zones lie: in a container, or as shapefiles of the folder.
struct InPlaceStore {
    const char* name;
    const char* container;

    std::string path(const std::string& name) const
    {
        return *container ? std::string("data/") + container + "/" + name : "data/" + name + ".shp";
    }
    std::string store() const { return *container ? std::string("data/") + container : "data"; }
};

const InPlaceStore in_place_stores[] = {
    {"file_gdb", "store.gdb"}, {"geopackage", "store.gpkg"}, {"shapefile", ""}};

void write_zones(const fs::path& folder, const InPlaceStore& store = in_place_stores[0])
{
    gp::test::write_layer(folder, {store.path("zones"), wkbPolygon, {{"id", OFTInteger}}, polygons(30), 3857});
    gp::test::write_layer(folder, {store.path("kept"), wkbPolygon, {{"id", OFTInteger}}, polygons(3), 3857});
}

// The zones with a filled AREA field: each row's value is its area.
bool zones_whole_new(const ClassRows& rows)
{
    if (rows.size() != 2)
        return false;
    for (const auto& [name, features] : rows) {
        if (name != "zones")
            continue;
        if (features.size() != 30)
            return false;
        for (const std::string& row : features)
            if (row.find("|AREA=") == std::string::npos || row.find("|AREA=|") != std::string::npos ||
                row.ends_with("|AREA="))
                return false;
        return true;
    }
    return false;
}

// A class written over, by a new one of 1,200 rows (more than a block of
// 1,024 row offsets): after a refused write to its row index or to a
// free-space list the run succeeds with the new class whole, or fails
// leaving the old class or, once it stood, the new one, whole.
TEST_F(WriteCallFaults, ARefusedWriteToARowIndexOrFreeListNeverPassesAsSuccess)
{
    if (velkor::test::sanitized_build)
        GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
    write_parts(dir_.path(), "in/parts.shp", 600);
    gp::test::write_layer(dir_.path(), {"data/store.gdb/out", wkbPoint, {{"id", OFTInteger}}, {{"POINT (1 1)", "1"}}});
    gp::test::write_layer(dir_.path(), {"data/store.gdb/kept", wkbPoint, {{"id", OFTInteger}}, {{"POINT (2 2)", "2"}}});
    const std::vector<std::string> split{"run", "VelkorPro_Multipart2Singlepart", "--overwrite", at("in/parts.shp"),
                                         at("data/store.gdb/out")};
    keep();
    const ClassRows old_rows = store();
    ASSERT_EQ(run(split).exit_code, 0);
    start_again();
    const ClassRows new_rows = store();
    ASSERT_NE(new_rows, old_rows);
    const auto chosen = chosen_writes({".gdbtablx", ".freelist"});
    ASSERT_FALSE(chosen.empty());
    for (const auto& [number, what] : chosen) {
        SCOPED_TRACE(what);
        restore();
        const Finished failed = run(split, {number, {}, shim::Mode::eio});
        ASSERT_EQ(failed.signal, 0) << failed.err;
        start_again();
        const ClassRows now = store();
        if (failed.exit_code == 0)
            EXPECT_EQ(now, new_rows) << "the run succeeded with its output not whole";
        else
            EXPECT_TRUE(now == old_rows || now == new_rows) << failed.out << failed.err;
    }
}

// A replacement of the counties' centroids killed once its record said
// that it stood, before its old class went; another program then edits
// one value of that old class, its rows as many as before. The next start
// deletes no class that is not as the run recorded it: the old one stays
// with its record, and the start says why.
TEST_F(WriteCallFaults, ASetAsideClassEditedSinceItsRunWasKilledStaysWithItsRecord)
{
    if (velkor::test::sanitized_build)
        GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
    VELKOR_REQUIRE_CORPUS();
    using velkor::test::CorpusStore;
    const std::string counties = velkor::test::copy_corpus_layer(CorpusStore::file_gdb, "counties", dir_ / "data");
    const fs::path gdb = fs::path(counties).parent_path();
    const long long rows = velkor::test::corpus_count(CorpusStore::file_gdb, "counties");
    const std::vector<std::string> centroids_of{
        "run", "VelkorPro_Features2Centroids", "--overwrite", counties, (gdb / "pts").string()};
    ASSERT_EQ(velkorgp(centroids_of).exit_code, 0);
    keep();
    ASSERT_EQ(run(centroids_of).exit_code, 0);
    // The record's last rewrite says that the run finished; the one before
    // it, that the replacement stood.
    const fs::path journal = registry() / "replacements";
    std::vector<long> rewrites;
    const auto steps = shim::read_log(step_log());
    for (std::size_t n = 1; n <= steps.size(); ++n)
        if (steps[n - 1].call == "rename" && fs::path(steps[n - 1].path).parent_path() == journal)
            rewrites.push_back(static_cast<long>(n));
    ASSERT_GE(rewrites.size(), 2u);
    restore();
    const Finished killed = run(centroids_of, {{}, rewrites[rewrites.size() - 2], shim::Mode::kill_after});
    ASSERT_EQ(killed.signal, SIGKILL) << killed.err;
    std::string aside;
    for (const auto& [name, count] : velkor::test::ogrinfo_feature_counts(gdb))
        if (name.starts_with("pts_old_"))
            aside = name;
    ASSERT_FALSE(aside.empty()) << velkor::test::ogrinfo(gdb, "-so");

    ASSERT_NO_FATAL_FAILURE(edit_first_name_elsewhere(gdb, aside));
    ASSERT_EQ(velkor::test::ogrinfo_feature_counts(gdb).at(aside), rows);

    for (int start = 0; start < 2; ++start) {
        const Finished listed = velkorgp({"list"});
        EXPECT_EQ(listed.exit_code, 0) << listed.err;
        EXPECT_NE(listed.err.find(aside), std::string::npos) << listed.err;
        EXPECT_NE(listed.err.find("differ"), std::string::npos) << listed.err;
    }
    const std::map<std::string, long long> now = velkor::test::ogrinfo_feature_counts(gdb);
    EXPECT_EQ(now.count(aside) ? now.at(aside) : -1, rows);
    EXPECT_EQ(now.count("pts") ? now.at("pts") : -1, rows);
    ASSERT_NO_FATAL_FAILURE(expect_one_row_edited_elsewhere(gdb, aside));
    EXPECT_FALSE(fs::is_empty(journal));
}

// An output of the counties' centroids killed once its class had the name
// and the transaction that gave it the name had committed, before its
// record said so; `commit` is that transaction's last step (`call` on a
// path ending in `path_end`), the `from_end`th such step of the whole run,
// counted from its end.
struct NamedThenKilled {
    velkor::test::CorpusStore store;
    bool replaces = false;
    std::string call;
    std::string path_end;
    std::size_t from_end = 1;
    // Whether the next start has something to leave, and says so.
    bool told = false;
};

void PrintTo(const NamedThenKilled& row, std::ostream* out)
{
    *out << velkor::test::corpus_store_name(row.store) << (row.replaces ? " replacement" : " new output");
}

const NamedThenKilled named_then_killed[] = {
    // The swap's edit commits as its backup folder goes; a replacement's
    // last one deletes the old class.
    {velkor::test::CorpusStore::file_gdb, true, "rmdir", ".ogrtransaction_backup", 2, true},
    {velkor::test::CorpusStore::file_gdb, false, "rmdir", ".ogrtransaction_backup", 1, true},
    // The renames and the old table's drop commit as the journal goes. A
    // new class is made and named in one transaction, with no record.
    {velkor::test::CorpusStore::geopackage, true, "unlink", "-journal", 1, false},
};

class EditedAfterKill : public WriteCallFaults, public ::testing::WithParamInterface<NamedThenKilled> {};

// Another program then edits one value of the new class. The next starts
// keep that edit, and the class set aside, if any, where it is; a start
// that leaves what the run made says so. They deleted the new class with
// the edit and put the old one back in a file geodatabase.
TEST_P(EditedAfterKill, TheNextStartKeepsTheEdit)
{
    if (velkor::test::sanitized_build)
        GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
    VELKOR_REQUIRE_CORPUS();
    const NamedThenKilled& row = GetParam();
    const std::string counties = velkor::test::copy_corpus_layer(row.store, "counties", dir_ / "data");
    const fs::path container = fs::path(counties).parent_path();
    const long long rows = velkor::test::corpus_count(row.store, "counties");
    const std::vector<std::string> centroids_of{
        "run", "VelkorPro_Features2Centroids", "--overwrite", counties, (container / "pts").string()};
    if (row.replaces) {
        ASSERT_EQ(velkorgp(centroids_of).exit_code, 0);
    }
    keep();
    ASSERT_EQ(run(centroids_of).exit_code, 0);
    std::vector<long> commits;
    const auto steps = shim::read_log(step_log());
    for (std::size_t n = 1; n <= steps.size(); ++n)
        if (steps[n - 1].call == row.call && steps[n - 1].path.ends_with(row.path_end))
            commits.push_back(static_cast<long>(n));
    ASSERT_GE(commits.size(), row.from_end);
    restore();
    const Finished killed = run(centroids_of, {{}, commits[commits.size() - row.from_end], shim::Mode::kill_after});
    ASSERT_EQ(killed.signal, SIGKILL) << killed.err;
    ASSERT_EQ(velkor::test::ogrinfo_feature_counts(container).at("pts"), rows);
    const auto set_aside = [&] {
        std::vector<std::string> names;
        for (const auto& [name, count] : velkor::test::ogrinfo_feature_counts(container))
            if (name.starts_with("pts_old_"))
                names.push_back(name);
        return names;
    };
    const std::vector<std::string> aside = set_aside();

    ASSERT_NO_FATAL_FAILURE(edit_first_name_elsewhere(container, "pts"));

    const Finished first_start = velkorgp({"list"});
    EXPECT_EQ(first_start.exit_code, 0) << first_start.err;
    EXPECT_EQ(first_start.err.find("changed after") != std::string::npos, row.told) << first_start.err;
    const Finished second_start = velkorgp({"list"});
    EXPECT_EQ(second_start.exit_code, 0) << second_start.err;
    EXPECT_EQ(second_start.err.find("pts"), std::string::npos) << second_start.err;
    EXPECT_EQ(velkor::test::ogrinfo_feature_counts(container).at("pts"), rows);
    EXPECT_EQ(set_aside(), aside);
    ASSERT_NO_FATAL_FAILURE(expect_one_row_edited_elsewhere(container, "pts"));
}

INSTANTIATE_TEST_SUITE_P(Outputs, EditedAfterKill, ::testing::ValuesIn(named_then_killed),
                         [](const auto& info) {
                             return velkor::test::corpus_store_name(info.param.store) +
                                 (info.param.replaces ? "_replacement" : "_new_output");
                         });

class InPlaceWriteCallFaults : public WriteCallFaults, public ::testing::WithParamInterface<InPlaceStore> {};

// Calculate Area into a class of each kind of store, each distinct write of
// the run refused in turn, and killed after the first write to each file of
// the store: the class reads as before, or with the field filled in every
// row, and nothing else is left in the store.
TEST_P(InPlaceWriteCallFaults, AnInPlaceToolThatFailsOrIsKilledLeavesItsInputWholeOldOrWholeNew)
{
    if (velkor::test::sanitized_build)
        GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
    const InPlaceStore& where = GetParam();
    write_zones(dir_.path(), where);
    const std::vector<std::string> calculate{"run", "VelkorPro_CalculateArea",
                                             "in_features=" + at(where.path("zones")), "out_field=AREA"};
    keep();
    const ClassRows old_rows = store(where.store());
    const Finished whole = run(calculate);
    ASSERT_EQ(whole.exit_code, 0) << whole.err;
    start_again(where.path("kept"));
    ASSERT_TRUE(zones_whole_new(store(where.store())));
    const auto steps = shim::read_log(step_log());
    // The store's files: a geodatabase's, a GeoPackage and its journal, the
    // folder's shapefiles.
    const std::string files = (dir_.path() / where.store()).string();
    const auto chosen = chosen_writes({files});
    ASSERT_FALSE(chosen.empty());
    for (const auto& [number, what] : chosen) {
        SCOPED_TRACE("refused: " + what);
        restore();
        const Finished failed = run(calculate, {number, {}, shim::Mode::eio});
        ASSERT_EQ(failed.signal, 0) << failed.err;
        start_again(where.path("kept"));
        const ClassRows now = store(where.store());
        if (failed.exit_code == 0)
            EXPECT_TRUE(zones_whole_new(now)) << "the run succeeded with its field not filled";
        else
            EXPECT_EQ(now, old_rows) << failed.out << failed.err;
    }
    // Killed after the first write to each file of the store (the field's
    // description added to the class among them).
    std::set<std::string> met;
    for (std::size_t n = 1; n <= steps.size(); ++n) {
        const shim::Step& step = steps[n - 1];
        if ((step.call != "fwrite" && step.call != "write" && step.call != "pwrite") || !step.path.starts_with(files) ||
            !met.insert(step.path).second)
            continue;
        SCOPED_TRACE("killed after step " + std::to_string(n) + ": " + step.call + " " + step.path);
        restore();
        const Finished killed = run(calculate, {{}, static_cast<long>(n), shim::Mode::kill_after});
        ASSERT_EQ(killed.signal, SIGKILL) << killed.err;
        start_again(where.path("kept"));
        const ClassRows now = store(where.store());
        EXPECT_TRUE(now == old_rows || zones_whole_new(now));
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, InPlaceWriteCallFaults, ::testing::ValuesIn(in_place_stores),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace faults::test

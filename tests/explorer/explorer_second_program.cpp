// The second-program axis: at each sampled step of a write path, the run
// stands still while another program acts on the same store. It opens and
// closes a GeoPackage through SQLite, reads the store through GDAL, and
// commits a small write of its own (a row into a table of its own in a
// GeoPackage, a file in the folder). Then the run goes on. Its output must
// be whole and new, the other program's committed change must still be
// there, and the next start and the checks of explorer_checks.h must hold.
// A lock or check of ours that opens and closes the database file outside
// SQLite drops SQLite's locks on it: the other program's close then deletes
// the run's log, and the run's close wipes the other program's commit.
#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>

#include "tests/explorer/explorer_axis.h"
#include "tests/explorer/step_sample.h"
#include "tests/support/sanitized_build.h"
#include "tests/support/scoped_env.h"
#include "tests/support/sqlite_client.h"
#include "tests/support/temp_dir.h"

namespace velkor::test::explorer {
namespace {

using faults::test::Finished;

// The rows of the axis, and whether their GeoPackage keeps a write-ahead
// log (its loss is what a dropped lock leads to) or a rollback journal.
struct SecondProgramRow {
    const char* row;
    bool wal = false;
};

const SecondProgramRow second_program_rows[] = {
    {"tool_replace_shapefile"}, {"append_shapefile"},  {"tool_replace_geopackage", true},
    {"append_geopackage"},      {"append_file_gdb"},   {"tool_replace_file_gdb"},
};

std::string quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

// The GeoPackage's table of the other program's own.
constexpr const char* notes_table = "second_notes";

// What the other program does, as a shell command line. What it committed
// it says with "ok" in logs/second.out; a log (-wal) the run holds open that
// is deleted under it, after the other program's close, with logs/wal_lost.
std::string second_program(const World& world, const std::string& store)
{
    const std::string said = quoted(world.logs() / "second.out");
    if (store == "geopackage") {
        const std::string gpkg = quoted(world.data() / "store.gpkg");
        const std::string client = quoted(VELKOR_SQLITE_CLIENT_PATH);
        return client + " " + gpkg + " >/dev/null 2>&1; ogrinfo -ro -so -al " + gpkg + " >/dev/null 2>&1; " + client +
            " " + gpkg + " 'INSERT INTO " + notes_table + " VALUES (1)' >" + said + " 2>&1; " +
            "if ls -l /proc/$VELKOR_RUN_PID/fd 2>/dev/null | grep -q 'store.gpkg-wal (deleted)'; then echo lost >" +
            quoted(world.logs() / "wal_lost") + "; fi";
    }
    const fs::path read = store == "file_gdb" ? world.data() / "store.gdb" : world.data();
    return "ogrinfo -ro -so -al " + quoted(read) + " >/dev/null 2>&1; printf written >" +
        quoted(world.data() / "second_note.txt") + " && echo ok >" + said;
}

// The rows of the other program's table, as GDAL reads them; -1 when
// they cannot be read.
long long notes_in(const fs::path& gpkg)
{
    GDALAllRegister();
    std::unique_ptr<GDALDataset> dataset(static_cast<GDALDataset*>(
        GDALOpenEx(gpkg.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
    if (!dataset)
        return -1;
    OGRLayer* counted =
        dataset->ExecuteSQL((std::string("SELECT count(*) FROM ") + notes_table).c_str(), nullptr, nullptr);
    if (!counted)
        return -1;
    std::unique_ptr<OGRFeature> row(counted->GetNextFeature());
    const long long rows = row ? row->GetFieldAsInteger64(0) : -1;
    dataset->ReleaseResultSet(counted);
    return rows;
}

// Whether the other program's committed change is there, as it made it;
// it is then taken away, so that the checks find the world as the run
// alone would have left it.
std::string other_change_kept(const World& world, const std::string& store)
{
    if (store == "geopackage") {
        const fs::path gpkg = world.data() / "store.gpkg";
        const long long notes = notes_in(gpkg);
        if (notes != 1)
            return "the other program's committed row is gone (" + std::to_string(notes) + " rows in its table)";
        const std::string deleted = run_sqlite_client(gpkg, std::string("DELETE FROM ") + notes_table);
        return deleted == "ok" ? "" : "the other program's row cannot be taken away: " + deleted;
    }
    const fs::path note = world.data() / "second_note.txt";
    if (faults::test::file_bytes(note) != "written")
        return "the other program's file is gone or changed";
    fs::remove(note);
    return "";
}

struct SecondProgramCase {
    std::size_t row;
    int part;
};

std::vector<SecondProgramCase> second_program_cases()
{
    std::vector<SecondProgramCase> all;
    for (std::size_t row = 0; row < std::size(second_program_rows); ++row)
        for (int part = 0; part < path_row(second_program_rows[row].row).parts; ++part)
            all.push_back({row, part});
    return all;
}

void PrintTo(const SecondProgramCase& c, std::ostream* out)
{
    *out << second_program_rows[c.row].row << " part " << c.part + 1;
}

class SecondProgram : protected WorldOfATest, public ::testing::TestWithParam<SecondProgramCase> {
protected:
    const SecondProgramRow& axis_row() const { return second_program_rows[GetParam().row]; }
    const PathRow& row() const { return path_row(axis_row().row); }

    // The GeoPackage in the journal mode of the row, with the other
    // program's table.
    void prepare_store() const
    {
        if (row().store != "geopackage")
            return;
        const std::string made =
            run_sqlite_client(world_.data() / "store.gpkg", std::string(axis_row().wal ? "PRAGMA journal_mode=WAL; " : "") +
                                                                "CREATE TABLE " + notes_table + " (n INTEGER)");
        ASSERT_EQ(made, "ok");
    }

};

TEST_P(SecondProgram, BothProgramsKeepTheirData)
{
    if (sanitized_build)
        GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
    const Finished registered = world_.start_velkorgp();
    ASSERT_EQ(registered.exit_code, 0) << registered.err;
    row().make(world_);
    prepare_store();
    Checker checker(world_, row().written(world_), row().outputs_apart);
    checker.take_before();
    world_.keep("before");

    const fs::path log = world_.logs() / "reference.log";
    const Finished reference = world_.run(row().run(world_), {}, log);
    ASSERT_EQ(reference.exit_code, 0) << reference.out << reference.err;
    const std::vector<fault_shim::Step> steps = fault_shim::read_log(log);
    checker.take_new();
    ASSERT_TRUE(checker.changes());

    const std::vector<int> swept = part_of(sampled_steps(world_, steps), GetParam().part, row().parts);
    int points = 0;
    std::vector<std::string> failures;
    const fs::path point_log = world_.logs() / "point.log";
    for (const int n : swept) {
        world_.restore("before");
        fs::remove(point_log);
        fs::remove(world_.logs() / "second.out");
        fs::remove(world_.logs() / "wal_lost");
        const Finished run = world_.run(
            row().run(world_), {fault_shim::Mode::second_program, n, false, second_program(world_, row().store)},
            point_log);
        if (static_cast<int>(fault_shim::read_log(point_log).size()) < n)
            continue;
        ++points;
        std::vector<std::string> faults = faults_of_run_end(run, fault_shim::Mode::second_program, checker);
        if (run.signal == 0 && run.exit_code != 0)
            faults.push_back("the run failed beside the other program: " + run.out + run.err);
        if (fs::exists(world_.logs() / "wal_lost"))
            faults.push_back("the other program's close deleted the log (-wal) the run had open");
        const bool committed = faults::test::file_bytes(world_.logs() / "second.out").starts_with("ok");
        if (const std::string lost = committed ? other_change_kept(world_, row().store) : ""; !lost.empty())
            faults.push_back(lost);
        world_.age_records();
        const Finished start = world_.start_velkorgp();
        if (start.exit_code != 0)
            faults.push_back("velkorgp list failed: " + start.err);
        const auto after = checker.faults_after_starts();
        faults.insert(faults.end(), after.begin(), after.end());
        if (!faults.empty()) {
            const auto& step = steps[static_cast<std::size_t>(n - 1)];
            std::ostringstream text;
            text << "the other program at step " << n << " (" << step.call << " " << step.path << "):";
            for (const auto& fault : faults)
                text << "\n  " << fault;
            failures.push_back(text.str());
        }
    }
    std::cout << row().name() << " second_program part " << GetParam().part + 1 << ": " << steps.size()
              << " steps, " << swept.size() << " swept, " << points << " points, " << failures.size()
              << " with faults\n";
    RecordProperty("steps", static_cast<int>(steps.size()));
    RecordProperty("points", points);
    RecordProperty("faulty_points", static_cast<int>(failures.size()));
    if (!swept.empty()) {
        EXPECT_GT(points, 0);
    }
    for (const auto& failure : failures)
        ADD_FAILURE() << failure;
}

INSTANTIATE_TEST_SUITE_P(Paths, SecondProgram, ::testing::ValuesIn(second_program_cases()), [](const auto& info) {
    return std::string(second_program_rows[info.param.row].row) + "_part" + std::to_string(info.param.part + 1);
});

}  // namespace
}  // namespace velkor::test::explorer

// Runs of ours beside a neighbour on the same shapefile, on the corpus's
// counties: a second run of ours, a desktop session with unsaved edits,
// another program writing during the run, and the user's clean-up or edit
// after a kill. The neighbour's change and the run's both stand, or the run
// fails, saying why, and changes nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/desktop_edit_session.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/safety/append_undo.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/geometry/igeometry.h"
#include "tests/faults/fault_fixture.h"
#include "tests/support/corpus.h"
#include "tests/support/fault_shim.h"
#include "tests/support/ogrinfo.h"
#include "tests/support/rename_shim.h"
#include "tests/support/sanitized_build.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_tmpdir.h"

namespace faults::test {
namespace {

namespace fs = std::filesystem;
using velkor::test::CorpusStore;
using velkor::test::ScopedEnv;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class Neighbours : public FaultTest {
protected:
    void SetUp() override
    {
        fs::create_directories(data());
        fs::create_directories(tmp());
    }

    fs::path data() const { return dir_ / "data"; }
    // The temporary folder of every program here: where sessions keep their
    // copies and runs their locks.
    fs::path tmp() const { return dir_ / "tmp"; }

    // Rows [first, first + count) of a corpus layer as the shapefile
    // data/NAME.shp, written by GDAL's own ogr2ogr.
    void corpus_rows(const std::string& layer, const std::string& name, int first, int count) const
    {
        const std::string source = velkor::test::corpus_layer(CorpusStore::shapefile, layer);
        const std::string command = "ogr2ogr -f 'ESRI Shapefile' '" + (data() / (name + ".shp")).string() + "' '" +
            source + "' -where 'FID >= " + std::to_string(first) + " AND FID < " + std::to_string(first + count) +
            "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    long long rows(const std::string& name) const
    {
        const auto counts = velkor::test::ogrinfo_feature_counts(data() / (name + ".shp"));
        return counts.empty() ? -1 : counts.begin()->second;
    }

    std::string shapefile(const std::string& name) const { return (data() / (name + ".shp")).string(); }

    // velkorgp under the fault shim watching data/ and the registry: its
    // steps go to `log`; `mode` acts at step `at`, or at write call `at`.
    Finished shimmed_velkorgp(const std::vector<std::string>& arguments, const fs::path& log,
                              std::optional<velkor::test::fault_shim::Mode> mode = std::nullopt, int at = 0,
                              bool write_call = false, const std::string& second_program = {},
                              const std::optional<fs::path>& write_log = std::nullopt)
    {
        namespace shim = velkor::test::fault_shim;
        std::vector<std::unique_ptr<ScopedEnv>> set;
        const auto put = [&](const std::string& name, const std::string& value) {
            set.push_back(std::make_unique<ScopedEnv>(name, value));
        };
        put("LD_PRELOAD", shim::library().string());
        put(shim::watch_variable, data().string() + ":" + registry().string());
        put(shim::log_variable, log.string());
        if (write_log)
            put(shim::write_log_variable, write_log->string());
        if (mode) {
            put(shim::mode_variable, shim::mode_name(*mode));
            put(write_call ? shim::write_at_variable : shim::at_variable, std::to_string(at));
        }
        if (!second_program.empty())
            put(shim::second_program_variable, second_program);
        Child child = start(VELKORGP_PATH, arguments);
        set.clear();
        return child.wait();
    }
};

// The records in a journal; a draft describes no change, and a young one
// may be a live run's.
std::string records(const fs::path& journal)
{
    std::string names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(journal, error))
        if (entry.path().extension() != ".draft")
            names += entry.path().filename().string() + " ";
    return names;
}

// Whether the child has ended, without reaping it.
bool ended(pid_t pid)
{
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Two appends of 200 counties into the same 200: the first holds the
// destination with its rows written but not yet in the headers while the
// second starts. The second waits for it, then reads the destination anew:
// 600 rows. Without turns the second wrote its rows where the first's went
// on, and 400 were left, both runs saying they succeeded.
TEST_F(Neighbours, TwoAppendsIntoOneShapefileTakeTurns)
{
    VELKOR_REQUIRE_CORPUS();
    register_tools();
    const ScopedEnv temporary("TMPDIR", tmp().string());
    corpus_rows("counties", "dest", 0, 200);
    corpus_rows("counties", "first", 200, 200);
    corpus_rows("counties", "second", 400, 200);
    int holding[2], go[2];
    ASSERT_EQ(::pipe(holding), 0);
    ASSERT_EQ(::pipe(go), 0);
    Child first = Child::function(
        [&] {
            IFeatureWorkspacePtr workspace(gdb::new_shapefile_workspace_factory()->OpenFromFile(data().wstring()));
            IFeatureClassPtr dest = workspace->OpenFeatureClass(L"dest");
            IFeatureClassPtr from = workspace->OpenFeatureClass(L"first");
            gdb::AppendUndo undo{ITablePtr(dest)};
            IFeatureCursorPtr rows = from->Search(nullptr, false);
            IFeatureCursorPtr insert = dest->Insert(true);
            IFeatureBufferPtr buffer = dest->CreateFeatureBuffer();
            for (IFeaturePtr row = rows->NextFeature(); row; row = rows->NextFeature()) {
                buffer->putref_Shape(row->ShapeCopy());
                insert->InsertFeature(buffer);
            }
            char byte = 'h';
            if (::write(holding[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1)
                return 2;
            insert->Flush();
            undo.keep();
            return 0;
        },
        {});
    ::close(holding[1]);
    char byte = 0;
    ASSERT_EQ(::read(holding[0], &byte, 1), 1) << "the first append did not begin";
    Child second =
        start(VELKORGP_PATH, {"run", "VelkorPro_TransferConvertFeatures", shapefile("second"), shapefile("dest")}, {},
              "second");
    // It waits, saying so; without turns it ends first.
    ASSERT_TRUE(wait_until([&] { return contains(file_bytes(logs() / "second.out"), "Waiting for") || ended(second.pid()); }));
    ASSERT_EQ(::write(go[1], &byte, 1), 1);
    const Finished first_end = first.wait();
    const Finished second_end = second.wait();
    EXPECT_EQ(first_end.exit_code, 0);
    EXPECT_EQ(second_end.exit_code, 0) << second_end.out << second_end.err;
    EXPECT_EQ(rows("dest"), 600);
}

// Two runs appending 200 counties each into the same 200: the second starts
// once the first's record is gone, as the first closes its files, which
// writes their headers again. The second waits for it: 600 rows. It had
// taken its turn at once, and the first's headers, written over the
// second's, hid the second's rows, both runs saying they succeeded.
TEST_F(Neighbours, AnAppendKeepsItsTurnUntilItsFilesAreClosed)
{
    VELKOR_REQUIRE_CORPUS();
    if (velkor::test::sanitized_build)
        GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
    register_tools();
    const ScopedEnv temporary("TMPDIR", tmp().string());
    corpus_rows("counties", "dest", 0, 200);
    corpus_rows("counties", "first", 200, 200);
    corpus_rows("counties", "second", 400, 200);
    fs::copy(data(), dir_ / "pristine");
    const std::vector<std::string> first{"run", "VelkorPro_TransferConvertFeatures", shapefile("first"),
                                         shapefile("dest")};
    const Finished reference = shimmed_velkorgp(first, logs() / "reference.log");
    ASSERT_EQ(reference.exit_code, 0) << reference.out << reference.err;
    // The first step in data/ once the append's record is removed.
    const auto steps = velkor::test::fault_shim::read_log(logs() / "reference.log");
    int at = 0;
    bool record_gone = false;
    for (std::size_t i = 0; i < steps.size() && at == 0; ++i) {
        if (contains(steps[i].call, "unlink") && steps[i].path.ends_with(".append"))
            record_gone = true;
        else if (record_gone && steps[i].path.starts_with(data().string()))
            at = static_cast<int>(i) + 1;
    }
    ASSERT_GT(at, 0) << "the append writes nothing once its record is removed";
    fs::remove_all(data());
    fs::copy(dir_ / "pristine", data());

    const std::string out = (logs() / "second.txt").string();
    const std::string second = "(" + std::string(VELKORGP_PATH) + " run VelkorPro_TransferConvertFeatures '" +
        shapefile("second") + "' '" + shapefile("dest") + "' >'" + out + "' 2>&1; echo \"ended $?\" >>'" + out +
        "') & while ! grep -q 'Waiting for\\|^ended' '" + out + "' 2>/dev/null; do sleep 0.01; done";
    const Finished first_end =
        shimmed_velkorgp(first, logs() / "point.log", velkor::test::fault_shim::Mode::second_program, at, false, second);
    EXPECT_EQ(first_end.exit_code, 0) << first_end.out << first_end.err;
    ASSERT_TRUE(wait_until([&] { return contains(file_bytes(out), "ended"); }));
    EXPECT_TRUE(contains(file_bytes(out), "Waiting for")) << file_bytes(out);
    EXPECT_TRUE(contains(file_bytes(out), "ended 0")) << file_bytes(out);
    EXPECT_EQ(rows("dest"), 600);
}

// A desktop session holds unsaved edits of 200 counties (one deleted): a
// tool that changes its input, an append and a replacement are refused,
// saying so, and change nothing; the session's save then goes through.
// Calculate Area and the append had changed the shapefile and exited 0,
// and the session's save was refused: its edits were lost.
TEST_F(Neighbours, EveryWriteIntoAShapefileASessionHoldsEditsOfIsRefused)
{
    VELKOR_REQUIRE_CORPUS();
    register_tools();
    const ScopedEnv temporary("TMPDIR", tmp().string());
    corpus_rows("counties", "counties", 0, 200);
    corpus_rows("counties", "more", 200, 20);
    int edited[2], go[2];
    ASSERT_EQ(::pipe(edited), 0);
    ASSERT_EQ(::pipe(go), 0);
    const fs::path report = logs() / "session.txt";
    Child session = Child::function(
        [&] {
            IWorkspacePtr workspace = gdb::new_shapefile_workspace_factory()->OpenFromFile(data().wstring());
            ITablePtr counties = IFeatureWorkspacePtr(workspace)->OpenTable(L"counties");
            IWorkspaceEditPtr edit = gdb::desktop_edit_session(workspace);
            edit->StartEditing(false);
            edit->StartEditOperation();
            counties->GetRow(0)->Delete();
            edit->StopEditOperation();
            char byte = 'e';
            if (::write(edited[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1)
                return 2;
            try {
                edit->StopEditing(true);
            } catch (const _com_error& error) {
                std::ofstream(report) << com::utf8_from_wide(error.Description());
                return 1;
            }
            return 0;
        },
        {});
    ::close(edited[1]);
    char byte = 0;
    ASSERT_EQ(::read(edited[0], &byte, 1), 1) << "the session did not edit";
    const auto before = folder_bytes(data());
    const std::vector<std::string> runs[] = {
        {"run", "VelkorPro_CalculateArea", shapefile("counties"), "AREA"},
        {"run", "VelkorPro_TransferConvertFeatures", shapefile("more"), shapefile("counties")},
        {"run", "VelkorPro_Multipart2Singlepart", "--overwrite", shapefile("more"), shapefile("counties")},
    };
    for (const auto& arguments : runs) {
        SCOPED_TRACE(arguments[1]);
        const Finished run = velkorgp(arguments);
        EXPECT_NE(run.exit_code, 0) << run.out << run.err;
        EXPECT_TRUE(contains(run.out + run.err, "is being edited")) << run.out << run.err;
        EXPECT_TRUE(folder_bytes(data()) == before);
    }
    ASSERT_EQ(::write(go[1], &byte, 1), 1);
    const Finished saved = session.wait();
    EXPECT_EQ(saved.exit_code, 0) << file_bytes(report);
    EXPECT_EQ(rows("counties"), 199);
}

// Another program appends 200 counties (ogr2ogr -append) to the 3,231 while
// Calculate Area is about to swap its copy of them in: the run fails, saying
// so, and the 3,431 rows stay, without the field. It had swapped its copy
// in, and the 200 rows were lost.
TEST_F(Neighbours, CalculateAreaKeepsAnAppendAnotherProgramMadeDuringTheRun)
{
    VELKOR_REQUIRE_CORPUS();
    if (velkor::test::sanitized_build)
        GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
    register_tools();
    const ScopedEnv temporary("TMPDIR", tmp().string());
    corpus_rows("counties", "counties", 0, 3231);
    fs::create_directories(dir_ / "in");
    const std::string extra = (dir_ / "in" / "extra.shp").string();
    ASSERT_EQ(std::system(("ogr2ogr '" + extra + "' '" + velkor::test::corpus_layer(CorpusStore::shapefile, "counties") +
                           "' -where 'FID < 200' >/dev/null 2>&1")
                              .c_str()),
              0);
    fs::copy(data(), dir_ / "pristine");
    const std::vector<std::string> run{"run", "VelkorPro_CalculateArea", shapefile("counties"), "AREA"};
    const Finished reference = shimmed_velkorgp(run, logs() / "reference.log");
    ASSERT_EQ(reference.exit_code, 0) << reference.out << reference.err;
    // The record's last rename before the swap's first: the copy is made,
    // filled and read back, and about to take the name.
    const auto steps = velkor::test::fault_shim::read_log(logs() / "reference.log");
    int at = 0;
    for (std::size_t i = 0;
         i < steps.size() && !(contains(steps[i].call, "rename") && steps[i].path.starts_with(data().string())); ++i)
        if (contains(steps[i].call, "rename"))
            at = static_cast<int>(i) + 1;
    ASSERT_GT(at, 0);
    fs::remove_all(data());
    fs::copy(dir_ / "pristine", data());

    const std::string append = "ogr2ogr -append '" + shapefile("counties") + "' '" + extra + "'";
    const Finished beside = shimmed_velkorgp(run, logs() / "point.log", velkor::test::fault_shim::Mode::second_program,
                                             at, false, append);
    EXPECT_NE(beside.exit_code, 0) << beside.out << beside.err;
    EXPECT_TRUE(contains(beside.out + beside.err, "another program changed it")) << beside.out << beside.err;
    EXPECT_FALSE(contains(beside.out + beside.err, "disk")) << beside.out << beside.err;
    EXPECT_EQ(rows("counties"), 3431);
    EXPECT_FALSE(contains(velkor::test::ogrinfo(data() / "counties.shp", "-so -al"), "AREA: "));
}

// The files an --overwrite of the county centroids leaves once every new
// file has the name, before its record says the replacement stands; the
// neighbour acts on them before the next start.
class KilledOnceNamed : public Neighbours {
protected:
    void kill()
    {
        register_tools();
        corpus_rows("county_centroids", "cent", 0, 3231);
        corpus_rows("counties", "counties", 0, 100);
        const std::vector<std::string> run{"run", "VelkorPro_Features2Centroids", "--overwrite", shapefile("counties"),
                                           shapefile("cent")};
        fs::copy(data(), dir_ / "pristine");
        const Finished reference = shimmed_velkorgp(run, logs() / "reference.log");
        ASSERT_EQ(reference.exit_code, 0) << reference.out << reference.err;
        const auto steps = velkor::test::fault_shim::read_log(logs() / "reference.log");
        int at = 0;
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (contains(steps[i].call, "rename") && contains(steps[i].path, "cent_unfinished_"))
                at = static_cast<int>(i) + 1;
        ASSERT_GT(at, 0);
        fs::remove_all(data());
        fs::copy(dir_ / "pristine", data());
        const Finished killed =
            shimmed_velkorgp(run, logs() / "point.log", velkor::test::fault_shim::Mode::kill_after, at);
        ASSERT_EQ(killed.signal, SIGKILL) << killed.err;
        ASSERT_EQ(rows("cent"), 100);
    }

    std::vector<fs::path> set_aside() const
    {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(data()))
            if (entry.path().filename().string().starts_with("cent_old_"))
                files.push_back(entry.path());
        return files;
    }
};

// The user deletes the set-aside centroids: the next start keeps the new
// ones, saying so. It deleted them and said the centroids were as before
// the run, and nothing named "cent" was left.
TEST_F(KilledOnceNamed, AStartKeepsTheNewDatasetWhenTheUserDeletedTheSetAsideOne)
{
    VELKOR_REQUIRE_CORPUS();
    if (velkor::test::sanitized_build)
        GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
    kill();
    ASSERT_FALSE(set_aside().empty());
    for (const fs::path& file : set_aside())
        fs::remove(file);
    const Finished started = velkorgp({"list"});
    EXPECT_EQ(started.exit_code, 0) << started.err;
    EXPECT_FALSE(contains(started.err, "is as it was")) << started.err;
    EXPECT_TRUE(contains(started.err, "holds what a run that did not finish wrote")) << started.err;
    EXPECT_EQ(rows("cent"), 100);
    EXPECT_EQ(records(registry() / "replacements"), "");
}

// Another program writes a name into the first new centroid: the next start
// leaves the new centroids with the edit, and the old ones set aside,
// saying so. It deleted the new ones and put the old back.
TEST_F(KilledOnceNamed, AStartLeavesTheNewDatasetAnotherProgramEditedAfterTheKill)
{
    VELKOR_REQUIRE_CORPUS();
    if (velkor::test::sanitized_build)
        GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
    kill();
    {
        GDALAllRegister();
        std::unique_ptr<GDALDataset> dataset(
            GDALDataset::Open(shapefile("cent").c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
        ASSERT_TRUE(dataset);
        OGRLayer* layer = dataset->GetLayer(0);
        std::unique_ptr<OGRFeature> first(layer->GetFeature(0));
        ASSERT_TRUE(first);
        first->SetField("name", "Edited after the kill");
        ASSERT_EQ(layer->SetFeature(first.get()), OGRERR_NONE);
    }
    const auto aside = set_aside();
    ASSERT_FALSE(aside.empty());
    const Finished started = velkorgp({"list"});
    EXPECT_EQ(started.exit_code, 0) << started.err;
    EXPECT_TRUE(contains(started.err, "changed after a run that did not finish")) << started.err;
    EXPECT_EQ(rows("cent"), 100);
    EXPECT_TRUE(contains(velkor::test::ogrinfo(data() / "cent.shp", "-al -fid 0"), "Edited after the kill"));
    EXPECT_EQ(set_aside(), aside);
}

// An append of 2,000 rows into 200 counties killed with its rows written
// past the files' old ends; then another program writes an 80-character
// name into the last of the 200. The next start leaves the table, saying
// so. It wrote the recorded 16 bytes of the old end back over the name.
TEST_F(Neighbours, TakingBackAKilledAppendLeavesALaterEditOfTheLastRow)
{
    VELKOR_REQUIRE_CORPUS();
    register_tools();
    corpus_rows("counties", "dest", 0, 200);
    const Finished killed = Child::function(
                                [&] {
                                    IFeatureWorkspacePtr workspace(
                                        gdb::new_shapefile_workspace_factory()->OpenFromFile(data().wstring()));
                                    IFeatureClassPtr dest = workspace->OpenFeatureClass(L"dest");
                                    gdb::AppendUndo undo{ITablePtr(dest)};
                                    IFeatureCursorPtr insert = dest->Insert(true);
                                    IFeatureBufferPtr buffer = dest->CreateFeatureBuffer();
                                    buffer->putref_Shape(dest->GetFeature(0)->ShapeCopy());
                                    for (int i = 0; i < 2000; ++i)
                                        insert->InsertFeature(buffer);
                                    ::raise(SIGKILL);
                                    return 0;
                                },
                                {})
                                .wait();
    ASSERT_EQ(killed.signal, SIGKILL);
    const std::string name(80, 'U');
    {
        GDALAllRegister();
        std::unique_ptr<GDALDataset> dataset(
            GDALDataset::Open(shapefile("dest").c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
        ASSERT_TRUE(dataset);
        OGRLayer* layer = dataset->GetLayer(0);
        ASSERT_EQ(layer->GetFeatureCount(), 200);
        std::unique_ptr<OGRFeature> last(layer->GetFeature(199));
        ASSERT_TRUE(last);
        last->SetField("name", name.c_str());
        ASSERT_EQ(layer->SetFeature(last.get()), OGRERR_NONE);
    }
    const Finished started = velkorgp({"list"});
    EXPECT_EQ(started.exit_code, 0) << started.err;
    EXPECT_TRUE(contains(started.err, "dest.dbf' was written since an append that did not finish")) << started.err;
    EXPECT_EQ(rows("dest"), 200);
    EXPECT_TRUE(contains(velkor::test::ogrinfo(data() / "dest.shp", "-al -fid 199"), "name (String) = " + name))
        << velkor::test::ogrinfo(data() / "dest.shp", "-al -fid 199");
}

// An append of the 3,230 counties with a shape into 20 killed while it
// writes the destination's index (.shx) as it keeps its rows, after each of
// those write calls but the first (whose bytes the stream still holds): the
// next start leaves the 20 as they were, byte for byte. It took the rows out
// of the .dbf and .shp but left the .shx with its new header, and GDAL could
// read none of the 20.
TEST_F(Neighbours, AnAppendKilledWhileItWritesTheIndexIsTakenBackWhole)
{
    VELKOR_REQUIRE_CORPUS();
    if (velkor::test::sanitized_build)
        GTEST_SKIP() << "the shim is preloaded into programs built without the sanitizers' runtime";
    register_tools();
    corpus_rows("counties", "dest", 0, 20);
    fs::create_directories(dir_ / "in");
    // Every county with a shape: the tool transfers no row without one.
    const std::string source = (dir_ / "in" / "counties.shp").string();
    ASSERT_EQ(std::system(("ogr2ogr '" + source + "' '" + velkor::test::corpus_layer(CorpusStore::shapefile, "counties") +
                           "' -where 'FID <> 629' >/dev/null 2>&1")
                              .c_str()),
              0);
    const std::vector<std::string> run{"run", "VelkorPro_TransferConvertFeatures", source, shapefile("dest")};
    fs::copy(data(), dir_ / "pristine");
    const auto before = folder_bytes(data());
    const Finished reference = shimmed_velkorgp(run, logs() / "reference.log", std::nullopt, 0, false, {},
                                                logs() / "writes.log");
    ASSERT_EQ(reference.exit_code, 0) << reference.out << reference.err;
    ASSERT_EQ(rows("dest"), 3250);
    // The index's write calls as the append keeps its rows, up to the
    // driver's next header (at its close, once the append stood).
    std::vector<int> index_writes;
    const auto writes = velkor::test::fault_shim::read_write_log(logs() / "writes.log");
    for (std::size_t i = 0; i < writes.size(); ++i)
        if (writes[i].path.ends_with("dest.shx")) {
            if (!index_writes.empty() && writes[i].position == 0)
                break;
            index_writes.push_back(static_cast<int>(i) + 1);
        }
    ASSERT_GE(index_writes.size(), 2u);
    for (std::size_t k = 1; k < index_writes.size(); ++k) {
        const auto& write = writes[static_cast<std::size_t>(index_writes[k] - 1)];
        SCOPED_TRACE("killed after the index's write call " + std::to_string(k + 1) + " (" + write.call + " of " +
                     std::to_string(write.size) + " bytes at " + std::to_string(write.position) + ")");
        fs::remove_all(data());
        fs::copy(dir_ / "pristine", data());
        const Finished killed = shimmed_velkorgp(run, logs() / "point.log", velkor::test::fault_shim::Mode::kill_after,
                                                 index_writes[k], true);
        ASSERT_EQ(killed.signal, SIGKILL) << killed.err;
        const Finished started = velkorgp({"list"});
        EXPECT_EQ(started.exit_code, 0) << started.err;
        EXPECT_TRUE(folder_bytes(data()) == before) << started.err;
        EXPECT_EQ(rows("dest"), 20);
    }
}

// A desktop save of 200 counties with 56 deleted, killed once its last file
// is in place, before its record says it stands; another program then
// appends a county. The next start finishes the save: 145 rows. It took
// the save back, to 200 rows, and the other program's row with it.
TEST_F(Neighbours, ASaveKilledWithEveryFileInPlaceIsFinishedWithLaterChanges)
{
    VELKOR_REQUIRE_CORPUS();
    register_tools();
    const ScopedEnv temporary("TMPDIR", tmp().string());
    corpus_rows("counties", "counties", 0, 200);
    corpus_rows("counties", "late", 200, 1);
    fs::copy(data(), dir_ / "pristine");
    const fs::path saves = registry() / "edit-saves";
    // The save in a child, killed after its counted call `kill_after` (none
    // with 0); the first path of each counted call, one a line.
    const auto save = [&](int kill_after) {
        return report_of_child(
            [&] {
                IWorkspacePtr workspace = gdb::new_shapefile_workspace_factory()->OpenFromFile(data().wstring());
                ITablePtr counties = IFeatureWorkspacePtr(workspace)->OpenTable(L"counties");
                IWorkspaceEditPtr edit = gdb::desktop_edit_session(workspace);
                edit->StartEditing(false);
                edit->StartEditOperation();
                for (long long fid = 0; fid < 56; ++fid)
                    counties->GetRow(fid)->Delete();
                edit->StopEditOperation();
                velkor::test::RenameShim::watch({data(), saves});
                if (kill_after > 0)
                    velkor::test::RenameShim::kill_after_call(kill_after);
                edit->StopEditing(true);
                std::string paths;
                for (const auto& path : velkor::test::RenameShim::paths())
                    paths += path + "\n";
                return paths;
            },
            {});
    };
    const auto [log, whole] = save(0);
    ASSERT_EQ(whole.exit_code, 0) << whole.err;
    ASSERT_EQ(rows("counties"), 144);
    std::vector<std::string> calls;
    for (std::istringstream lines(log); std::getline(lines, calls.emplace_back());)
        ;
    calls.pop_back();
    // The last rename in the folder before the record says the save stands.
    int last_in_place = 0;
    for (std::size_t i = 0; i < calls.size() && !calls[i].ends_with(".save"); ++i)
        if (calls[i].starts_with(data().string()))
            last_in_place = static_cast<int>(i) + 1;
    ASSERT_GT(last_in_place, 0) << log;
    fs::remove_all(data());
    fs::copy(dir_ / "pristine", data());

    const auto [unused, killed] = save(last_in_place);
    ASSERT_EQ(killed.signal, SIGKILL) << killed.err;
    ASSERT_EQ(std::system(("ogr2ogr -append '" + shapefile("counties") + "' '" + shapefile("late") +
                           "' >/dev/null 2>&1")
                              .c_str()),
              0);
    const Finished started = velkorgp({"list"});
    EXPECT_EQ(started.exit_code, 0) << started.err;
    EXPECT_TRUE(contains(started.err, "was completed")) << started.err;
    EXPECT_EQ(rows("counties"), 145);
    for (const auto& entry : fs::directory_iterator(data()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    EXPECT_EQ(records(saves), "");
}

}  // namespace
}  // namespace faults::test

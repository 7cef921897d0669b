// A replacement killed at each of its steps is put right by the next
// start: the old dataset is back under its name, or, once the replacement
// stood, the new one stays; nothing of the run is left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/safety/append_record.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/safety/file_gdb_table_check.h"
#include "platform/geodatabase/safety/replacement_journal.h"
#include "platform/geodatabase/safety/replacement_record_text.h"
#include "platform/geodatabase/safety/replacement_tables.h"
#include "platform/geodatabase/safety/shapefile_save_record.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/safety/run_id.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"
#include "tests/faults/faulty_child.h"
#include "tests/platform/geodatabase/workspace_fixture.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

void add_rows(IFeatureClass* feature_class, const std::wstring& label, int count)
{
    IFeatureCursorPtr cursor = feature_class->Insert(true);
    IFeatureBufferPtr buffer = feature_class->CreateFeatureBuffer();
    buffer->put_Value(feature_class->FindField(L"label"), VARIANT(label));
    for (int i = 0; i < count; ++i)
        cursor->InsertFeature(buffer);
    cursor->Flush();
}

// Classes and the labels of their rows, as GDAL reads the container.
std::vector<std::pair<std::string, std::vector<std::string>>> contents(const fs::path& container)
{
    std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open(container.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    std::vector<std::pair<std::string, std::vector<std::string>>> found;
    if (!dataset)
        return found;
    for (auto* layer : dataset->GetLayers()) {
        std::vector<std::string> labels;
        for (auto& feature : *layer)
            labels.push_back(feature->GetFieldAsString("label"));
        found.emplace_back(layer->GetName(), labels);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Moves the shapefile's files to the other name; only its .shp when `all`
// is false, as a rename cut short leaves them.
void move_files(const fs::path& folder, const std::string& from, const std::string& to, bool all)
{
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const std::string extension = entry.path().extension().string();
        if (name == from + extension && (all || extension == ".shp"))
            fs::rename(entry.path(), folder / (to + extension));
    }
}

// The one dataset in `container` whose name starts with `prefix`, as GDAL
// lists it: what a run named with its own id.
std::wstring dataset_starting(const fs::path& container, const std::string& prefix)
{
    for (const auto& [name, labels] : contents(container))
        if (name.starts_with(prefix))
            return com::wide_from_utf8_replacing(name);
    return {};
}

std::string host()
{
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

// A registry of its own for the scope, and so a journal of its own.
class OwnRegistry {
public:
    explicit OwnRegistry(const fs::path& folder) : previous_(std::getenv("VELKOR_REGISTRY_DIR"))
    {
        ::setenv("VELKOR_REGISTRY_DIR", folder.c_str(), 1);
    }
    ~OwnRegistry() { ::setenv("VELKOR_REGISTRY_DIR", previous_.c_str(), 1); }

private:
    std::string previous_;
};

// How far the killed run got.
enum class Step { Writing, OldHalfSetAside, NewHalfMoved, BothMoved, Stood };

struct JournalCase {
    const char* name;
    Kind kind;
    Step step;
    std::vector<std::string> labels;  // of "roads" afterwards
    // The new table under the name is nothing a start can prove the run's
    // (a GeoPackage's root page alone): the old one stays set aside, whole,
    // with the record.
    bool old_stays_aside = false;
};

class ReplacementJournal : public ::testing::TestWithParam<JournalCase> {
protected:
    ReplacementJournal()
    {
        IWorkspacePtr workspace = create_workspace(GetParam().kind, dir_.path());
        container_ = com::to_path(workspace->PathName());
        add_rows(create_feature_class(IFeatureWorkspacePtr(workspace), L"roads", esriGeometryPoint), L"old", 2);
        // A dataset of the user's whose name looks like the run's own.
        add_rows(create_feature_class(IFeatureWorkspacePtr(workspace), L"roads_old2", esriGeometryPoint), L"mine", 1);
    }

    // The run, in a child killed after `step`.
    void run_killed_after(Step step)
    {
        auto child = faults::test::Child::function(
            [&] {
                const Kind kind = GetParam().kind;
                IWorkspacePtr workspace = factory_for(kind)->OpenFromFile(com::path_text(container_));
                IFeatureWorkspacePtr features(workspace);
                ReplacementRecord record(workspace, L"roads");
                const std::wstring unfinished = record.owned_name(L"unfinished");
                const std::wstring aside = record.owned_name(L"old");
                record.write_under(unfinished);
                add_rows(create_feature_class(features, unfinished, esriGeometryPoint), L"new", 3);
                record.created();
                if (step != Step::Writing) {
                    record.set_aside(aside);
                    if (kind == Kind::Shapefile) {
                        // File by file, as the driver renames them.
                        const std::string aside_files = com::utf8_from_wide(aside);
                        move_files(container_, "roads", aside_files, step != Step::OldHalfSetAside);
                        if (step != Step::OldHalfSetAside)
                            move_files(container_, com::utf8_from_wide(unfinished), "roads",
                                       step != Step::NewHalfMoved);
                    } else {
                        IDatasetPtr(features->OpenTable(L"roads"))->Rename(aside);
                        IDatasetPtr(features->OpenTable(unfinished))->Rename(L"roads");
                    }
                }
                if (step == Step::Stood)
                    record.stand();
                ::raise(SIGKILL);
                return 0;
            },
            {});
        ASSERT_EQ(child.wait().signal, SIGKILL);
    }

    fs::path journal() const { return dir_ / "registry" / "replacements"; }

    velkor::test::TempDir dir_;
    OwnRegistry registry_{dir_ / "registry"};
    fs::path container_;
};

TEST_P(ReplacementJournal, TheNextStartPutsRightWhatAKilledRunLeft)
{
    run_killed_after(GetParam().step);
    ASSERT_FALSE(fs::is_empty(journal()));

    const auto notes = finish_interrupted_replacements();
    EXPECT_FALSE(notes.empty());
    using Contents = decltype(contents(container_));
    Contents expected{{"roads", GetParam().labels}, {"roads_old2", {"mine"}}};
    if (GetParam().old_stays_aside)
        expected.emplace_back(com::utf8_from_wide(dataset_starting(container_, "roads_old_")),
                              std::vector<std::string>{"old", "old"});
    EXPECT_EQ(contents(container_), expected);
    EXPECT_EQ(fs::is_empty(journal()), !GetParam().old_stays_aside);
    if (GetParam().kind == Kind::Shapefile) {
        for (const auto& entry : fs::directory_iterator(container_))
            EXPECT_TRUE(entry.path().stem() == "roads" || entry.path().stem() == "roads_old2") << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(
    All, ReplacementJournal,
    ::testing::Values(JournalCase{"ShapefileWriting", Kind::Shapefile, Step::Writing, {"old", "old"}},
                      JournalCase{"ShapefileOldHalfSetAside", Kind::Shapefile, Step::OldHalfSetAside, {"old", "old"}},
                      JournalCase{"ShapefileNewHalfMoved", Kind::Shapefile, Step::NewHalfMoved, {"old", "old"}},
                      JournalCase{"ShapefileBothMoved", Kind::Shapefile, Step::BothMoved, {"old", "old"}},
                      JournalCase{"ShapefileStood", Kind::Shapefile, Step::Stood, {"new", "new", "new"}},
                      JournalCase{"GeoPackageWriting", Kind::GeoPackage, Step::Writing, {"old", "old"}},
                      JournalCase{"GeoPackageBothMoved", Kind::GeoPackage, Step::BothMoved, {"new", "new", "new"}, true},
                      JournalCase{"GeoPackageStood", Kind::GeoPackage, Step::Stood, {"new", "new", "new"}},
                      JournalCase{"FileGdbWriting", Kind::FileGdb, Step::Writing, {"old", "old"}},
                      JournalCase{"FileGdbBothMoved", Kind::FileGdb, Step::BothMoved, {"old", "old"}},
                      JournalCase{"FileGdbStood", Kind::FileGdb, Step::Stood, {"new", "new", "new"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The new table took the name and the old one, set aside, is gone (dropped
// with the swap, or deleted since): the new one is all there is and stays,
// and no note says that anything is as it was.
using ReplacementJournalWithoutTheOld = ReplacementJournal;

TEST_P(ReplacementJournalWithoutTheOld, KeepsTheNewTableAndSaysNothingUntrue)
{
    run_killed_after(GetParam().step);
    IDatasetPtr(IFeatureWorkspacePtr(factory_for(GetParam().kind)->OpenFromFile(com::path_text(container_)))
                    ->OpenTable(dataset_starting(container_, "roads_old_")))
        ->Delete();

    const auto notes = finish_interrupted_replacements();
    for (const auto& note : notes) {
        EXPECT_EQ(note.find(L"as it was"), std::wstring::npos) << com::utf8_from_wide(note);
        EXPECT_EQ(note.find(L"put back"), std::wstring::npos) << com::utf8_from_wide(note);
    }
    using Contents = decltype(contents(container_));
    EXPECT_EQ(contents(container_), (Contents{{"roads", GetParam().labels}, {"roads_old2", {"mine"}}}));
    EXPECT_TRUE(fs::is_empty(journal()));
}

INSTANTIATE_TEST_SUITE_P(
    Containers, ReplacementJournalWithoutTheOld,
    ::testing::Values(JournalCase{"GeoPackage", Kind::GeoPackage, Step::BothMoved, {"new", "new", "new"}},
                      JournalCase{"FileGdb", Kind::FileGdb, Step::BothMoved, {"new", "new", "new"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A run that still lives keeps its record and its datasets.
TEST(ReplacementJournalOfALiveRun, IsLeftAlone)
{
    velkor::test::TempDir dir;
    const OwnRegistry registry(dir / "registry");
    IWorkspacePtr workspace = create_workspace(Kind::Shapefile, dir.path());
    add_rows(create_feature_class(IFeatureWorkspacePtr(workspace), L"roads", esriGeometryPoint), L"old", 2);
    ReplacementRecord record(workspace, L"roads");
    const std::wstring unfinished = record.owned_name(L"unfinished");
    record.write_under(unfinished);
    add_rows(create_feature_class(IFeatureWorkspacePtr(workspace), unfinished, esriGeometryPoint), L"new", 1);

    EXPECT_TRUE(finish_interrupted_replacements().empty());
    EXPECT_TRUE(fs::exists(dir / "data" / (com::utf8_from_wide(unfinished) + ".shp")));
    EXPECT_THROW(finish_interrupted_replacements(workspace, L"roads"), _com_error);
}

// A record whose text names a dataset that its run would not have made is
// not acted on: the user's datasets stay whatever it says.
TEST(ReplacementJournalRecord, NamingAnotherDatasetIsRefused)
{
    velkor::test::TempDir dir;
    const OwnRegistry registry(dir / "registry");
    IWorkspacePtr workspace = create_workspace(Kind::Shapefile, dir.path());
    for (const wchar_t* name : {L"roads", L"rivers"})
        add_rows(create_feature_class(IFeatureWorkspacePtr(workspace), name, esriGeometryPoint), L"mine", 1);
    fs::create_directories(dir / "registry" / "replacements");
    const std::string head = "kind=1\nhost=" + host() + "\nworkspace=" + (dir / "data").string();
    const std::string records[] = {head + "\nname=roads\nunfinished=rivers\naside=\nstage=writing\nend\n",
                                   head +
                                       "\nname=roads\nunfinished=roads_unfinished\naside=rivers\nstage=standing\nend\n",
                                   head + "/..\nname=data/rivers\nunfinished=\naside=\nstage=swapping\nend\n"};
    int counter = 0;
    for (const auto& text : records) {
        std::FILE* file =
            std::fopen((dir / "registry" / "replacements" / (std::to_string(++counter) + ".replacement")).c_str(), "w");
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
    const auto notes = finish_interrupted_replacements();
    EXPECT_EQ(notes.size(), 3u);
    using Contents = decltype(contents(dir / "data"));
    EXPECT_EQ(contents(dir / "data"), (Contents{{"rivers", {"mine"}}, {"roads", {"mine"}}}));
}

// A draft is a record being made: a start leaves a young one to its run,
// even unlocked, and removes only one that its run left long ago. Saves of
// edits and appends keep theirs by the same rule.
TEST(RecordDrafts, OnlyADraftLeftLongAgoIsRemoved)
{
    struct Folder {
        const char* name;
        std::function<std::vector<std::wstring>()> start;
    };
    const Folder folders[] = {{"replacements", [] { return finish_interrupted_replacements(); }},
                              {"edit-saves", [] { return finish_interrupted_shapefile_saves(); }},
                              {"appends", [] { return finish_interrupted_appends(); }}};
    for (const auto& one : folders) {
        SCOPED_TRACE(one.name);
        velkor::test::TempDir dir;
        const OwnRegistry registry(dir / "registry");
        const fs::path folder = dir / "registry" / one.name;
        fs::create_directories(folder);
        const fs::path young = folder / "young1.draft", old = folder / "old123.draft";
        for (const auto& path : {young, old})
            std::fclose(std::fopen(path.c_str(), "w"));
        fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::minutes(10));

        EXPECT_TRUE(one.start().empty());
        EXPECT_TRUE(fs::exists(young));
        EXPECT_FALSE(fs::exists(old));
    }
}

// A HOME shared by hosts: the lock of another host's run tells nothing
// here, so its record and its files are left alone, with a note.
TEST(ReplacementJournalRecord, OfAnotherHostIsLeftAlone)
{
    velkor::test::TempDir dir;
    const OwnRegistry registry(dir / "registry");
    IWorkspacePtr workspace = create_workspace(Kind::Shapefile, dir.path());
    add_rows(create_feature_class(IFeatureWorkspacePtr(workspace), L"roads", esriGeometryPoint), L"old", 2);
    auto child = faults::test::Child::function(
        [&] {
            ReplacementRecord record(workspace, L"roads");
            const std::wstring unfinished = record.owned_name(L"unfinished");
            record.write_under(unfinished);
            add_rows(create_feature_class(IFeatureWorkspacePtr(workspace), unfinished, esriGeometryPoint), L"new", 1);
            record.created();
            ::raise(SIGKILL);
            return 0;
        },
        {});
    ASSERT_EQ(child.wait().signal, SIGKILL);
    const fs::path record = fs::directory_iterator(dir / "registry" / "replacements")->path();
    std::string text = faults::test::file_bytes(record);
    const std::string ours = "host=" + host() + "\n";
    text.replace(text.find(ours), ours.size(), "host=elsewhere\n");
    std::FILE* file = std::fopen(record.c_str(), "w");
    std::fputs(text.c_str(), file);
    std::fclose(file);
    const auto data_before = faults::test::folder_bytes(dir / "data");

    const auto notes = finish_interrupted_replacements();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find(L"'elsewhere'"), std::wstring::npos);
    EXPECT_TRUE(fs::exists(record));
    EXPECT_EQ(faults::test::folder_bytes(dir / "data"), data_before);
}

// Many records of runs on another host are named a few at a time, the
// rest counted, so that they do not bury what a start has to say.
TEST(ReplacementJournalRecord, ManyOfAnotherHostAreNamedAFewAndCounted)
{
    velkor::test::TempDir dir;
    const OwnRegistry registry(dir / "registry");
    IWorkspacePtr workspace = create_workspace(Kind::Shapefile, dir.path());
    const fs::path journal = dir / "registry" / "replacements";
    fs::create_directories(journal);
    for (int i = 0; i < 8; ++i)
        std::ofstream(journal / (std::to_string(i) + ".replacement"))
            << "kind=1\nworkspace=" << (dir / "data").string()
            << "\nhost=elsewhere\nprocess=1\nrun=0123456789abcdef\nname=roads\nunfinished=roads_unfinished_"
               "0123456789abcdef\naside=\nstage=writing\nend\n";

    const auto notes = finish_interrupted_replacements();
    ASSERT_EQ(notes.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NE(notes[i].find(L"'elsewhere'"), std::wstring::npos) << i;
    EXPECT_NE(notes[5].find(L"The records of 3 more replacements that belong to runs on other hosts"),
              std::wstring::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(journal), fs::directory_iterator()), 8);
}

// A record of "counties" in `container` by a run of this host that is gone.
ReplacementState dead_run_record(WorkspaceKind kind, const fs::path& container)
{
    ReplacementState record;
    record.kind = kind;
    record.workspace = container;
    record.host = host();
    record.process = 1;
    record.run = new_run_id();
    record.name = L"counties";
    return record;
}

// What a record may say of a GeoPackage's or geodatabase's tables that the
// tables do not bear out: planted, or from a run long ago with the tables
// changed since. Each case is a stage and which of the user's tables the
// record identifies as the run's new one ("counties" itself) and its old
// one ("counties_old1"), and how; its own names, which carry its run id,
// name nothing there.
struct PlantedTableCase {
    const char* name;
    Kind kind;
    ReplacementState::Stage stage;
    // Changes the identities read from the user's tables before they are
    // written into the record; null leaves the record without them, as an
    // older record or a planted one is.
    std::function<void(std::optional<RecordedTable>& made, std::optional<RecordedTable>& old)> identities;
    // The killed run's own new table is there under its unfinished name
    // too: the start deletes it, and only it.
    bool with_run_table = false;
};

void one_more_row(std::optional<RecordedTable>&, std::optional<RecordedTable>& old)
{
    old->rows += 1;
}

void another_table(std::optional<RecordedTable>& made, std::optional<RecordedTable>& old)
{
    made->page += 1000;
    made->file.born -= 1'000'000'000;
    old->page += 1000;
    old->file.born -= 1'000'000'000;
    old->content += 1;
}

// The record's tables as the user's tables are now.
void as_they_are(std::optional<RecordedTable>&, std::optional<RecordedTable>&) {}

class PlantedTableRecord : public ::testing::TestWithParam<PlantedTableCase> {};

// The start deletes and renames none of the tables, and drops the record.
TEST_P(PlantedTableRecord, LeavesEveryTableOfTheUsersAsItWas)
{
    using Stage = ReplacementState::Stage;
    const PlantedTableCase& c = GetParam();
    velkor::test::TempDir dir;
    const OwnRegistry registry(dir / "registry");
    fs::path container;
    ReplacementState planted;
    {
        IWorkspacePtr workspace = create_workspace(c.kind, dir.path());
        IFeatureWorkspacePtr features(workspace);
        container = com::to_path(workspace->PathName());
        add_rows(create_feature_class(features, L"counties", esriGeometryPoint), L"mine", 3);
        add_rows(create_feature_class(features, L"counties_old1", esriGeometryPoint), L"mine", 2);
        add_rows(create_feature_class(features, L"counties_unfinished", esriGeometryPoint), L"mine", 1);
        planted = dead_run_record(c.kind == Kind::GeoPackage ? WorkspaceKind::GeoPackage : WorkspaceKind::FileGdb,
                                  container);
        planted.unfinished = c.stage == Stage::standing ? L"" : run_owned_name(L"counties", L"unfinished", planted.run);
        planted.aside = c.stage == Stage::writing ? L"" : run_owned_name(L"counties", L"old", planted.run);
        planted.stage = c.stage;
        if (c.with_run_table)
            add_rows(create_feature_class(features, planted.unfinished, esriGeometryPoint), L"run", 1);
        if (c.identities) {
            planted.made_table = table_identity(features, L"counties", false);
            planted.old_table = table_identity(features, L"counties_old1", true);
            ASSERT_TRUE(planted.made_table && planted.old_table);
            c.identities(planted.made_table, planted.old_table);
        }
    }
    const fs::path journal = dir / "registry" / "replacements";
    fs::create_directories(journal);
    std::ofstream(journal / "planted.replacement") << record_text(planted);
    using Contents = decltype(contents(container));
    Contents before = contents(container);
    std::erase_if(before, [](const auto& table) { return table.first.starts_with("counties_unfinished_"); });
    ASSERT_EQ(before.size(), 3u);

    const auto notes = finish_interrupted_replacements();
    EXPECT_EQ(contents(container), before);
    for (const auto& note : notes) {
        for (const wchar_t* users : {L"'counties'", L"'counties_old1'", L"'counties_unfinished'"})
            EXPECT_EQ(note.find(users), std::wstring::npos) << com::utf8_from_wide(note);
        EXPECT_EQ(note.find(L"put back"), std::wstring::npos) << com::utf8_from_wide(note);
    }
    EXPECT_TRUE(fs::is_empty(journal));
}

INSTANTIATE_TEST_SUITE_P(
    StagesAndStores, PlantedTableRecord,
    ::testing::Values(
        PlantedTableCase{"GeoPackageStandingUnidentified", Kind::GeoPackage, ReplacementState::Stage::standing, {}},
        PlantedTableCase{"GeoPackageSwappingUnidentified", Kind::GeoPackage, ReplacementState::Stage::swapping, {}},
        PlantedTableCase{"GeoPackageWritingUnidentified", Kind::GeoPackage, ReplacementState::Stage::writing, {}},
        PlantedTableCase{"GeoPackageStandingRowsChanged", Kind::GeoPackage, ReplacementState::Stage::standing,
                         one_more_row},
        PlantedTableCase{"GeoPackageSwappingOtherTables", Kind::GeoPackage, ReplacementState::Stage::swapping,
                         another_table},
        PlantedTableCase{"GeoPackageSwappingRootPageOfTheUsersTable", Kind::GeoPackage,
                         ReplacementState::Stage::swapping, as_they_are, true},
        PlantedTableCase{"FileGdbStandingUnidentified", Kind::FileGdb, ReplacementState::Stage::standing, {}},
        PlantedTableCase{"FileGdbSwappingUnidentified", Kind::FileGdb, ReplacementState::Stage::swapping, {}},
        PlantedTableCase{"FileGdbWritingOtherTables", Kind::FileGdb, ReplacementState::Stage::writing, another_table},
        PlantedTableCase{"FileGdbSwappingOtherTables", Kind::FileGdb, ReplacementState::Stage::swapping, another_table},
        PlantedTableCase{"FileGdbStandingRowsChanged", Kind::FileGdb, ReplacementState::Stage::standing, one_more_row}),
    [](const auto& info) { return std::string(info.param.name); });

// What a killed run's geodatabase tables look like where their files do
// not bear the record out and yet they are the run's: its new table made
// and committed before the record could name it, and its old one put back
// by the rollback of its interrupted delete, a copy of the same bytes.
struct OwnTableCase {
    const char* name;
    ReplacementState::Stage stage;
    const wchar_t* role;  // of the table's name, beside the run id
};

class OwnTableRecord : public ::testing::TestWithParam<OwnTableCase> {};

TEST_P(OwnTableRecord, IsPutRightByTheNextStart)
{
    using Stage = ReplacementState::Stage;
    const OwnTableCase& c = GetParam();
    velkor::test::TempDir dir;
    const OwnRegistry registry(dir / "registry");
    fs::path container;
    ReplacementState record;
    std::wstring table;
    {
        IWorkspacePtr workspace = create_workspace(Kind::FileGdb, dir.path());
        IFeatureWorkspacePtr features(workspace);
        container = com::to_path(workspace->PathName());
        add_rows(create_feature_class(features, L"counties", esriGeometryPoint), L"new", 3);
        record = dead_run_record(WorkspaceKind::FileGdb, container);
        record.stage = c.stage;
        table = run_owned_name(L"counties", c.role, record.run);
        (c.stage == Stage::writing ? record.unfinished : record.aside) = table;
        add_rows(create_feature_class(features, table, esriGeometryPoint), L"run", 2);
        if (c.stage == Stage::standing)
            record.old_table = table_identity(features, table, true);
    }
    if (c.stage == Stage::standing) {
        const fs::path file = fresh_file_gdb_table_file(container, com::utf8_from_wide(table));
        ASSERT_FALSE(file.empty());
        const fs::path copy = dir / "copy";
        fs::copy_file(file, copy);
        fs::remove(file);
        fs::copy_file(copy, file);
    }
    const fs::path journal = dir / "registry" / "replacements";
    fs::create_directories(journal);
    std::ofstream(journal / "killed.replacement") << record_text(record);

    finish_interrupted_replacements();
    using Contents = decltype(contents(container));
    EXPECT_EQ(contents(container), (Contents{{"counties", {"new", "new", "new"}}}));
    EXPECT_TRUE(fs::is_empty(journal));
}

INSTANTIATE_TEST_SUITE_P(
    Stages, OwnTableRecord,
    ::testing::Values(OwnTableCase{"NewTableCommittedBeforeItWasRecorded", ReplacementState::Stage::writing,
                                   L"unfinished"},
                      OwnTableCase{"OldTablePutBackAsACopy", ReplacementState::Stage::standing, L"old"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file of the user's in the way of an old file that goes back: the old
// one stays where the killed run left it, the record with it, and nothing
// says it was put back; once the way is clear, a start puts it back.
TEST(ReplacementJournalInAFolder, AFileInTheWayKeepsTheRecordAndSaysSo)
{
    velkor::test::TempDir dir;
    const OwnRegistry registry(dir / "registry");
    IWorkspacePtr workspace = create_workspace(Kind::Shapefile, dir.path());
    const fs::path data = dir / "data";
    add_rows(create_feature_class(IFeatureWorkspacePtr(workspace), L"roads", esriGeometryPoint), L"old", 2);
    auto child = faults::test::Child::function(
        [&] {
            ReplacementRecord record(workspace, L"roads");
            const std::wstring unfinished = record.owned_name(L"unfinished");
            record.write_under(unfinished);
            add_rows(create_feature_class(IFeatureWorkspacePtr(workspace), unfinished, esriGeometryPoint), L"new", 3);
            record.created();
            record.set_aside(record.owned_name(L"old"));
            move_files(data, "roads", com::utf8_from_wide(record.owned_name(L"old")), true);
            move_files(data, com::utf8_from_wide(unfinished), "roads", true);
            ::raise(SIGKILL);
            return 0;
        },
        {});
    ASSERT_EQ(child.wait().signal, SIGKILL);
    // The user's own file now has one of the names.
    fs::remove(data / "roads.dbf");
    std::ofstream(data / "roads.dbf") << "the user's";

    const auto notes = finish_interrupted_replacements();
    std::wstring all;
    for (const auto& note : notes)
        all += note + L"\n";
    EXPECT_EQ(all.find(L"put back"), std::wstring::npos) << com::utf8_from_wide(all);
    EXPECT_NE(all.find(L"'roads.dbf' differ from what the run recorded"), std::wstring::npos)
        << com::utf8_from_wide(all);
    const std::wstring aside = dataset_starting(data, "roads_old_");
    EXPECT_TRUE(fs::exists(data / (com::utf8_from_wide(aside) + ".dbf")));
    EXPECT_EQ(faults::test::file_bytes(data / "roads.dbf"), "the user's");
    EXPECT_FALSE(fs::is_empty(dir / "registry" / "replacements"));

    fs::remove(data / "roads.dbf");
    const auto later = finish_interrupted_replacements();
    ASSERT_FALSE(later.empty());
    EXPECT_NE(later.back().find(L"was put back"), std::wstring::npos);
    using Contents = decltype(contents(data));
    EXPECT_EQ(contents(data), (Contents{{"roads", {"old", "old"}}}));
    EXPECT_TRUE(fs::is_empty(dir / "registry" / "replacements"));
}

// Only files of the exact name are a shapefile's own: on a file system that
// tells case, "Roads.dbf" is another table than "roads.dbf".
TEST(ShapefileOwnFiles, AreThoseOfTheExactName)
{
    velkor::test::TempDir dir;
    for (const char* name :
         {"roads.shp", "roads.DBF", "roads.shp.xml", "Roads.shx", "ROADS.prj", "roads_old1.shp", "roads.txt", "roads"})
        std::fclose(std::fopen((dir / name).c_str(), "w"));
    std::vector<std::string> own;
    for (const auto& path : shapefile_own_files(dir.path(), L"roads"))
        own.push_back(path.filename().string());
    std::sort(own.begin(), own.end());
    EXPECT_EQ(own, (std::vector<std::string>{"roads.DBF", "roads.shp", "roads.shp.xml"}));
}

}  // namespace
}  // namespace gdb::test

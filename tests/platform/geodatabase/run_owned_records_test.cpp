// A start acts only on what a run provably made: names that carry the run
// id its record holds, files whose identity it recorded. Records that point
// at a user's data by any other field, and a run whose record outlives its
// success, leave the user's data as it is.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/safety/append_record.h"
#include "platform/geodatabase/safety/replacement_journal.h"
#include "platform/geodatabase/safety/replacement_record_text.h"
#include "platform/geodatabase/safety/run_id.h"
#include "tests/faults/faulty_child.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/support/rename_shim.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

void add_rows(IFeatureClass* feature_class, int count)
{
    IFeatureCursorPtr cursor = feature_class->Insert(true);
    IFeatureBufferPtr buffer = feature_class->CreateFeatureBuffer();
    for (int i = 0; i < count; ++i)
        cursor->InsertFeature(buffer);
    cursor->Flush();
}

std::string host()
{
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

class RunOwnedRecords : public ::testing::Test {
protected:
    RunOwnedRecords() : previous_registry_(std::getenv("VELKOR_REGISTRY_DIR"))
    {
        ::setenv("VELKOR_REGISTRY_DIR", (dir_ / "registry").c_str(), 1);
        workspace_ = create_workspace(Kind::Shapefile, dir_.path());
        data_ = com::to_path(workspace_->PathName());
    }

    // Empties the data folder, and opens it anew so that nothing of what
    // was there is remembered.
    void clear_data()
    {
        workspace_ = nullptr;
        for (const auto& entry : fs::directory_iterator(data_))
            fs::remove(entry.path());
        workspace_ = factory_for(Kind::Shapefile)->OpenFromFile(com::path_text(data_));
    }

    void make_shapefile(const std::wstring& name, int rows)
    {
        add_rows(create_feature_class(IFeatureWorkspacePtr(workspace_), name, esriGeometryPoint), rows);
    }

    fs::path journal() const { return dir_ / "registry" / "replacements"; }

    // The files of shapefile `from` renamed one by one, as the driver does.
    void rename_files(const std::wstring& from, const std::wstring& to) const
    {
        const std::string old_stem = com::utf8_from_wide(from), new_stem = com::utf8_from_wide(to);
        for (const auto& entry : fs::directory_iterator(data_))
            if (entry.path().stem() == old_stem)
                fs::rename(entry.path(), data_ / (new_stem + entry.path().extension().string()));
    }

    void plant(const std::string& text)
    {
        fs::create_directories(journal());
        std::ofstream(journal() / "planted.replacement") << text;
    }

    std::string notes_of_start()
    {
        std::string all;
        for (const auto& note : finish_interrupted_replacements())
            all += com::utf8_from_wide(note) + "\n";
        return all;
    }

    ~RunOwnedRecords() override { ::setenv("VELKOR_REGISTRY_DIR", previous_registry_.c_str(), 1); }

    std::string previous_registry_;
    velkor::test::TempDir dir_;
    IWorkspacePtr workspace_;
    fs::path data_;
};

// The record's head as a dead run of this host writes it.
std::string record_head(const fs::path& data, const std::string& run)
{
    return "kind=1\nworkspace=" + data.string() + "\nhost=" + host() + "\nprocess=1\nrun=" + run + "\nname=roads\n";
}

// Records that point at the user's shapefiles by a name the user chose, or
// by a time alone: nothing of the user's changes, and no note says
// anything was deleted or put back.
TEST_F(RunOwnedRecords, APlantedRecordLeavesEveryShapefileOfTheUsersAsItWas)
{
    const std::string run = new_run_id();
    // Long before the user's files were made.
    const std::string claimed = "claimed=1000000000000000000\n";
    struct Case {
        const char* name;
        std::string body;
    } cases[] = {
        {"swapping with no names, a time", "unfinished=\naside=\n" + claimed + "stage=swapping\nend\n"},
        {"writing under a name of the user's", "unfinished=roads_unfinished\naside=\n" + claimed + "stage=writing\nend\n"},
        {"standing with a set-aside name of the user's", "unfinished=\naside=roads_old1\nstage=standing\nend\n"},
        {"swapping with set-aside and unfinished names of the user's",
         "unfinished=roads_unfinished\naside=roads_old1\n" + claimed + "stage=swapping\nend\n"},
        {"another run's id in its names",
         "unfinished=roads_unfinished_0123456789abcdef\naside=roads_old_0123456789abcdef\nstage=swapping\nend\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const wchar_t* name : {L"roads", L"roads_unfinished", L"roads_old1"})
            make_shapefile(name, 2);
        // The user's own copy under a name a run of another id would use.
        make_shapefile(L"roads_unfinished_0123456789abcdef", 1);
        const auto before = faults::test::folder_bytes(data_);
        plant(record_head(data_, run) + c.body);

        const std::string notes = notes_of_start();
        EXPECT_EQ(faults::test::folder_bytes(data_), before) << notes;
        EXPECT_EQ(notes.find("deleted"), std::string::npos) << notes;
        EXPECT_EQ(notes.find("put back"), std::string::npos) << notes;
        fs::remove_all(journal());
        clear_data();
    }
}

// A run killed once its new shapefile stood, whose set-aside old one the
// user then changed by a byte: nothing of it is deleted, and the note says
// which file differs.
TEST_F(RunOwnedRecords, ASetAsideShapefileWithAChangedMemberIsLeftWhole)
{
    make_shapefile(L"roads", 2);
    std::wstring aside;
    auto child = faults::test::Child::function(
        [&] {
            ReplacementRecord record(workspace_, L"roads");
            const std::wstring unfinished = record.owned_name(L"unfinished");
            record.write_under(unfinished);
            make_shapefile(unfinished, 3);
            record.created();
            record.set_aside(record.owned_name(L"old"));
            rename_files(L"roads", record.owned_name(L"old"));
            rename_files(unfinished, L"roads");
            record.stand();
            ::raise(SIGKILL);
            return 0;
        },
        {});
    ASSERT_EQ(child.wait().signal, SIGKILL);
    for (const auto& entry : fs::directory_iterator(data_))
        if (entry.path().stem().string().starts_with("roads_old_"))
            aside = com::wide_from_utf8_replacing(entry.path().stem().string());
    ASSERT_FALSE(aside.empty());
    const fs::path dbf = data_ / (com::utf8_from_wide(aside) + ".dbf");
    {
        std::fstream file(dbf, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(0, std::ios::end);
        file.put('\x1a');
    }
    const auto before = faults::test::folder_bytes(data_);

    const std::string notes = notes_of_start();
    EXPECT_EQ(faults::test::folder_bytes(data_), before) << notes;
    const std::string differs = dbf.filename().string() + "' differ from what the run recorded";
    EXPECT_NE(notes.find(differs), std::string::npos) << notes;
    EXPECT_FALSE(fs::is_empty(journal()));
}

// A run that made its output and ended well, but could not remove its
// record: the record says it finished, and the next start keeps the output.
TEST_F(RunOwnedRecords, ARunWhoseRecordCannotBeRemovedKeepsItsOutput)
{
    const auto run = [&] {
        ReplacementRecord record(workspace_, L"roads");
        const std::wstring unfinished = record.owned_name(L"unfinished");
        record.write_under(unfinished);
        make_shapefile(unfinished, 3);
        record.created();
        record.take_name();
        rename_files(unfinished, L"roads");
        return 0;
    };
    const auto [counted, unused] = faults::test::report_of_child(
        [&] {
            velkor::test::RenameShim::watch({journal()}, velkor::test::RenameShim::Counted::changes);
            run();
            return std::to_string(velkor::test::RenameShim::calls());
        },
        {});
    const int removal = std::stoi(counted);
    fs::remove_all(journal());
    clear_data();
    auto child = faults::test::Child::function(
        [&] {
            velkor::test::RenameShim::watch({journal()}, velkor::test::RenameShim::Counted::changes);
            velkor::test::RenameShim::fail_call(removal, EIO);
            return run();
        },
        {});
    ASSERT_EQ(child.wait().exit_code, 0);
    ASSERT_FALSE(fs::is_empty(journal()));
    const auto before = faults::test::folder_bytes(data_);

    const std::string notes = notes_of_start();
    EXPECT_EQ(faults::test::folder_bytes(data_), before) << notes;
    EXPECT_EQ(notes, "");
    EXPECT_TRUE(fs::is_empty(journal()));
}

// An append that wrote its rows and ended well, but could not remove its
// record: the next start neither takes the rows out nor warns of them.
TEST_F(RunOwnedRecords, AnAppendWhoseRecordCannotBeRemovedKeepsItsRowsWithoutAWord)
{
    make_shapefile(L"roads", 2);
    const fs::path appends = dir_ / "registry" / "appends";
    const auto append = [&] {
        AppendRecord record(data_, L"roads");
        IFeatureClassPtr roads = IFeatureWorkspacePtr(workspace_)->OpenFeatureClass(L"roads");
        add_rows(roads, 3);
        return 0;
    };
    const auto [counted, unused] = faults::test::report_of_child(
        [&] {
            velkor::test::RenameShim::watch({appends}, velkor::test::RenameShim::Counted::changes);
            append();
            return std::to_string(velkor::test::RenameShim::calls());
        },
        {});
    const int removal = std::stoi(counted);
    fs::remove_all(appends);
    clear_data();
    make_shapefile(L"roads", 2);
    auto child = faults::test::Child::function(
        [&] {
            velkor::test::RenameShim::watch({appends}, velkor::test::RenameShim::Counted::changes);
            velkor::test::RenameShim::fail_call(removal, EIO);
            return append();
        },
        {});
    ASSERT_EQ(child.wait().exit_code, 0);
    ASSERT_FALSE(fs::is_empty(appends));
    const auto before = faults::test::folder_bytes(data_);

    std::string notes;
    for (const auto& note : finish_interrupted_appends())
        notes += com::utf8_from_wide(note) + "\n";
    EXPECT_EQ(notes, "");
    EXPECT_EQ(faults::test::folder_bytes(data_), before);
    EXPECT_TRUE(fs::is_empty(appends));
}

}  // namespace
}  // namespace gdb::test

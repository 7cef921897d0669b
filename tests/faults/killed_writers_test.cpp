// Writers killed mid-way with SIGKILL, which no program can catch: what they
// leave must be the earlier state, or the finished new one, never a torn mix.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>

#include "platform/carto/document_file.h"
#include "platform/com/guid.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/win/registry_api.h"
#include "platform/win/registry_key.h"
#include "tests/faults/fault_fixture.h"

namespace faults::test {
namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Whether `folder` holds a file whose name ends with `ending`.
bool holds_file_ending(const fs::path& folder, const std::string& ending)
{
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().ends_with(ending))
            return true;
    return false;
}

// The files a hive is written into before they replace it.
std::vector<fs::path> hive_temporaries(const fs::path& registry)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(registry)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("HKEY_CURRENT_USER.reg.") && name != "HKEY_CURRENT_USER.reg.lock")
            found.push_back(entry.path());
    }
    return found;
}

class KilledWriters : public FaultTest {};

TEST_F(KilledWriters, AToolKilledWhileWritingLeavesTheEarlierClassesUnderTheirNames)
{
    register_tools();
    fs::create_directories(dir_ / "in");
    // Long enough a run that it is still writing when its progress shows.
    write_parts(dir_.path(), "in/parts.shp", 500000);
    write_parts(dir_.path(), "in/few.shp", 3);
    for (const std::string container : {"out.gpkg", "out.gdb"}) {
        SCOPED_TRACE(container);
        const std::string output = container + "/single";
        gp::test::create_container(dir_.path(), container);
        const Finished earlier = velkorgp({"run", "VelkorPro_Multipart2Singlepart", at("in/few.shp"), at(output)});
        ASSERT_EQ(earlier.exit_code, 0) << earlier.out << earlier.err;
        write_parts(dir_.path(), container + "/kept", 5);
        const auto before = all_rows(dir_.path(), container);

        Child run = start(VELKORGP_PATH,
                          {"run", "VelkorPro_Multipart2Singlepart", "--overwrite", at("in/parts.shp"), at(output)});
        // The progress line comes once the run has written for a second.
        ASSERT_TRUE(wait_until([&] { return contains(run.error_text(), "Running VelkorPro_Multipart2Singlepart"); }))
            << run.error_text();
        run.kill_now();
        EXPECT_EQ(run.wait().signal, SIGKILL);

        // The next opening by the program finishes what the killed run left.
        {
            IWorkspacePtr opened = container.ends_with(".gpkg")
                ? gdb::new_access_workspace_factory()->OpenFromFile((dir_ / container).wstring())
                : gdb::new_file_gdb_workspace_factory()->OpenFromFile((dir_ / container).wstring());
            ASSERT_TRUE(opened);
        }
        // Besides the classes as they were, at most the killed run's own
        // class, named as unfinished.
        auto after = all_rows(dir_.path(), container);
        std::erase_if(after, [](const auto& entry) { return entry.first.starts_with("single_unfinished"); });
        EXPECT_EQ(after, before);
        EXPECT_FALSE(fs::exists(dir_ / container / ".ogrtransaction_backup"));
    }
}

// Tools whose creation, writes and rename are one transaction leave a
// GeoPackage exactly as it was when killed at any point of their run.
TEST_F(KilledWriters, AToolRunKilledMidWayLeavesAGeoPackageAsItWas)
{
    register_tools();
    fs::create_directories(dir_ / "in");
    write_parts(dir_.path(), "in/parts.shp", 500000);
    for (const std::string tool : {"VelkorPro_ConvexHull", "VelkorPro_Multipart2Singlepart"}) {
        SCOPED_TRACE(tool);
        const std::string container = tool + ".gpkg";
        gp::test::create_container(dir_.path(), container);
        write_parts(dir_.path(), container + "/kept", 5);
        const auto before = all_rows(dir_.path(), container);

        Child run = start(VELKORGP_PATH, {"run", tool, at("in/parts.shp"), at(container + "/result")});
        ASSERT_TRUE(wait_until([&] { return contains(run.error_text(), "Running " + tool); })) << run.error_text();
        // Killed while it writes: SQLite keeps a journal (or log) beside the
        // file from the first page written until the commit.
        ASSERT_TRUE(wait_until([&] {
            return fs::exists(dir_ / (container + "-journal")) || fs::exists(dir_ / (container + "-wal"));
        })) << "the run never wrote the GeoPackage: " << run.error_text();
        run.kill_now();
        EXPECT_EQ(run.wait().signal, SIGKILL);

        ASSERT_TRUE(gdb::new_access_workspace_factory()->OpenFromFile((dir_ / container).wstring()));
        EXPECT_EQ(all_rows(dir_.path(), container), before);
    }
}

// Writes the two documents one after the other until it is killed.
int save_for_ever(const fs::path& path, const carto::DocumentContents& first, const carto::DocumentContents& second)
{
    for (;;) {
        carto::write_map_document(path, first);
        carto::write_map_document(path, second);
    }
}

TEST_F(KilledWriters, ADocumentSaveKilledMidWayLeavesTheOldOrTheNewDocumentWhole)
{
    register_tools();
    write_parts(dir_.path(), "roads.shp", 3);
    const fs::path document = dir_ / "survey.mxd";
    const Finished made = velkormap({"--new-document", document.string(), at("roads.shp")});
    ASSERT_EQ(made.exit_code, 0) << made.err;

    // Extensions' data makes documents large enough to be caught mid-write.
    carto::DocumentContents first = carto::read_map_document(document);
    carto::DocumentContents second = first;
    const CLSID extension = com::guid_literal("{6B8F52C4-1D3E-4A7B-9C05-2E4F6A8B0C1D}");
    first.extension_streams.push_back({extension, std::vector<std::uint8_t>(1 << 20, 0x11)});
    second.extension_streams.push_back({extension, std::vector<std::uint8_t>(768 << 10, 0x22)});
    carto::write_map_document(document, second);
    const std::string second_bytes = file_bytes(document);
    carto::write_map_document(document, first);
    const std::string first_bytes = file_bytes(document);
    ASSERT_NE(first_bytes, second_bytes);

    for (int kill = 0; kill < 5; ++kill) {
        SCOPED_TRACE(kill);
        Child saver = Child::function([&] { return save_for_ever(document, first, second); }, {});
        // A temporary file beside the document: a save is under way.
        ASSERT_TRUE(wait_until([&] { return holds_file_ending(dir_.path(), ".tmp"); }));
        saver.kill_now();
        EXPECT_EQ(saver.wait().signal, SIGKILL);

        const std::string left = file_bytes(document);
        EXPECT_TRUE(left == first_bytes || left == second_bytes) << left.size() << " bytes";
        EXPECT_NO_THROW(carto::read_map_document(document));
        // A leftover temporary file is never taken for the document.
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            if (entry.path().extension() == ".tmp")
                fs::remove(entry.path());
    }
}

TEST_F(KilledWriters, AHiveWriteKilledMidWayLeavesAHiveThatLoadsWithItsEarlierValues)
{
    win::registry_key::create(HKEY_CURRENT_USER, L"Software\\Kept").set_string(L"Name", L"earlier value");
    const std::vector<BYTE> first(2 << 20, 0x11);
    const std::vector<BYTE> second(1 << 20, 0x22);

    for (int kill = 0; kill < 5; ++kill) {
        SCOPED_TRACE(kill);
        Child writer = Child::function(
            [&] {
                for (;;) {
                    for (const auto* value : {&first, &second})
                        if (RegSetValueExW(HKEY_CURRENT_USER, L"Large", 0, REG_BINARY, value->data(),
                                           static_cast<DWORD>(value->size())) != ERROR_SUCCESS)
                            return 3;
                }
            },
            {});
        // The temporary file the hive is written into before it replaces it.
        ASSERT_TRUE(wait_until([&] { return !hive_temporaries(registry()).empty(); }));
        writer.kill_now();
        EXPECT_EQ(writer.wait().signal, SIGKILL);

        const auto kept = win::registry_key::open(HKEY_CURRENT_USER, L"Software\\Kept");
        EXPECT_EQ(kept.string_value(L"Name"), L"earlier value");
        const auto large = win::registry_key::open(HKEY_CURRENT_USER, L"").value(L"Large");
        if (large) {
            const std::vector<BYTE> bytes(large->data.begin(), large->data.end());
            EXPECT_TRUE(bytes == first || bytes == second) << bytes.size() << " bytes";
        }
        // The killed writer's lock went with it: the next write goes through.
        EXPECT_EQ(RegSetValueExW(HKEY_CURRENT_USER, L"After", 0, REG_BINARY, second.data(), 4), ERROR_SUCCESS);
        // A leftover temporary file is never read as the hive.
        for (const auto& leftover : hive_temporaries(registry()))
            fs::remove(leftover);
    }
}

}  // namespace
}  // namespace faults::test

// Writes that fail as on a full disk: a file size limit in the child makes
// every write past it fail with EFBIG, as root too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

// The size of the largest file that `path` is or holds.
unsigned long largest_file(const fs::path& path)
{
    // A path that is itself a file, such as one GeoPackage, is measured directly. A folder is
    // searched through all its levels.
    if (fs::is_regular_file(path))
        return fs::file_size(path);
    // An empty folder gives 0, so it never raises a limit built from the maximum of several paths.
    // "shapes" is still empty in the first two cases.
    unsigned long largest = 0;
    for (const auto& entry : fs::recursive_directory_iterator(path))
        if (entry.is_regular_file())
            largest = std::max<unsigned long>(largest, entry.file_size());
    return largest;
}

class FullDisk : public FaultTest {};

TEST_F(FullDisk, AToolOutputThatDoesNotFitFailsAndLeavesTheEarlierOutputAndInputsAsTheyWere)
{
    register_tools();
    fs::create_directories(dir_ / "in");
    // The row count is tied to the check at the end of the loop: 20000 rows here come out as 40000
    // features there, two parts to a row.
    write_parts(dir_.path(), "in/parts.shp", 20000);
    write_parts(dir_.path(), "in/few.shp", 3);
    fs::create_directories(dir_ / "shapes");
    gp::test::create_container(dir_.path(), "out.gpkg");
    gp::test::create_container(dir_.path(), "out.gdb");
    // Taken once before the loop, so each case is held to the same untouched inputs.
    const auto inputs = folder_bytes(dir_ / "in");

    struct Case {
        std::string container;  // empty: a shapefile in the folder "shapes"
        std::string output;
    };
    const Case cases[] = {{"out.gpkg", "out.gpkg/single"}, {"out.gdb", "out.gdb/single"}, {"", "shapes/single.shp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        // An earlier result under the output's name, and a class beside it.
        const Finished earlier = velkorgp({"run", "VelkorPro_Multipart2Singlepart", at("in/few.shp"), at(c.output)});
        ASSERT_EQ(earlier.exit_code, 0) << earlier.out << earlier.err;
        // Written before the snapshot below, so that the comparison covers a class the run never
        // names as well as the one it overwrites.
        if (!c.container.empty())
            write_parts(dir_.path(), c.container + "/kept", 5);
        // Without a container there are no rows to read. The bytes of "shapes" stand in for them,
        // and in the container cases they show that nothing strayed into that folder.
        const auto before = c.container.empty() ? ClassRows{} : all_rows(dir_.path(), c.container);
        const auto shapes_before = folder_bytes(dir_ / "shapes");

        // Room for what is there and the registry, not for 40000 new points.
        ChildSetup full;
        // The limit holds for each file, not for their sum, so the largest existing file sets it.
        // The margin is 256 << 10 = 262144 bytes, while 40000 points at 28 bytes each need 1120000
        // bytes in a .shp alone. The 0ul keeps the list of one type, as std::max requires.
        full.file_size_limit = std::max({largest_file(dir_ / "shapes"), largest_file(registry()),
                                         c.container.empty() ? 0ul : largest_file(dir_ / c.container)}) +
            (256ul << 10);
        const Finished run =
            velkorgp({"run", "VelkorPro_Multipart2Singlepart", "--overwrite", at("in/parts.shp"), at(c.output)}, full);
        EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
        EXPECT_TRUE(contains(run.out, "ERROR: ")) << run.out << run.err;

        if (!c.container.empty()) {
            // Rows are compared rather than bytes, so a container whose files changed inside still
            // passes if its classes read the same.
            EXPECT_EQ(all_rows(dir_.path(), c.container), before);
        }
        EXPECT_EQ(folder_bytes(dir_ / "shapes"), shapes_before);
        EXPECT_EQ(folder_bytes(dir_ / "in"), inputs);

        // Nothing is left locked or half done for the next run.
        const Finished again =
            velkorgp({"run", "VelkorPro_Multipart2Singlepart", "--overwrite", at("in/parts.shp"), at(c.output)});
        ASSERT_EQ(again.exit_code, 0) << again.out << again.err;
        EXPECT_EQ(gp::test::read_layer(dir_.path(), c.output).features.size(), 40000u);
    }
}

TEST_F(FullDisk, ADocumentSavedOverAnotherThatDoesNotFitLeavesTheOldOne)
{
    register_tools();
    fs::create_directories(dir_ / "in");
    const char* layers[] = {"in/roads.shp", "in/wells.shp", "in/lakes.shp", "in/parcels.shp"};
    for (const char* layer : layers)
        write_parts(dir_.path(), layer, 3);
    const fs::path document = dir_ / "maps" / "survey.mxd";
    fs::create_directories(document.parent_path());
    // The old document has one layer and the new one four, so a save that went through would show
    // in the bytes.
    const Finished old = velkormap({"--new-document", document.string(), at(layers[0])});
    ASSERT_EQ(old.exit_code, 0) << old.err;
    const std::string old_bytes = file_bytes(document);

    const unsigned long limit = 1024;
    std::vector<std::string> arguments{"--new-document", document.string(), "--overwrite"};
    for (const char* layer : layers)
        arguments.push_back(at(layer));
    {
        // The new document alone is larger than the limit.
        std::vector<std::string> elsewhere = arguments;
        // Element 1 is the document's path. The trial copy goes outside "maps", whose listing at
        // the end must hold one name.
        elsewhere[1] = (dir_ / "larger.mxd").string();
        ASSERT_EQ(velkormap(elsewhere).exit_code, 0);
        // More than 2048 bytes against a limit of 1024: without this, the save could fit and the
        // test would prove nothing.
        ASSERT_GT(fs::file_size(dir_ / "larger.mxd"), 2 * limit);
    }

    ChildSetup full;
    full.file_size_limit = limit;
    const Finished save = velkormap(arguments, full);
    EXPECT_EQ(save.exit_code, 1) << save.err;
    EXPECT_TRUE(contains(save.err, "cannot be saved") && contains(save.err, document.string())) << save.err;
    EXPECT_EQ(file_bytes(document), old_bytes);
    // Only the document is in its folder: no half-written file beside it.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(document.parent_path()))
        names.push_back(entry.path().filename().string());
    // The exact list also fails if the old document itself has gone.
    EXPECT_EQ(names, std::vector<std::string>{"survey.mxd"});
}

TEST_F(FullDisk, AHiveThatDoesNotFitKeepsItsValuesAndTakesTheNextWrite)
{
    win::registry_key::create(HKEY_CURRENT_USER, L"Software\\Kept").set_string(L"Name", L"earlier value");
    const fs::path hive = registry() / "HKEY_CURRENT_USER.reg";
    const std::string before = file_bytes(hive);
    std::vector<std::string> files_before;
    for (const auto& entry : fs::directory_iterator(registry()))
        files_before.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so both lists are sorted before they are
    // compared.
    std::sort(files_before.begin(), files_before.end());

    const std::vector<BYTE> large(64 << 10, 0x5A);
    ChildSetup full;
    // Leaves 512 bytes of growth for a value of 64 << 10 = 65536 bytes.
    full.file_size_limit = before.size() + 512;
    // The limit binds the child alone, so this process can still make the same write at the end.
    // Any failure becomes 3, because an exit code keeps only the low 8 bits of a status.
    Child writer = Child::function(
        [&] {
            const LSTATUS status = RegSetValueExW(HKEY_CURRENT_USER, L"Large", 0, REG_BINARY, large.data(),
                                                  static_cast<DWORD>(large.size()));
            return status == ERROR_SUCCESS ? 0 : 3;
        },
        full);
    EXPECT_EQ(writer.wait().exit_code, 3);

    EXPECT_EQ(file_bytes(hive), before);
    std::vector<std::string> files_after;
    for (const auto& entry : fs::directory_iterator(registry()))
        files_after.push_back(entry.path().filename().string());
    std::sort(files_after.begin(), files_after.end());
    EXPECT_EQ(files_after, files_before);
    EXPECT_EQ(win::registry_key::open(HKEY_CURRENT_USER, L"Software\\Kept").string_value(L"Name"), L"earlier value");

    // The very call that failed in the child now succeeds, so the failure did not leave the hive
    // unwritable.
    EXPECT_EQ(
        RegSetValueExW(HKEY_CURRENT_USER, L"Large", 0, REG_BINARY, large.data(), static_cast<DWORD>(large.size())),
        ERROR_SUCCESS);
}

TEST_F(FullDisk, ARegistrationThatDoesNotFitFailsTheRunAndKeepsTheHive)
{
    // Puts a key of someone else's into the hive first, so that there is something to lose when
    // the run fails to write it.
    win::registry_key::create(HKEY_CLASSES_ROOT, L"CLSID\\{11111111-2222-3333-4444-555555555555}")
        .set_string(L"", L"another program's class");
    const fs::path hive = registry() / "HKEY_CLASSES_ROOT.reg";
    const std::string before = file_bytes(hive);

    ChildSetup full;
    full.file_size_limit = before.size() + 512;
    // register_tools() is not called in this test, which leaves the registration to this run,
    // under the limit.
    const Finished listed = velkorgp({"list"}, full);
    EXPECT_NE(listed.exit_code, 0) << listed.out << listed.err;
    EXPECT_FALSE(listed.err.empty());
    // The message names the file that did not fit and why, not a bare code.
    EXPECT_TRUE(contains(listed.err, hive.string())) << listed.err;
    // The expected reason comes from the C library, so its wording need not be spelled out here.
    EXPECT_TRUE(contains(listed.err, std::strerror(EFBIG))) << listed.err;
    // Failing HRESULTs have their top bit set and usually print as 0x8 and more digits, as in
    // 0x80004005.
    EXPECT_FALSE(contains(listed.err, "0x8")) << listed.err;
    EXPECT_EQ(file_bytes(hive), before);

    const Finished again = velkorgp({"list"});
    EXPECT_EQ(again.exit_code, 0) << again.err;
    // Read after a run that succeeded, so the other program's key has outlived both the failed
    // registration and the completed one.
    EXPECT_EQ(
        win::registry_key::open(HKEY_CLASSES_ROOT, L"CLSID\\{11111111-2222-3333-4444-555555555555}").string_value(L""),
        L"another program's class");
}

}  // namespace
}  // namespace faults::test

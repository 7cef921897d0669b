// The map options of the data-source manager kept in the registry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "platform/ui/scripted_answers.h"
#include "platform/win/registry_key.h"
#include "report/arc_data_source_manager.h"
#include "tests/support/temp_dir.h"

namespace {

// The fixture's destructor deletes the folder above this key, so the two paths must change
// together.
const wchar_t options_key[] = L"Software\\Kaltera\\Revudoz Adazod\\Map";

class MapOptionsTest : public ::testing::Test {
protected:
    // Runs after each test, so what one test stores cannot reach the next; the first test's check
    // for a missing key relies on this.
    ~MapOptionsTest() override
    {
        if (auto parent =
                win::registry_key::open_existing(HKEY_CURRENT_USER, L"Software\\Kaltera", KEY_READ | KEY_WRITE))
            parent->delete_subtree(L"Revudoz Adazod");
    }
};

struct Options {
    int clip, draw, style;
    bool mark, joins;
    int unit;
    friend bool operator==(const Options&, const Options&) = default;
};

// Reads through a newly built manager, so the values come from the registry and not from the
// members of the manager that wrote them.
Options read_back()
{
    CArcDataSourceManager manager;
    manager.ReadOptions();
    return {manager.ClipType(), manager.DrawType(),  manager.DrawStyle(),
            manager.Mark(),     manager.ShowJoins(), manager.OutputDistanceUnit()};
}

const Options defaults{1, 1, 1, false, true, 0};

TEST_F(MapOptionsTest, WrittenOptionsAreReadByTheNextManager)
{
    EXPECT_EQ(read_back(), defaults);  // no key yet
    CArcDataSourceManager manager;
    // Each value set here and below differs from its default, so an option lost in writing or
    // reading changes the result.
    manager.SetMapOptions(3, 3, 0, true);
    manager.SetShowJoins(false);
    manager.SetOutputDistanceUnit(3);  // feet
    manager.WriteOptions();
    EXPECT_EQ(read_back(), (Options{3, 3, 0, true, false, 3}));
}

TEST_F(MapOptionsTest, StoredValuesThatDoNotFitKeepTheirDefaults)
{
    auto key = win::registry_key::create(HKEY_CURRENT_USER, options_key);
    const struct {
        const char* what;
        std::function<void()> store;
        Options expected;
    } cases[] = {
        {"a unit outside the table", [&] { key.set_dword(L"DistUnit", 40); }, defaults},
        {"a text where a number belongs", [&] { key.set_string(L"ClipType", L"4"); }, defaults},
        {"a mark of any non-zero number", [&] { key.set_dword(L"Mark", 7); }, Options{1, 1, 1, true, true, 0}},
    };
    for (const auto& c : cases) {
        // Clears what the previous case stored, so a case differs from the defaults by its own
        // value alone.
        for (const wchar_t* name : {L"ClipType", L"DrawType", L"DrawStyle", L"Mark", L"DistUnit", L"ShowJoins"})
            key.delete_value(name);
        c.store();
        EXPECT_EQ(read_back(), c.expected) << c.what;
    }
}

TEST_F(MapOptionsTest, OptionsThatCannotBeWrittenAreReported)
{
    // A registry folder below a regular file cannot be made.
    velkor::test::TempDir temp;
    const auto blocker = temp.path() / "blocker";
    std::ofstream(blocker) << "x";
    // Copied into a string, because the pointer from getenv may not survive the setenv that
    // follows.
    const std::string kept = std::getenv("VELKOR_REGISTRY_DIR") ? std::getenv("VELKOR_REGISTRY_DIR") : "";
    ::setenv("VELKOR_REGISTRY_DIR", (blocker / "registry").c_str(), 1);
    ui::scripted_answers answers;
    CArcDataSourceManager manager;
    manager.SetMapOptions(3, 3, 0, true);
    manager.WriteOptions();
    ::setenv("VELKOR_REGISTRY_DIR", kept.c_str(), 1);
    // The variable is already restored here: a failing ASSERT leaves the test at once, and both
    // read_back and the fixture's cleanup need the usual registry folder.
    const auto shown = answers.shown();
    ASSERT_EQ(shown.size(), 1u) << "a lost write went unreported";
    // rfind with position 0 matches at the start alone, so the rest of the message may vary.
    EXPECT_EQ(shown[0].text.rfind(L"The options could not be saved", 0), 0u);
    EXPECT_EQ(read_back(), defaults);
}

}  // namespace

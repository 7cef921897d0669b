// Hive files shared between processes, and damaged ones.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>

#include "platform/win/hive_format.h"
#include "platform/win/hive_key.h"
#include "platform/win/registry_key.h"
#include "tests/platform/win/registry_fixture.h"
#include "tests/support/lone_fork.h"

namespace win::test {
namespace {

// High enough for the two writers to overlap many times. Numbers above 255 also need the second
// data byte.
constexpr int writes_per_process = 1000;

// Writes `count` DWORD values named prefix0, prefix1, ... one call each.
int write_values(const wchar_t* prefix, int count)
{
    HKEY key = nullptr;
    // The results 1 and 2 become the child's exit status, so a failed test tells whether creating
    // the key or setting a value went wrong.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Shared", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return 1;
    for (int i = 0; i < count; ++i) {
        const std::wstring name = prefix + std::to_wstring(i);
        // Lowest byte first: 999 is 0x3E7 and becomes E7 03 00 00.
        const BYTE data[4] = {BYTE(i), BYTE(i >> 8), 0, 0};
        if (RegSetValueExW(key, name.c_str(), 0, REG_DWORD, data, 4) != ERROR_SUCCESS)
            return 2;
    }
    RegCloseKey(key);
    return 0;
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceKeepEachOthersValues)
{
    pid_t children[2];
    const wchar_t* prefixes[2] = {L"first", L"second"};
    for (int i = 0; i < 2; ++i) {
        // Both children are started before either is waited for; otherwise they would write one
        // after the other.
        children[i] = velkor::test::fork_when_alone();
        ASSERT_GE(children[i], 0);
        // The child leaves here at once and never reaches the checks or the fixture's cleanup.
        if (children[i] == 0)
            ::_exit(write_values(prefixes[i], writes_per_process));
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    const auto root = parse_hive(hive_text(), L"HKEY_CURRENT_USER");  // the file itself parses
    const hive_key* shared = root->find_path({L"Software", L"Shared"});
    ASSERT_NE(shared, nullptr);
    // Each write has to keep what the other process has just added. A process that wrote back an
    // older state would drop values, and the count would fall below 2000.
    EXPECT_EQ(shared->values().size(), 2u * writes_per_process);

    const auto key = registry_key::open(HKEY_CURRENT_USER, L"Software\\Shared");
    for (const wchar_t* prefix : prefixes)
        for (int i = 0; i < writes_per_process; ++i)
            ASSERT_EQ(key.dword_value(prefix + std::to_wstring(i)), static_cast<DWORD>(i));
}

// Makes the file look written a minute ago, like a hive tools only read.
void age_file(const std::filesystem::path& file)
{
    // The first entry is the access time, the second the modification time; both are set to a
    // minute ago.
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 60;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// Opens the key anew on each call. A missing value gives an empty optional, which equals no number
// and so fails the comparison.
std::optional<DWORD> shared_x()
{
    return registry_key::open(HKEY_CURRENT_USER, L"Software\\Shared").dword_value(L"x");
}

TEST_F(RegistryTest, ChangesToAnUntouchedHiveAreSeenByAProcessThatReadItBefore)
{
    registry_key::create(HKEY_CURRENT_USER, L"Software\\Shared").set_dword(L"x", 1);
    age_file(hive_path());
    // Read twice, so that whatever is kept from the first reading is in use before the file
    // changes.
    ASSERT_EQ(shared_x(), 1u);
    ASSERT_EQ(shared_x(), 1u);

    // Another process replaces the file.
    const pid_t child = velkor::test::fork_when_alone();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            registry_key::create(HKEY_CURRENT_USER, L"Software\\Shared").set_dword(L"x", 2);
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // This process did not make the change and has to notice it from the file.
    EXPECT_EQ(shared_x(), 2u);

    // A hand edit in place, of the same length.
    age_file(hive_path());
    // Reads the file once more with its older time. Without this, the new time alone could cause
    // the next reading, and the edit would prove nothing.
    ASSERT_EQ(shared_x(), 2u);
    std::string text = hive_text();
    const auto at = text.find("dword:00000002");
    ASSERT_NE(at, std::string::npos) << text;
    // Both texts have 14 characters, so the size of the file does not give the change away.
    text.replace(at, 14, "dword:00000003");
    write_hive_text(text);
    EXPECT_EQ(shared_x(), 3u);
}

TEST_F(RegistryTest, DamagedHiveIsReportedAndNeverWrittenOver)
{
    const std::string damaged =
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Kaltera]\n\"Keep\"=\"this\"\n\"Broken\"=dword:xyz\n";
    write_hive_text(damaged);

    HKEY key = nullptr;
    // Kaltera and Keep come before the fault, yet the key cannot be opened: damage anywhere
    // refuses the whole hive.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Kaltera", 0, KEY_READ, &key), ERROR_BADDB);
    EXPECT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_BADDB);
    const BYTE data[4] = {1, 0, 0, 0};
    // The root needs no opening, so this tries a write without any earlier call that could have
    // failed.
    EXPECT_EQ(RegSetValueExW(HKEY_CURRENT_USER, L"x", 0, REG_DWORD, data, 4), ERROR_BADDB);
    EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, L"Software"), ERROR_BADDB);

    // Through registry_key the same status arrives as an exception, whose message gives the file
    // and the line to repair.
    try {
        registry_key::create(HKEY_CURRENT_USER, L"Software\\New");
        ADD_FAILURE() << "a damaged hive was written to";
    } catch (const registry_error& error) {
        EXPECT_EQ(error.status(), ERROR_BADDB);
        const std::string what = error.what();
        EXPECT_NE(what.find(hive_path().string()), std::string::npos) << what;
        EXPECT_NE(what.find("line 5"), std::string::npos) << what;
    }
    // Unchanged to the byte after four refused changes, so the good lines are still there to be
    // saved.
    EXPECT_EQ(hive_text(), damaged);

    // The other hives are not affected.
    EXPECT_NO_THROW(registry_key::create(HKEY_LOCAL_MACHINE, L"Software\\New").set_dword(L"x", 1));
}

}  // namespace
}  // namespace win::test

namespace win::test {
namespace {

// A hive path that is no regular file is damage too: refused at once (a
// FIFO would block the reading for ever) and left in place.
TEST_F(RegistryTest, AHiveThatIsNoRegularFileIsRefusedAndLeftAlone)
{
    // Each case brings its own way of making the path; lambdas that capture nothing convert to the
    // plain function pointer.
    const struct {
        const char* name;
        void (*make)(const std::filesystem::path&);
    } cases[] = {
        {"fifo", [](const std::filesystem::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"folder", [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, since neither a FIFO nor a folder can be made where
        // something exists.
        std::filesystem::remove_all(hive_path());
        c.make(hive_path());
        try {
            registry_key::create(HKEY_CURRENT_USER, L"Software\\New");
            ADD_FAILURE() << "the hive was written to";
        } catch (const registry_error& error) {
            EXPECT_EQ(error.status(), ERROR_BADDB);
            const std::string what = error.what();
            EXPECT_NE(what.find(hive_path().string() + "' is not a regular file"), std::string::npos) << what;
        }
        // Looks at the entry itself without opening it, so the FIFO cannot block the test.
        const auto status = std::filesystem::symlink_status(hive_path());
        EXPECT_EQ(status.type(),
                  std::string(c.name) == "fifo" ? std::filesystem::file_type::fifo
                                                : std::filesystem::file_type::directory);
    }
    // Leaves neither FIFO nor folder at the hive's path.
    std::filesystem::remove_all(hive_path());
}

}  // namespace
}  // namespace win::test

namespace win::test {
namespace {

// A hive far larger than settings take would be read, parsed and written
// again by every change: it is damage, refused before it is read, and kept.
TEST_F(RegistryTest, AHiveOfManyMegabytesIsRefusedAndLeftAlone)
{
    // A hive that parses, with one text of 17 MB.
    const std::string large = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Kaltera]\n\"Keep\"=\"this\"\n\"Large\"=\"" +
        std::string(17u * 1024 * 1024, 'x') + "\"\n";
    // The text is well formed, so its size is the only ground for refusing it: 17,825,792
    // characters in one value against a bound of 16,777,216 bytes.
    write_hive_text(large);
    const std::uintmax_t size = std::filesystem::file_size(hive_path());
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Kaltera", 0, KEY_READ, &key), ERROR_BADDB);
    try {
        registry_key::create(HKEY_CURRENT_USER, L"Software\\New");
        ADD_FAILURE() << "the hive was written to";
    } catch (const registry_error& error) {
        EXPECT_EQ(error.status(), ERROR_BADDB);
        const std::string what = error.what();
        EXPECT_NE(what.find(hive_path().string() + "' is larger than 16 MB"), std::string::npos) << what;
    }
    // Comparing sizes is enough, as writing the hive with the new key would have changed it.
    EXPECT_EQ(std::filesystem::file_size(hive_path()), size);
    // A hive within the bound is read as before.
    write_hive_text("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Kaltera]\n\"Keep\"=\"this\"\n");
    // The same process can read the hive again once the file is small: an earlier refusal does not
    // stick.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Kaltera", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
}

}  // namespace
}  // namespace win::test

/*
 * Checks typed registry reads and writes against a store in a temporary folder, which
 * VELKOR_REGISTRY_DIR names. The fixture puts raw bytes of a chosen type in place through its own
 * registry_key, and RegistryRead then has to accept or refuse them. Refusals arrive as
 * runtime_error, which error_of turns into a message to compare. The write test goes the other way
 * and looks through registry_key at what RegistryWrite stored.
 */
#include "core/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/win/registry_key.h"
#include "platform/win/registry_text.h"
#include "tests/support/temp_dir.h"

namespace velkor {
namespace {

using Bytes = std::vector<BYTE>;

const std::wstring key_path = L"Software\\Kaltera\\Velkor Pro\\5.0\\UpdateInfoPoll";

class RegistryAccess : public ::testing::Test {
protected:
    // The variable has to be set before the key is created, so that the key lands in the test's
    // folder.
    void SetUp() override
    {
        ::setenv("VELKOR_REGISTRY_DIR", folder.path().c_str(), 1);
        key = win::registry_key::create(HKEY_CURRENT_USER, key_path);
    }

    // Type and bytes are not matched against each other, which lets a test store a REG_SZ of odd
    // size.
    void store(const std::wstring& name, DWORD type, Bytes data) { key.set_value(name, {type, std::move(data)}); }

    // The what() of the runtime_error `call` throws, or "" when it throws none.
    template <typename Call>
    static std::string error_of(Call&& call)
    {
        // Only runtime_error is caught; another kind of exception passes through and fails the
        // test.
        try {
            call();
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "";
    }

    // Declared before key and so destroyed after it: the folder outlives the open key.
    velkor::test::TempDir folder;
    win::registry_key key;
};

TEST_F(RegistryAccess, ReadStringAcceptsOnlyTerminatedRegSz)
{
    struct string_case {
        const wchar_t* name;
        DWORD type;
        Bytes data;
        const wchar_t* expected;  // null: "registry value is absent"
    };
    // The length is given because a string built from the pointer alone would stop at the first
    // NUL and hold just "a".
    const std::wstring inner(L"a\0b", 3);
    // "just NUL" holds a terminator and reads as empty text, while "size 0" has none and counts as
    // absent. The odd size is three bytes, one and a half UTF-16 units.
    const string_case cases[] = {
        {L"text", REG_SZ, win::utf16le_bytes(L"1.2.3.4"), L"1.2.3.4"},
        {L"unicode", REG_SZ, win::utf16le_bytes(L"Grüße \U0001D11E"), L"Grüße \U0001D11E"},
        {L"just NUL", REG_SZ, win::utf16le_bytes(L""), L""},
        {L"size 0", REG_SZ, {}, nullptr},
        {L"unterminated", REG_SZ, win::utf16le_bytes(L"abc", false), nullptr},
        {L"odd size", REG_SZ, {0x41, 0x00, 0x00}, nullptr},
        {L"expand", REG_EXPAND_SZ, win::utf16le_bytes(L"%HOME%"), nullptr},
        {L"multi", REG_MULTI_SZ, win::utf16le_bytes(std::wstring(L"a\0", 2)), nullptr},
        {L"dword", REG_DWORD, {1, 0, 0, 0}, nullptr},
    };
    for (const auto& c : cases)
        store(c.name, c.type, c.data);
    // Kept out of the table because its expected text is a plain pointer, which would end at the
    // inner NUL.
    store(L"inner NUL", REG_SZ, win::utf16le_bytes(inner));

    RegistryRead read(HKEY_CURRENT_USER, key_path);
    for (const auto& c : cases) {
        SCOPED_TRACE(win::utf8_from_text(c.name).value());
        if (c.expected)
            EXPECT_EQ(read.read_string(c.name), c.expected);
        else
            EXPECT_EQ(error_of([&] { read.read_string(c.name); }), "registry value is absent");
    }
    EXPECT_EQ(read.read_string(L"inner NUL"), inner);  // later NULs stay part of the text
    EXPECT_EQ(error_of([&] { read.read_string(L"missing"); }), "registry value is absent");
}

TEST_F(RegistryAccess, ReadDwordAcceptsOnlyRegDword)
{
    // The bytes are little-endian: 78 56 34 12 reads as 0x12345678.
    store(L"LastCheckTime", REG_DWORD, {0x78, 0x56, 0x34, 0x12});
    store(L"qword", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0});
    store(L"binary", REG_BINARY, {1, 0, 0, 0});
    store(L"string", REG_SZ, win::utf16le_bytes(L"1"));

    RegistryRead read(HKEY_CURRENT_USER, key_path);
    // Stored as LastCheckTime, so the lookup by name has to ignore letter case.
    EXPECT_EQ(read.read_dword(L"lastchecktime"), 0x12345678u);
    EXPECT_EQ(read.read_dword(L"LastCheckTime", 7), 0x12345678u);
    for (const wchar_t* name : {L"qword", L"binary", L"string", L"missing"}) {
        SCOPED_TRACE(win::utf8_from_text(name).value());
        EXPECT_EQ(error_of([&] { read.read_dword(name); }), "registry value is absent");
        // With a default given, a value of the wrong type yields the default just as a missing one
        // does, instead of throwing.
        EXPECT_EQ(read.read_dword(name, 7), 7u);
    }
}

TEST_F(RegistryAccess, MissingKeysAndKeysThatCannotBeMade)
{
    EXPECT_EQ(error_of([] { RegistryRead(HKEY_CURRENT_USER, L"Software\\Nobody"); }), "no registry key");

    // Plain text sits where the hive file belongs, so no key can be made under this root, and a
    // read reports it like an absent key.
    std::ofstream(folder / "HKEY_LOCAL_MACHINE.reg") << "not a hive\n";
    EXPECT_EQ(error_of([] { RegistryWrite(HKEY_LOCAL_MACHINE, L"Software\\Anything"); }), "can't create registry key");
    EXPECT_EQ(error_of([] { RegistryRead(HKEY_LOCAL_MACHINE, L"Software"); }), "no registry key");
}

TEST_F(RegistryAccess, WriteCreatesTheKeyOrKeepsAnExistingOnesValues)
{
    store(L"BlockUpTo", REG_SZ, win::utf16le_bytes(L"5.0.0.410"));
    {
        RegistryWrite write(HKEY_CURRENT_USER, key_path);
        write.write_dword(L"LastCheckSucceeded", 1);
        EXPECT_EQ(write.read_string(L"BlockUpTo"), L"5.0.0.410");
    }
    {
        RegistryWrite write(HKEY_CURRENT_USER, L"Software\\Brand\\New");
        write.write_string(L"Location", L"C:\\data\\Grüße");
        write.write_string(L"Empty", L"");
    }
    // The fixture opened this key before the write and still sees the new value.
    EXPECT_EQ(key.dword_value(L"LastCheckSucceeded"), 1u);
    RegistryRead read(HKEY_CURRENT_USER, L"Software\\Brand\\New");
    EXPECT_EQ(read.read_string(L"Location"), L"C:\\data\\Grüße");
    EXPECT_EQ(read.read_string(L"Empty"), L"");
    // The text is written with its terminating NUL: 2 x length + 2 bytes.
    const auto stored = win::registry_key::open(HKEY_CURRENT_USER, L"Software\\Brand\\New").value(L"Location");
    // The 13 characters take one UTF-16 unit each, which gives 28 bytes. A character outside the
    // basic plane would take two units and break this formula.
    EXPECT_EQ(stored->data.size(), 2 * std::wstring(L"C:\\data\\Grüße").size() + 2);
}

}  // namespace
}  // namespace velkor

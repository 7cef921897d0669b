/*
 * Runs the registry functions against hive files, checking both what the calls return and what the
 * file says. The tests create keys under a root, fill them through the returned handles and then
 * query, enumerate or delete. Some write the hive text themselves between calls, because an open
 * handle has to see the file as it is now. Names ignore case throughout, and failures come back as
 * status codes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/registry_api.h"
#include "tests/platform/win/registry_fixture.h"

namespace win::test {
namespace {

using Bytes = std::vector<BYTE>;

// Creates the key, or opens it if it exists, with full access and puts the handle into the holder.
// Missing keys along the path are made too. A caller that must tell new from existing passes
// disposition.
LSTATUS create(HKEY root, const wchar_t* path, key_holder& key, DWORD* disposition = nullptr)
{
    return RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key.out(),
                           disposition);
}

// Passes the bytes and their exact count, so a text is stored with or without its terminating NUL
// just as given. A null name means the default value.
LSTATUS set(HKEY key, const wchar_t* name, DWORD type, const Bytes& data)
{
    return RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
}

// The data counts only if status is ERROR_SUCCESS.
struct stored {
    LSTATUS status;
    DWORD type = REG_NONE;
    Bytes data;
};

// Asks twice: the first call has no buffer and reports type and size, the second fetches the
// bytes. If the first fails, its status comes back with no data.
stored query(HKEY key, const wchar_t* name)
{
    stored result{ERROR_SUCCESS, REG_NONE, {}};
    DWORD size = 0;
    result.status = RegQueryValueExW(key, name, nullptr, &result.type, nullptr, &size);
    if (result.status != ERROR_SUCCESS)
        return result;
    result.data.resize(size);
    result.status = RegQueryValueExW(key, name, nullptr, &result.type, result.data.data(), &size);
    // Trims to the size the second call reports, so a wrong size there shows up as wrong data.
    result.data.resize(size);
    return result;
}

struct value_case {
    const wchar_t* name;
    DWORD type;
    Bytes data;
};

// Gives the same cases on each call, so that one pass can store them and a later one compare them.
std::vector<value_case> value_cases()
{
    Bytes counting(100);
    // The product is cut to a byte: index 37 gives 259, stored as 3.
    for (std::size_t i = 0; i < counting.size(); ++i)
        counting[i] = static_cast<BYTE>(i * 7);
    // Many of these do not fit the plain notation of their type: texts with a missing or inner
    // NUL, three bytes that cut a UTF-16 unit in half, a lone surrogate, a DWORD of two bytes, a
    // type number without a name. They must return byte for byte. The explicit lengths keep a NUL
    // inside a string, where a plain literal would end.
    return {
        {L"text", REG_SZ, text_bytes(L"plain text")},
        {L"unterminated", REG_SZ, text_bytes(L"-1", false)},
        {L"empty size 0", REG_SZ, {}},
        {L"just NUL", REG_SZ, text_bytes(L"")},
        {L"odd size", REG_SZ, {0x41, 0x00, 0x42}},
        {L"inner NUL", REG_SZ, text_bytes(std::wstring(L"a\0b", 3))},
        {L"two NULs", REG_SZ, text_bytes(std::wstring(L"ab\0", 3))},
        {L"control", REG_SZ, text_bytes(L"line\nnext\ttab")},
        {L"quote \"and\" back\\slash", REG_SZ, text_bytes(L"C:\\data\\\"q\".shp")},
        {L"unicode Grüße", REG_SZ, text_bytes(L"Grüße € \U0001D11E")},
        {L"lone surrogate", REG_SZ, {0x00, 0xD8, 0x41, 0x00, 0x00, 0x00}},
        {L"expand", REG_EXPAND_SZ, text_bytes(L"%HOME%\\x")},
        {L"expand unterminated", REG_EXPAND_SZ, text_bytes(L"%HOME%", false)},
        {L"multi", REG_MULTI_SZ, text_bytes(std::wstring(L"one\0two\0", 8))},
        {L"dword", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
        {L"short dword", REG_DWORD, {0x01, 0x02}},
        {L"qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 0xFF}},
        {L"binary empty", REG_BINARY, {}},
        {L"binary long", REG_BINARY, counting},
        {L"none", REG_NONE, {0xAB}},
        {L"odd type", 0x12345, {9, 8, 7}},
        {L"", REG_SZ, text_bytes(L"the default value")},
    };
}

TEST_F(RegistryTest, EveryValueTypeKeepsItsExactBytesThroughTheFile)
{
    key_holder key;
    ASSERT_EQ(create(HKEY_CURRENT_USER, L"Software\\Kaltera\\Velkor Pro\\5.0\\Components\\Test", key), ERROR_SUCCESS);
    for (const auto& c : value_cases())
        ASSERT_EQ(set(key.key, c.name, c.type, c.data), ERROR_SUCCESS);

    // An edit by someone else makes the next read parse the file afresh.
    write_hive_text(hive_text() + "; touched\n");
    for (const auto& c : value_cases()) {
        // The name is narrowed character by character for the label only; the query uses the wide
        // name.
        SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
        const stored read = query(key.key, c.name);
        ASSERT_EQ(read.status, ERROR_SUCCESS);
        EXPECT_EQ(read.type, c.type);
        EXPECT_EQ(read.data, c.data);
    }
}

TEST_F(RegistryTest, HiveFileStaysReadable)
{
    key_holder key;
    ASSERT_EQ(create(HKEY_CURRENT_USER, L"Software\\Kaltera", key), ERROR_SUCCESS);
    set(key.key, L"Greeting", REG_SZ, text_bytes(L"say \"hi\""));
    set(key.key, L"FirstRun", REG_DWORD, {42, 0, 0, 0});
    set(key.key, L"top", REG_SZ, text_bytes(L"-1", false));
    set(key.key, nullptr, REG_SZ, text_bytes(L"default"));

    const std::string text = hive_text();
    // Searching backwards from position 0 can match only at the start of the text.
    EXPECT_EQ(text.rfind("REGEDIT4\n", 0), 0u);
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Kaltera]\n"), std::string::npos);
    EXPECT_NE(text.find("\"Greeting\"=\"say \\\"hi\\\"\"\n"), std::string::npos);
    // 42 is 0x2a, filled up to eight digits.
    EXPECT_NE(text.find("\"FirstRun\"=dword:0000002a\n"), std::string::npos);
    // The quoted form stands for a text with its NUL, so this one is written as bytes: hex(1)
    // carries the type REG_SZ, and "-1" becomes 2d,00,31,00. The comment line above it lets a
    // reader see the text.
    EXPECT_NE(text.find("; \"top\" reads \"-1\" (no terminating NUL)\n\"top\"=hex(1):2d,00,31,00\n"),
              std::string::npos);
    // The value set with a null name.
    EXPECT_NE(text.find("@=\"default\"\n"), std::string::npos);
}

TEST_F(RegistryTest, QueryReportsSizesAndShortBuffers)
{
    key_holder key;
    ASSERT_EQ(create(HKEY_CURRENT_USER, L"Software\\Sizes", key), ERROR_SUCCESS);
    const Bytes data = text_bytes(L"abcd");  // 10 bytes
    set(key.key, L"v", REG_SZ, data);

    DWORD type = 0, size = 0;
    // Without a buffer the call succeeds and gives the size needed.
    EXPECT_EQ(RegQueryValueExW(key.key, L"v", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(type, REG_SZ);

    // With a buffer too small, size goes in as 4 and comes back as the 10 bytes needed, so the
    // caller can try again.
    Bytes buffer(4, 0xEE);
    size = 4;
    EXPECT_EQ(RegQueryValueExW(key.key, L"v", nullptr, &type, buffer.data(), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 10u);

    // Filled with zeros, so that a byte written behind the data would show at index 10.
    buffer.assign(2049, 0);
    size = 2049;
    EXPECT_EQ(RegQueryValueExW(key.key, L"v", nullptr, nullptr, buffer.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 10), data);
    EXPECT_EQ(buffer[10], 0);  // nothing written past the data

    // A buffer without a size is refused, since nothing says how much fits.
    EXPECT_EQ(RegQueryValueExW(key.key, L"v", nullptr, nullptr, buffer.data(), nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExW(key.key, L"missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, KeysAndValuesAreFoundWithoutRegardToCaseAndKeepTheirSpelling)
{
    key_holder first, second, opened;
    DWORD disposition = 0;
    ASSERT_EQ(create(HKEY_CURRENT_USER, L"Software\\Kaltera", first, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    ASSERT_EQ(create(HKEY_CURRENT_USER, L"SOFTWARE\\KALTERA", second, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    // One backslash at the end of a path is ignored.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"software\\kaltera\\", 0, KEY_READ, opened.out()), ERROR_SUCCESS);

    set(first.key, L"Width", REG_DWORD, {1, 0, 0, 0});
    set(second.key, L"WIDTH", REG_DWORD, {2, 0, 0, 0});
    // Written through two handles in two spellings and read through a third: it is one value, and
    // the last write counts.
    EXPECT_EQ(query(opened.key, L"width").data, (Bytes{2, 0, 0, 0}));

    wchar_t name[64];
    // Goes in as the room in characters, NUL included, and comes back as the length without it. It
    // must be set again before each call.
    DWORD length = 64;
    ASSERT_EQ(RegEnumValueW(opened.key, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(name, length), L"Width");
    length = 64;
    // A second entry would mean that WIDTH had been stored beside Width.
    EXPECT_EQ(RegEnumValueW(opened.key, 1, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    length = 64;
    ASSERT_EQ(RegEnumKeyExW(HKEY_CURRENT_USER, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(name, length), L"Software");
}

TEST_F(RegistryTest, EnumeratesSubkeysByNameAndValuesInTheirOrder)
{
    key_holder parent;
    ASSERT_EQ(create(HKEY_CLASSES_ROOT, L"CLSID", parent), ERROR_SUCCESS);
    // The path gamma\deeper makes two levels, of which only gamma is a direct child.
    for (const wchar_t* name : {L"beta", L"Alpha", L"gamma\\deeper", L"Delta"}) {
        key_holder child;
        ASSERT_EQ(create(parent.key, name, child), ERROR_SUCCESS);
    }
    set(parent.key, L"z", REG_DWORD, {1, 0, 0, 0});
    set(parent.key, L"a", REG_BINARY, {7});
    set(parent.key, L"m", REG_SZ, text_bytes(L"mm"));

    std::vector<std::wstring> subkeys;
    wchar_t name[64];
    for (DWORD index = 0;; ++index) {
        DWORD length = 64;
        const LSTATUS status = RegEnumKeyExW(parent.key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        subkeys.emplace_back(name, length);
    }
    // Sorted without regard to case: by character code alone, Delta would come before beta.
    EXPECT_EQ(subkeys, (std::vector<std::wstring>{L"Alpha", L"beta", L"Delta", L"gamma"}));

    DWORD short_length = 3;  // "Alpha" and its NUL need 6
    EXPECT_EQ(RegEnumKeyExW(parent.key, 0, name, &short_length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    std::vector<std::pair<std::wstring, DWORD>> values;
    for (DWORD index = 0;; ++index) {
        DWORD length = 64, type = 0, size = 0;
        // With no data buffer given, the call reports type and size alone.
        const LSTATUS status = RegEnumValueW(parent.key, index, name, &length, nullptr, &type, nullptr, &size);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        values.emplace_back(std::wstring(name, length), type);
    }
    // Values keep the order in which they were set, unlike subkeys.
    EXPECT_EQ(values,
              (std::vector<std::pair<std::wstring, DWORD>>{{L"z", REG_DWORD}, {L"a", REG_BINARY}, {L"m", REG_SZ}}));
    BYTE small[2];
    DWORD length = 64, size = sizeof small;
    // Index 2 is m, whose text "mm" takes 6 bytes with its NUL, against a buffer of 2.
    EXPECT_EQ(RegEnumValueW(parent.key, 2, name, &length, nullptr, nullptr, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
}

TEST_F(RegistryTest, DeletesKeysValuesAndSubtrees)
{
    key_holder root, leaf;
    ASSERT_EQ(create(HKEY_CURRENT_USER, L"Software\\Tree", root), ERROR_SUCCESS);
    // One call makes a, b and c. The handle to c stays open on purpose until its key is deleted
    // with the tree.
    ASSERT_EQ(create(root.key, L"a\\b\\c", leaf), ERROR_SUCCESS);
    {
        key_holder other;
        ASSERT_EQ(create(root.key, L"other", other), ERROR_SUCCESS);
    }
    set(root.key, L"keep", REG_DWORD, {1, 0, 0, 0});
    set(root.key, L"drop", REG_DWORD, {2, 0, 0, 0});

    EXPECT_EQ(RegDeleteValueW(root.key, L"DROP"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(root.key, L"drop"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(query(root.key, L"keep").status, ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteKeyW(root.key, L"a"), ERROR_ACCESS_DENIED);  // has subkeys
    // A key without subkeys can be deleted this way; the second attempt then finds nothing.
    EXPECT_EQ(RegDeleteKeyW(root.key, L"other"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(root.key, L"other"), ERROR_FILE_NOT_FOUND);

    // Takes a with everything below it, and the name may be in another case.
    EXPECT_EQ(RegDeleteTreeW(root.key, L"A"), ERROR_SUCCESS);
    key_holder gone;
    EXPECT_EQ(RegOpenKeyExW(root.key, L"a", 0, KEY_READ, gone.out()), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(gone.key, nullptr);
    // A handle to a key deleted underneath it says so.
    EXPECT_EQ(RegSetValueExW(leaf.key, L"x", 0, REG_BINARY, nullptr, 0), ERROR_KEY_DELETED);
    EXPECT_EQ(query(leaf.key, L"x").status, ERROR_KEY_DELETED);

    EXPECT_EQ(RegDeleteTreeW(root.key, nullptr), ERROR_SUCCESS);  // empties the key itself
    EXPECT_EQ(query(root.key, L"keep").status, ERROR_FILE_NOT_FOUND);
    key_holder still_there;
    // Only the contents went; the key can still be opened.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Tree", 0, KEY_READ, still_there.out()), ERROR_SUCCESS);
}

TEST_F(RegistryTest, HandlesAccessAndArgumentsAreChecked)
{
    // Both handles lead to the same key, so the different answers below come from the rights each
    // was opened with.
    key_holder writable, readable;
    ASSERT_EQ(create(HKEY_CURRENT_USER, L"Software\\Access", writable), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Access", 0, KEY_READ, readable.out()), ERROR_SUCCESS);

    EXPECT_EQ(set(readable.key, L"v", REG_DWORD, {1, 0, 0, 0}), ERROR_ACCESS_DENIED);
    // There is no value v, yet the answer is not ERROR_FILE_NOT_FOUND: rights are checked before
    // the value is looked up.
    EXPECT_EQ(RegDeleteValueW(readable.key, L"v"), ERROR_ACCESS_DENIED);
    // The hive is a text file made of lines, and a line break in a name would split one.
    EXPECT_EQ(set(writable.key, L"bad\nname", REG_DWORD, {1, 0, 0, 0}), ERROR_INVALID_PARAMETER);
    // Names the file's UTF-8 cannot hold: a lone surrogate, a code past Unicode.
    for (const wchar_t unwritable : {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000)}) {
        // The second character can be tested because wchar_t has 32 bits here; Unicode ends at
        // 0x10FFFF.
        EXPECT_EQ(set(writable.key, (std::wstring(L"bad") + unwritable).c_str(), REG_DWORD, {1, 0, 0, 0}), ERROR_INVALID_PARAMETER);
        key_holder unwritable_key;
        EXPECT_EQ(create(HKEY_CURRENT_USER, (std::wstring(L"Software\\bad") + unwritable).c_str(), unwritable_key),
                  ERROR_INVALID_PARAMETER);
    }
    key_holder bad;
    EXPECT_EQ(create(HKEY_CURRENT_USER, L"Software\\bad\x01name", bad), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"x", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);

    // A plain handle instead of a holder, because the test closes it itself and then uses it
    // again.
    HKEY closed = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &closed), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
    // A closed handle is recognised as such, both when closed again and when read from.
    EXPECT_EQ(RegCloseKey(closed), ERROR_INVALID_HANDLE);
    EXPECT_EQ(query(closed, L"v").status, ERROR_INVALID_HANDLE);
    // Closing a root succeeds although no call opened it.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

TEST_F(RegistryTest, EachRootHasItsOwnHiveFile)
{
    key_holder machine;
    ASSERT_EQ(create(HKEY_LOCAL_MACHINE, L"Software\\Kaltera\\Machine\\8.0", machine), ERROR_SUCCESS);
    set(machine.key, L"RealVersion", REG_SZ, text_bytes(L"10.0"));

    key_holder user;
    // The same path under another root is another key.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Kaltera", 0, KEY_READ, user.out()), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(std::filesystem::exists(hive_path("HKEY_LOCAL_MACHINE")));
    // The failed open must not have left a file behind: looking for a key does not create a hive.
    EXPECT_FALSE(std::filesystem::exists(hive_path("HKEY_CURRENT_USER")));
    EXPECT_FALSE(std::filesystem::exists(hive_path("HKEY_CLASSES_ROOT")));
}

TEST_F(RegistryTest, ReadsSeeEditsMadeToTheFile)
{
    key_holder key;
    ASSERT_EQ(create(HKEY_CURRENT_USER, L"Software\\Edited", key), ERROR_SUCCESS);
    set(key.key, L"n", REG_DWORD, {1, 0, 0, 0});
    EXPECT_EQ(query(key.key, L"n").data, (Bytes{1, 0, 0, 0}));

    // The handle stays open across the edit, so it must reach the key as the new text describes
    // it, not as it was when opened.
    write_hive_text("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Edited]\n\"n\"=dword:00000009\n");
    EXPECT_EQ(query(key.key, L"n").data, (Bytes{9, 0, 0, 0}));
}

}  // namespace
}  // namespace win::test

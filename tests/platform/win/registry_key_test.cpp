/*
 * Checks the key wrapper against a hive in the fixture's folder. The first test writes values of
 * several types and reads them back through matching and mismatched getters. The second builds,
 * lists and deletes subkeys, then checks error texts, write refusal and moves.
 */
#include "platform/win/registry_key.h"

#include <gtest/gtest.h>

#include "tests/platform/win/registry_fixture.h"

namespace win::test {
namespace {

TEST_F(RegistryTest, KeyLayerReadsTypedValuesAndRefusesOtherTypes)
{
    auto key = registry_key::create(HKEY_CURRENT_USER, L"Software\\Kaltera\\Velkor Pro\\5.0\\General");
    key.set_dword(L"FirstRun", 1);
    key.set_qword(L"Big", 0x0102030405060708ull);
    key.set_string(L"Terminated", L"Grüße");
    // The false leaves off the terminating null, and the string must still read back whole.
    key.set_string(L"Bare", L"-1", false);
    key.set_value(L"Expand", {REG_EXPAND_SZ, utf16le_bytes(L"%HOME%")});
    key.set_value(L"Blob", {REG_BINARY, {1, 2, 3}});

    // Lookup ignores case: the value was stored as FirstRun.
    EXPECT_EQ(key.dword_value(L"firstrun"), 1u);
    EXPECT_EQ(key.qword_value(L"Big"), 0x0102030405060708ull);
    EXPECT_EQ(key.string_value(L"Terminated"), L"Grüße");
    EXPECT_EQ(key.string_value(L"Bare"), L"-1");
    EXPECT_EQ(key.string_value(L"Expand"), L"%HOME%");
    EXPECT_EQ(key.value(L"Blob"), (registry_value{REG_BINARY, {1, 2, 3}}));
    // Two UTF-16 units of two bytes each; a stored terminator would make it 6.
    EXPECT_EQ(key.value(L"Bare")->data.size(), 4u);

    // A getter for another type gives nullopt, just as a missing name does. The 8-byte Big is not
    // cut down to a DWORD.
    EXPECT_EQ(key.dword_value(L"Big"), std::nullopt);
    EXPECT_EQ(key.dword_value(L"Terminated"), std::nullopt);
    EXPECT_EQ(key.string_value(L"FirstRun"), std::nullopt);
    EXPECT_EQ(key.value(L"missing"), std::nullopt);

    // Names come back in the order they were set and in their original case.
    EXPECT_EQ(key.value_names(),
              (std::vector<std::wstring>{L"FirstRun", L"Big", L"Terminated", L"Bare", L"Expand", L"Blob"}));
    // Deleting ignores case too, so the second call finds nothing left and returns false.
    EXPECT_TRUE(key.delete_value(L"BLOB"));
    EXPECT_FALSE(key.delete_value(L"Blob"));
}

TEST_F(RegistryTest, KeyLayerOpensCreatesAndDeletesSubtrees)
{
    EXPECT_EQ(registry_key::open_existing(HKEY_CURRENT_USER, L"Software\\Nothing"), std::nullopt);
    try {
        registry_key::open(HKEY_CURRENT_USER, L"Software\\Nothing");
        ADD_FAILURE() << "a missing key opened";
    } catch (const registry_error& error) {
        EXPECT_EQ(error.status(), ERROR_FILE_NOT_FOUND);
        EXPECT_STREQ(error.what(),
                     "cannot open the registry key 'HKEY_CURRENT_USER\\Software\\Nothing': it does not exist");
    }

    auto parent = registry_key::create(HKEY_CLASSES_ROOT, L"Component Categories");
    // Creating a nested path also makes the {B} level above it.
    registry_key::create(parent.handle(), L"{B}\\deep");
    registry_key::create(parent.handle(), L"{A}");
    // Subkeys are listed sorted, although {B} was created before {A}.
    EXPECT_EQ(parent.subkey_names(), (std::vector<std::wstring>{L"{A}", L"{B}"}));
    EXPECT_TRUE(parent.delete_subtree(L"{b}"));
    EXPECT_FALSE(parent.delete_subtree(L"{b}"));
    EXPECT_EQ(parent.subkey_names(), (std::vector<std::wstring>{L"{A}"}));

    auto readonly = registry_key::open(HKEY_CLASSES_ROOT, L"Component Categories");
    // A key from open() refuses changes by throwing; on a key from create(), deleting a missing
    // value just returns false.
    EXPECT_THROW(readonly.delete_value(L"x"), registry_error);
    try {
        registry_key::open(readonly.handle(), L"{A}\\missing");
        ADD_FAILURE() << "a missing key opened";
    } catch (const registry_error& error) {
        // The key was opened relative to a handle, yet the message must give the full path from
        // the root.
        EXPECT_NE(std::string(error.what()).find("'HKEY_CLASSES_ROOT\\Component Categories\\{A}\\missing'"),
                  std::string::npos)
            << error.what();
    }
    registry_key moved = registry_key::open(HKEY_CLASSES_ROOT, L"Component Categories");
    registry_key target = std::move(moved);
    // A moved-from key tests false, since the handle now belongs to the target.
    EXPECT_FALSE(moved);
    EXPECT_TRUE(target);
}

}  // namespace
}  // namespace win::test

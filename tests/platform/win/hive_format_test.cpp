/*
 * Pins down the text form of a registry hive and the key tree it is parsed into. Some tests give
 * literal text to parse_hive and look keys up in the result, others build hive_key trees by hand,
 * and one goes from tree to text and back. No file is involved: the text and the root name are the
 * whole input. Names are looked up without regard to case but keep the spelling they were first
 * given, and damage comes back as a hive_damaged exception whose message gives the line.
 */
#include "platform/win/hive_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/hive_key.h"
#include "platform/win/registry_api.h"
#include "platform/win/registry_text.h"

namespace win {
namespace {

using Bytes = std::vector<BYTE>;

TEST(HiveFormat, ReadsHandWrittenText)
{
    // Holds what a hand edit may bring: a UTF-8 byte order mark, CRLF line ends, the root in lower
    // case, blanks around the equals sign and hex data continued after a backslash. The escape
    // \xBF stops before REGEDIT4 because R is no hex digit.
    const std::string text = "\xEF\xBB\xBFREGEDIT4\r\n"
                             "\r\n"
                             "; a comment\r\n"
                             "[hkey_current_user\\Software\\Kaltera]\r\n"
                             "\"Name\" = \"Velkor\"\r\n"
                             "\"Blob\"=hex:01,02,\\\r\n"
                             "    03 , ff\r\n"
                             "\"Small\"=dword:2a\r\n"
                             "[HKEY_CURRENT_USER\\SOFTWARE\\kaltera\\Sub ]\r\n"
                             "@=\"default\"\r\n";
    const auto root = parse_hive(text, L"HKEY_CURRENT_USER");

    const hive_key* kaltera = root->find_path({L"software", L"KALTERA"});
    ASSERT_NE(kaltera, nullptr);
    // The second section spells it kaltera, but the first spelling in the text stays.
    EXPECT_EQ(kaltera->name(), L"Kaltera");
    ASSERT_NE(kaltera->find_value(L"name"), nullptr);
    EXPECT_EQ(kaltera->find_value(L"name")->data, utf16le_bytes(L"Velkor"));
    EXPECT_EQ(kaltera->find_value(L"Blob")->data, (Bytes{1, 2, 3, 0xFF}));
    // Two digits are enough: dword:2a is the number 0x2A, stored as four bytes with the lowest
    // first.
    EXPECT_EQ(kaltera->find_value(L"Small")->data, (Bytes{0x2A, 0, 0, 0}));
    const hive_key* sub = kaltera->find_subkey(L"sub ");  // key names may end in blanks
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->find_value(L"")->data, utf16le_bytes(L"default"));
    // Kaltera and kaltera must have become one key; otherwise Software would have two subkeys
    // here.
    EXPECT_EQ(root->find_subkey(L"Software")->subkey_count(), 1u);
}

TEST(HiveFormat, KeyLinesSharingTheirStartReachTheirOwnKeys)
{
    // The sections go to a sibling, up to the parent, down again in another case, up to the root
    // and back to a key already filled. Whatever a parser carries over from the previous key line,
    // each value has to land in the key its own line names.
    const std::string text = "REGEDIT4\n"
                             "[HKEY_CLASSES_ROOT\\a\\b]\n\"v\"=\"ab\"\n"
                             "[HKEY_CLASSES_ROOT\\a\\c]\n\"v\"=\"ac\"\n"
                             "[HKEY_CLASSES_ROOT\\a]\n\"v\"=\"a\"\n"
                             "[hkey_classes_root\\A\\B\\d]\n\"v\"=\"abd\"\n"
                             "[HKEY_CLASSES_ROOT]\n\"v\"=\"root\"\n"
                             "[HKEY_CLASSES_ROOT\\a\\b]\n\"w\"=\"ab again\"\n";
    const auto root = parse_hive(text, L"HKEY_CLASSES_ROOT");
    const struct {
        std::vector<std::wstring> path;
        const wchar_t* name;
        const wchar_t* text;
        // The number of values the key ends with. a\b has two: v from its first section and w from
        // its last, so a repeated section adds to the key and does not replace it.
        std::size_t values;
    } cases[] = {
        {{}, L"v", L"root", 1},
        {{L"a"}, L"v", L"a", 1},
        {{L"a", L"b"}, L"v", L"ab", 2},
        {{L"a", L"b"}, L"w", L"ab again", 2},
        {{L"a", L"c"}, L"v", L"ac", 1},
        {{L"a", L"b", L"d"}, L"v", L"abd", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.path));
        const hive_key* key = root->find_path(c.path);
        ASSERT_NE(key, nullptr);
        ASSERT_NE(key->find_value(c.name), nullptr);
        EXPECT_EQ(key->find_value(c.name)->data, utf16le_bytes(c.text, true));
        EXPECT_EQ(key->values().size(), c.values);
    }
    EXPECT_EQ(root->subkey_count(), 1u);
    // These are b and c; d lies under b and does not count.
    EXPECT_EQ(root->find_subkey(L"a")->subkey_count(), 2u);
}

// Values are found whatever the case of their names, in keys of a few
// values and of many, also after some are removed.
TEST(HiveKey, ValuesAreFoundWithoutRegardToCaseInKeysOfFewAndOfManyValues)
{
    for (const int count : {3, 40}) {
        SCOPED_TRACE(count);
        hive_key key(L"Key");
        // Value i holds i as its first byte, so a lookup that returns a neighbour shows in the
        // data.
        for (int i = 0; i < count; ++i)
            key.set_value(L"Value\u00C4" + std::to_wstring(i), REG_DWORD, Bytes{BYTE(i), 0, 0, 0});
        key.set_value(L"VALUE\u00E42", REG_DWORD, Bytes{99, 0, 0, 0});  // replaces "Value\u00C42"
        // Replacing neither adds a value nor moves it: index 2 keeps its place and its first
        // spelling, and only the data changes.
        ASSERT_EQ(key.values().size(), std::size_t(count));
        EXPECT_EQ(key.values()[2].name, L"Value\u00C42");
        for (int i = 0; i < count; ++i) {
            const hive_value* value = key.find_value(L"vALUE\u00E4" + std::to_wstring(i));
            ASSERT_NE(value, nullptr) << i;
            EXPECT_EQ(value->data[0], i == 2 ? 99 : i) << i;
        }
        // Each stored name starts with this text, but the start of a name is no match.
        EXPECT_EQ(key.find_value(L"Value"), nullptr);
        // Removal shifts the values that stay, so the odd ones must still be found at their new
        // places. Of three values only number 1 is left.
        for (int i = 0; i < count; i += 2)
            EXPECT_TRUE(key.remove_value(L"value\u00C4" + std::to_wstring(i))) << i;
        EXPECT_FALSE(key.remove_value(L"value\u00C40"));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(key.find_value(L"VALUE\u00C4" + std::to_wstring(i)) != nullptr, i % 2 == 1) << i;
    }
}

// Subkeys keep the spelling they were made with, are found and removed by
// any, and come in the order of their folded names.
TEST(HiveKey, SubkeysAreFoundByAnySpellingAndListedInFoldedOrder)
{
    hive_key key(L"Key");
    for (const wchar_t* name : {L"beta", L"Alpha", L"\u00C4ther", L"Gamma", L"alpha2"})
        key.add_subkey(name);
    // Adding a name that exists in another spelling gives back the same object, not a second key.
    hive_key& again = key.add_subkey(L"\u00E4THER");
    EXPECT_EQ(again.name(), L"\u00C4ther");
    EXPECT_EQ(&again, key.find_subkey(L"\u00E4ther"));
    std::vector<std::wstring> names;
    for (const hive_key* subkey : key.subkeys())
        names.push_back(subkey->name());
    // Alpha comes before alpha2 because it is its beginning. The last name starts with a letter
    // whose code is above z in either case, so it follows Gamma.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Alpha", L"alpha2", L"beta", L"Gamma", L"\u00C4ther"}));
    EXPECT_TRUE(key.remove_subkey(L"ALPHA"));
    EXPECT_FALSE(key.remove_subkey(L"alpha"));
    EXPECT_EQ(key.find_subkey(L"Alpha"), nullptr);
    EXPECT_NE(key.find_subkey(L"ALPHA2"), nullptr);
    EXPECT_EQ(key.subkey_count(), 4u);
}

TEST(HiveFormat, WrittenTextReadsBackTheSame)
{
    hive_key root(L"HKEY_CLASSES_ROOT");
    hive_key& key = root.add_subkey(L"CLSID").add_subkey(L"{00000000-0000-0000-0000-000000000001}");
    key.set_value(L"", REG_SZ, utf16le_bytes(L"Velkor.Thing"));
    // The value name has brackets in it, and round brackets in Bytes(8, 0x11) give eight bytes of
    // 0x11, where braces would give two bytes.
    key.set_value(L"odd]name[", REG_QWORD, Bytes(8, 0x11));
    // This key has no values and a bracket inside its name, so it is lost if only keys with values
    // are written, or cut if the first bracket ends a key line.
    root.add_subkey(L"empty]key");

    const std::string text = write_hive(root, L"HKEY_CLASSES_ROOT");
    const auto again = parse_hive(text, L"HKEY_CLASSES_ROOT");
    // Equal texts would not reveal a key already missing from the first one, hence the lookup that
    // follows.
    EXPECT_EQ(write_hive(*again, L"HKEY_CLASSES_ROOT"), text);
    EXPECT_NE(again->find_subkey(L"EMPTY]KEY"), nullptr);
    EXPECT_TRUE(parse_hive("", L"HKEY_CLASSES_ROOT")->values().empty());
}

TEST(HiveFormat, DamagedTextNamesTheLine)
{
    struct damaged_case {
        const char* text;
        const char* expected;
    };
    // Deeper than a registry may nest keys: a hostile hive, not a deep one.
    std::string deep = "REGEDIT4\n[HKEY_CURRENT_USER";
    for (int i = 0; i < 100000; ++i)
        deep += "\\k";
    deep += "]\n\"x\"=dword:1\n";
    std::string deepest_kept = "REGEDIT4\n[HKEY_CURRENT_USER";
    // Exactly 512 levels below the root still pass, which fixes the limit from its other side.
    for (int i = 0; i < 512; ++i)
        deepest_kept += "\\k";
    EXPECT_NO_THROW(parse_hive(deepest_kept + "]\n", L"HKEY_CURRENT_USER"));
    // Each expected text need only be part of the message. Some numbers are just too large:
    // dword:123456789 has nine hex digits where 32 bits hold eight, and hex:100 does not fit a
    // byte. The bytes C3 28 are no UTF-8 because C3 must be followed by a continuation byte.
    const damaged_case cases[] = {
        {deep.c_str(), "line 2: a key nested more than 512 levels deep"},
        {"REGEDIT5\n", "line 1"},
        {"REGEDIT4\n\"x\"=dword:1\n", "line 2: a value before the first key"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\a]\n", "line 2: a key outside"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a\n", "line 2"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a\\\\b]\n", "line 2: an empty"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"x\"=dword:123456789\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"x\"=dword:zz\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"x\"=hex:1,2,\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"x\"=hex:100\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"x\"=hex(q):00\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"x\"=hex:01,\\\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"x\"=\"open\n", "line 3: a quoted text without"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"x\"=\"a\\n\"\n", "line 3: an unknown escape"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"x\"=\"a\" trailing\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"x\"=-\n", "line 3"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"x\"\n", "line 3: a value without ="},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"x\"=\"\xC3\x28\"\n", "line 3: text that is not UTF-8"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\a]\ngarbage\n", "line 3"},
    };
    for (const auto& c : cases) {
        // The deep case is over 200,000 characters long, so the label is cut.
        SCOPED_TRACE(std::string(c.text).substr(0, 80));
        try {
            parse_hive(c.text, L"HKEY_CURRENT_USER");
            ADD_FAILURE() << "damaged text accepted";
        } catch (const hive_damaged& damage) {
            EXPECT_NE(std::string(damage.what()).find(c.expected), std::string::npos) << damage.what();
        }
    }
}

}  // namespace
}  // namespace win

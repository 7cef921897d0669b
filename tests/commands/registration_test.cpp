// Registration of the library's classes in HKEY_CLASSES_ROOT and their
// removal, compared key by key and value by value.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "commands/command_class.h"
#include "core/command_table.h"
#include "commands/library_exports.h"
#include "commands/object_map.h"
#include "commands/velkor_bars.h"
#include "platform/com/class_registry.h"
#include "platform/com/text_encoding.h"
#include "platform/win/registry_key.h"

namespace velkor::test {
namespace {

using hive = std::map<std::wstring, std::map<std::wstring, win::registry_value>>;

void read_key(const std::wstring& path, hive& out)
{
    auto key = win::registry_key::open_existing(HKEY_CLASSES_ROOT, path);
    if (!key)
        return;
    auto& values = out[path];
    for (const auto& name : key->value_names())
        values[name] = *key->value(name);
    for (const auto& name : key->subkey_names())
        read_key(path.empty() ? name : path + L"\\" + name, out);
}

hive read_hive()
{
    hive out;
    read_key(L"", out);
    return out;
}

std::wstring text(const std::wstring& path, const std::wstring& name = L"")
{
    auto key = win::registry_key::open_existing(HKEY_CLASSES_ROOT, path);
    return key ? key->string_value(name).value_or(L"<no value>") : L"<no key>";
}

TEST(Registration, UnregisteringRemovesEveryKeyThatRegistrationAdded)
{
    // From a state without the library (another test of this process may
    // have registered it); the shared parents exist on every system.
    ASSERT_EQ(DllUnregisterServer(), S_OK);
    for (const wchar_t* parent : {L"AppID", L"CLSID", L"TypeLib"})
        win::registry_key::create(HKEY_CLASSES_ROOT, parent);
    win::registry_key::create(HKEY_CLASSES_ROOT, L".kml").set_string(L"", L"kmlfile");
    const hive before = read_hive();

    ASSERT_EQ(DllRegisterServer(), S_OK);
    const hive registered = read_hive();
    EXPECT_GT(registered.size(), before.size() + 70 * 6);
    ASSERT_EQ(DllUnregisterServer(), S_OK);
    EXPECT_EQ(read_hive(), before);
}

TEST(Registration, WritesBothProgIdsOfEveryBuiltClassAndTheCutNames)
{
    ASSERT_EQ(DllRegisterServer(), S_OK);
    ASSERT_EQ(object_map().size(), 70u);
    std::set<std::wstring> clsids;
    for (const ObjectMapEntry& entry : object_map()) {
        const std::wstring clsid = com::to_wstring(entry.clsid);
        clsids.insert(clsid);
        if (!class_built(entry.clsid)) {
            // A class not built yet is not registered: nothing would make it.
            EXPECT_EQ(text(std::wstring(entry.prog_id) + L"\\CLSID"), L"<no key>")
                << com::utf8_from_wide(entry.prog_id);
            EXPECT_EQ(text(L"CLSID\\" + clsid), L"<no key>");
            continue;
        }
        const std::wstring versioned =
            entry.versioned_prog_id ? entry.versioned_prog_id : std::wstring(entry.prog_id) + L".1";
        EXPECT_EQ(text(std::wstring(entry.prog_id) + L"\\CLSID"), clsid);
        EXPECT_EQ(text(versioned + L"\\CLSID"), clsid);
        EXPECT_EQ(text(std::wstring(entry.prog_id) + L"\\CurVer"), versioned);
        EXPECT_EQ(text(L"CLSID\\" + clsid + L"\\ProgID"), versioned);
        EXPECT_EQ(text(L"CLSID\\" + clsid + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
    }
    EXPECT_EQ(clsids.size(), 70u);

    const struct {
        const wchar_t* prog_id;
        const wchar_t* versioned;
        const wchar_t* description;
        bool app_id;
        const wchar_t* type_library;
    } cases[] = {
        {L"VelkorPro.Multipart2SinglepartCmd", L"VelkorPro.Multipart2SinglepartCmd.1", L"Multipart2SinglepartCmd Class",
         true, L"{72E65D6A-789E-43D4-B66B-BB45AC6635E9}"},
        {L"VelkorPro.AggregateCmd", L"VelkorPro.AggregateCmd.1", L"AggregateCmd Class", false,
         L"{72E65D6A-789E-43D4-B66B-BB45AC6635E9}"},
        {L"VelkorPro.VelkorProToolbar", L"VelkorPro.VelkorProToolbar.1", L"VelkorProToolbar Class", true,
         L"{72E65D6A-789E-43D4-B66B-BB45AC6635E9}"},
    };
    for (const auto& c : cases) {
        const std::wstring clsid = text(std::wstring(c.prog_id) + L"\\CLSID");
        EXPECT_EQ(text(c.versioned), c.description);
        EXPECT_EQ(text(L"CLSID\\" + clsid), c.description);
        EXPECT_EQ(text(L"CLSID\\" + clsid, L"AppID"),
                  c.app_id ? L"{E375861C-4749-4BA8-B110-AF0A63BCB358}" : L"<no value>");
        EXPECT_EQ(text(L"CLSID\\" + clsid + L"\\TypeLib"), c.type_library);
    }
    // The tool bar is a command bar; its menus are in no category.
    const std::wstring tool_bar = text(L"VelkorPro.VelkorProToolbar\\CLSID");
    EXPECT_TRUE(win::registry_key::open_existing(
        HKEY_CLASSES_ROOT,
        L"CLSID\\" + tool_bar + L"\\Implemented Categories\\{B56A7C4A-83D4-11D2-A2E9-080009B6F22B}"));
    const std::wstring menu = text(L"VelkorPro.VelkorProMenu\\CLSID");
    EXPECT_FALSE(win::registry_key::open_existing(HKEY_CLASSES_ROOT, L"CLSID\\" + menu + L"\\Implemented Categories"));
    ASSERT_EQ(DllUnregisterServer(), S_OK);
    EXPECT_EQ(text(L"VelkorPro.VelkorProToolbar\\CLSID"), L"<no key>");
}

TEST(Registration, TheExtensionsRegisteredAreTheBuiltOnes)
{
    ASSERT_EQ(DllRegisterServer(), S_OK);
    // The catalog's extension is built with the catalog, so the host makes it.
    EXPECT_EQ(text(L"VelkorPro.CatalogTabExtension\\CLSID"),
              com::to_wstring(com::guid_literal("{116FDFC2-AD67-4FEA-A929-1243C14D664E}")));
    EXPECT_NE(text(L"VelkorPro.VelkorProExtension\\CLSID"), L"<no key>");
    ASSERT_EQ(DllUnregisterServer(), S_OK);
}

// The command table is the one source of a command's registration: every
// row is in the object map with its class id, ProgID and script id, the map
// holds no other command of the library's own table, and every row's
// command sits in a bar.
TEST(Registration, FollowsTheCommandTableAndTheBarsPlaceEveryCommand)
{
    std::map<std::wstring, const ObjectMapEntry*> map_by_prog_id;
    for (const ObjectMapEntry& entry : object_map())
        map_by_prog_id[entry.prog_id] = &entry;
    std::set<std::wstring> placed;
    for (const BarDefinition& bar : velkor_bars())
        for (const BarItem& item : bar.items)
            placed.insert(item.prog_id);

    ASSERT_EQ(DllRegisterServer(), S_OK);
    for (const CommandRow* row : command_table()) {
        const std::string name = com::utf8_from_wide(row->prog_id);
        const auto found = map_by_prog_id.find(row->prog_id);
        ASSERT_NE(found, map_by_prog_id.end()) << name;
        EXPECT_EQ(found->second->clsid, com::guid_literal(row->clsid)) << name;
        EXPECT_EQ(found->second->script_id, row->help_id) << name;
        EXPECT_EQ(found->second->app_id, row->app_id) << name;
        EXPECT_EQ(found->second->programmable, row->programmable) << name;
        EXPECT_EQ(text(std::wstring(row->prog_id) + L"\\CLSID"),
                  command_built(*row) ? com::to_wstring(com::guid_literal(row->clsid)) : L"<no key>")
            << name;
        EXPECT_TRUE(placed.count(row->prog_id)) << name << " is in no bar";
    }
    // Every bar item is a command of the table, a bar, or a class of the map
    // that comes with a later part.
    for (const std::wstring& prog_id : placed)
        EXPECT_TRUE(map_by_prog_id.count(prog_id)) << com::utf8_from_wide(prog_id);
    ASSERT_EQ(DllUnregisterServer(), S_OK);
}

}  // namespace
}  // namespace velkor::test

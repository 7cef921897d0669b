// The templates behind the feature report tool's split button: the files of
// the stored mask with their flags, the stored template kept and selected.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/feature_report_source.h"
#include "platform/framework/headless_application.h"
#include "platform/win/registry_key.h"
#include "report/tessaline_exports.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;

const wchar_t key_path[] = L"Software\\Test\\FeatureReportTool";

void write(const fs::path& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// What a case expects of one template; the defaulted comparison lets EXPECT_EQ compare whole
// vectors.
struct listed {
    std::wstring caption;
    bool tool, all_layers;
    bool operator==(const listed&) const = default;
};

TEST(FeatureReportSource, ListsTheMaskedTemplatesAndSelectsTheStoredOne)
{
    TempDir dir;
    // A folder whose name matches *.xml; the expected lists leave it out, as only files count as
    // templates.
    fs::create_directories(dir / "data" / "folder.xml");
    fs::create_directories(dir / "elsewhere");
    // The files cover the flags: tool="no" is expected as false, while "2" or no attribute at all
    // counts as true. The broken file is still expected in the list, with tool true and all_layers
    // false.
    write(dir / "data" / "direct.xml", R"(<lx_report tool="no"/>)");
    write(dir / "data" / "every_layer.xml", R"(<lx_report alllayers="yes" tool="2"/>)");
    write(dir / "data" / "broken.xml", "<lx_report");
    write(dir / "data" / "notes.txt", "not a template");
    write(dir / "elsewhere" / "kept.xml", "<lx_report/>");
    const std::wstring data = (dir / "data").wstring(), elsewhere = (dir / "elsewhere" / "kept.xml").wstring();

    framework::ApplicationOptions options;
    options.untitled_folder = dir / "untitled";
    options.load_extensions = false;
    auto app = com::make<framework::HeadlessApplication>(options);
    ASSERT_EQ(tsl_ReportManager_OnCreate(app), S_OK);

    // Each case gives the mask and stored template to put in the registry, then the expected
    // entries in order, the selected caption and the messages. In the last case d*.xml matches
    // direct.xml alone, so kept.xml can come only from the stored path.
    const struct {
        const char* what;
        std::wstring mask, stored;
        std::vector<listed> entries;
        std::wstring selected;
        std::vector<std::wstring> messages;
    } cases[] = {
        {"no file matches, nothing stored", data + L"/*.lxp", L"", {}, L"", {}},
        {"the mask's files, the first selected",
         data + L"/*.xml",
         L"",
         {{L"broken", true, false}, {L"direct", false, false}, {L"every_layer", true, true}},
         L"broken",
         {L"Unknown error!"}},
        {"a stored template elsewhere comes last, selected",
         data + L"/d*.xml",
         elsewhere,
         {{L"direct", false, false}, {L"kept", true, false}},
         L"kept",
         {}},
    };
    for (const auto& c : cases) {
        // Both values are set anew for each case, because the selection written back by the case
        // before would otherwise count as the stored template.
        auto key = win::registry_key::create(HKEY_CURRENT_USER, key_path);
        key.set_string(L"templatesMask", c.mask);
        key.set_string(L"templateName", c.stored);
        FeatureReportSource source;
        source.set_key(key_path, L"templateName", L"templatesMask");
        // The driver has to exist before reset, so that the message about the broken template is
        // caught.
        ui::dialog_driver driver;
        source.reset(true);
        std::vector<listed> entries;
        // The caption comes from the current item and the flags from entries(); the path joins the
        // two. An item without a matching entry would be missing from the result and fail the
        // comparison.
        while (source.next())
            for (const auto& entry : source.entries())
                if (entry.path == source.item_value())
                    entries.push_back({source.item_caption(), entry.tool, entry.all_layers});
        EXPECT_EQ(entries, c.entries) << c.what;
        EXPECT_EQ(source.selected_caption(), c.selected) << c.what;
        EXPECT_EQ(driver.messages(), c.messages) << c.what;
        // The selection is written back to the registry.
        EXPECT_EQ(key.string_value(L"templateName").value_or(L""), source.selected_value()) << c.what;
    }
    // The report manager was created on the application, so it is destroyed before the application
    // shuts down.
    tsl_ReportManager_Destroy();
    app->Shutdown();
}

}  // namespace
}  // namespace velkor::test

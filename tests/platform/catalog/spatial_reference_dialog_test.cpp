/*
 * Tests picking a coordinate system, first through spatial_reference_choice without a window, then
 * through the modal dialog. A refusal comes back as message text and leaves the earlier selection
 * in place, while an empty string means success. In the dialog tests a handler is queued on the
 * driver before the modal call; it plays the user while that call runs, and the returned reference
 * is checked after the handler has pressed OK or Cancel. Projection files are written into the
 * fixture's folder from the WKT of a system chosen by code.
 */
#include "platform/catalog/spatial_reference_dialog.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/catalog/spatial_reference_choice.h"
#include "platform/catalog/spatial_reference_window.h"
#include "platform/com/text_encoding.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/ui/message_box_style.h"
#include "tests/support/dialog_driver.h"
#include "tests/platform/catalog/catalog_fixture.h"

namespace {

using catalog::spatial_reference_window;

class SpatialReferenceChoice : public velkor::test::CatalogFixture {};

TEST_F(SpatialReferenceChoice, CodesGiveTheirSystemOrTheReasonWhyNot)
{
    struct code_case {
        std::wstring typed;
        long code;  // 0: refused
        std::wstring kind;
    };
    // The accepted forms are a bare number and a number after an authority prefix, in either
    // letter case and with blanks around it. 999999 is well formed but names no system, so it is
    // refused as the malformed texts are.
    const code_case cases[] = {
        {L"32633", 32633, L"Projected"},
        {L" epsg:4326 ", 4326, L"Geographic"},
        {L"ESRI:54027", 54027, L"Projected"},
        {L"abc", 0, L""},
        {L"12.5", 0, L""},
        {L"999999", 0, L""},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh choice, so a system accepted by the case before cannot hide a
        // refusal.
        catalog::spatial_reference_choice choice(nullptr);
        EXPECT_EQ(choice.kind_text(), L"Unknown");
        const std::wstring message = choice.use_code(c.typed);
        if (c.code == 0) {
            // Narrowing character by character is enough for the failure text because the typed
            // samples are plain ASCII.
            EXPECT_NE(message, L"") << std::string(c.typed.begin(), c.typed.end());
            EXPECT_EQ(choice.kind_text(), L"Unknown");
        } else {
            EXPECT_EQ(message, L"");
            EXPECT_EQ(choice.current()->FactoryCode(), c.code);
            EXPECT_EQ(choice.kind_text(), c.kind);
        }
    }
}

TEST_F(SpatialReferenceChoice, ReadsProjectionFilesAndRefusesWhatIsNotOne)
{
    catalog::spatial_reference_choice source(nullptr);
    ASSERT_EQ(source.use_code(L"4326"), L"");
    // The unnamed ofstream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(folder.path() / "wgs84.prj") << com::utf8_from_wide(source.wkt());
    std::ofstream(folder.path() / "junk.prj") << "PROJCS[nonsense";

    catalog::spatial_reference_choice choice(nullptr);
    EXPECT_EQ(choice.use_projection_file(path("wgs84.prj")), L"");
    EXPECT_EQ(choice.kind_text(), L"Geographic");
    EXPECT_EQ(choice.use_projection_file(path("missing.prj")),
              L"The projection file \"" + path("missing.prj") + L"\" does not exist.");
    EXPECT_NE(choice.use_projection_file(path("junk.prj")), L"");
    // Still the system from wgs84.prj: neither the missing file nor the junk one replaced it.
    EXPECT_EQ(choice.kind_text(), L"Geographic");

    // The limit is checked when a system is chosen. The same code 4326 was accepted above by a
    // choice without the flag.
    choice.projected_only = true;
    EXPECT_EQ(choice.use_code(L"4326"), L"Choose a projected coordinate system.");
}

class SpatialReferenceDialogWindow : public velkor::test::CatalogGuiFixture {};

TEST_F(SpatialReferenceDialogWindow, ReturnsTheSystemOfATypedCode)
{
    ui::dialog_driver driver;
    // Queue the handler before the modal call, which does not return until the window is closed.
    driver.on_next_window([](ui::window_probe& w) {
        EXPECT_EQ(w.state(spatial_reference_window::kind_id).text, L"Unknown");
        w.type(spatial_reference_window::code_id, L"32633");
        w.press(spatial_reference_window::use_code_id);
        // The window adds the authority and code to the plain kind that kind_text gives.
        EXPECT_EQ(w.state(spatial_reference_window::kind_id).text, L"Projected  (EPSG 32633)");
        EXPECT_EQ(w.state(spatial_reference_window::name_id).text, L"WGS 84 / UTM zone 33N");
        w.save_png(velkor::test::screenshot_dir() / "platform_catalog_spatial_reference_dialog.png");
        w.press(IDOK);
    });
    const ISpatialReferencePtr chosen =
        catalog::new_spatial_reference_dialog()->DoModalCreate(false, false, false, nullptr);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->FactoryCode(), 32633);
}

TEST_F(SpatialReferenceDialogWindow, BrowsesToAProjectionFileAndImportsIt)
{
    catalog::spatial_reference_choice source(nullptr);
    ASSERT_EQ(source.use_code(L"32633"), L"");
    const std::filesystem::path prj = folder.path() / "utm33.prj";
    std::ofstream(prj) << com::utf8_from_wide(source.wkt());
    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& w) {
        w.press(spatial_reference_window::browse_id);
        EXPECT_EQ(w.state(spatial_reference_window::file_id).text, prj.wstring());
        EXPECT_EQ(w.state(spatial_reference_window::name_id).text, L"WGS 84 / UTM zone 33N");
        w.press(IDOK);
    });
    // The answer for the file chooser must also be waiting before the dialog opens, since pressing
    // browse in the handler asks for it.
    driver.answer_next_open_file(prj);
    const ISpatialReferencePtr chosen =
        catalog::new_spatial_reference_dialog()->DoModalCreate(false, false, false, nullptr);
    ASSERT_TRUE(chosen);
    // The conversion queries for the projected interface and gives null for any other kind of
    // system.
    EXPECT_TRUE(IProjectedCoordinateSystemPtr(chosen));
    EXPECT_EQ(chosen->Name(), L"WGS 84 / UTM zone 33N");
}

TEST_F(SpatialReferenceDialogWindow, CancelReturnsNoneAndLeavesTheEditedReferenceAlone)
{
    const ISpatialReferencePtr start = create_spatial_reference_environment()->CreateSpatialReference(4326);
    ui::dialog_driver driver;
    driver.on_next_window([](ui::window_probe& w) {
        w.type(spatial_reference_window::code_id, L"32633");
        w.press(spatial_reference_window::use_code_id);
        w.press(IDCANCEL);
    });
    // Code 32633 was already applied in the window, so this shows that an applied choice reaches
    // neither the result nor the caller's object before OK.
    EXPECT_FALSE(
        catalog::new_spatial_reference_dialog()->DoModalEdit(start, false, false, false, false, false, nullptr));
    EXPECT_EQ(start->FactoryCode(), 4326);
}

TEST_F(SpatialReferenceDialogWindow, LettersForACodeGetAMessageAndTheDialogStaysOpen)
{
    ui::dialog_driver driver;
    // Starts as false so that the test also fails if the handler never runs.
    bool still_open = false;
    driver.on_next_window([&](ui::window_probe& w) {
        w.type(spatial_reference_window::code_id, L"utm33");
        w.press(spatial_reference_window::use_code_id);
        still_open = w.is_open();
        EXPECT_EQ(w.state(spatial_reference_window::kind_id).text, L"Unknown");
        w.press(IDOK);
    });
    const ISpatialReferencePtr chosen =
        catalog::new_spatial_reference_dialog()->DoModalCreate(false, false, false, nullptr);
    EXPECT_TRUE(still_open);
    ASSERT_TRUE(chosen);
    // OK without a chosen system returns an unknown coordinate system, unlike Cancel, which
    // returns null.
    EXPECT_TRUE(IUnknownCoordinateSystemPtr(chosen));
    // Comparing the whole list also proves that the refused code gave one message and that OK
    // added none.
    EXPECT_EQ(driver.messages(),
              std::vector<std::wstring>{
                  L"\"utm33\" is not a coordinate system code: type a number such as 4326 or EPSG:32633."});
}

}  // namespace

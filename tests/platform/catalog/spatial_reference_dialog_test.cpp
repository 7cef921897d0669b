#include "platform/catalog/spatial_reference_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include <fstream>

#include "platform/catalog/spatial_reference_choice.h"
#include "platform/catalog/spatial_reference_window.h"
#include "platform/com/text_encoding.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/scripted_answers.h"
#include "tests/platform/catalog/catalog_fixture.h"

namespace {

using catalog::spatial_reference_window;
using velkor::test::control_as;

void type_and_press(QWidget& window, int edit_id, const std::wstring& text, int button_id)
{
    control_as<QLineEdit>(window, edit_id)->setText(QString::fromStdWString(text));
    control_as<QAbstractButton>(window, button_id)->click();
}

class SpatialReferenceChoice : public velkor::test::CatalogFixture {};

TEST_F(SpatialReferenceChoice, CodesGiveTheirSystemOrTheReasonWhyNot)
{
    struct code_case {
        std::wstring typed;
        long code;  // 0: refused
        std::wstring kind;
    };
    const code_case cases[] = {
        {L"32633", 32633, L"Projected"},
        {L" epsg:4326 ", 4326, L"Geographic"},
        {L"ESRI:54027", 54027, L"Projected"},
        {L"abc", 0, L""},
        {L"12.5", 0, L""},
        {L"999999", 0, L""},
    };
    for (const auto& c : cases) {
        catalog::spatial_reference_choice choice(nullptr);
        EXPECT_EQ(choice.kind_text(), L"Unknown");
        const std::wstring message = choice.use_code(c.typed);
        if (c.code == 0) {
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
    std::ofstream(folder.path() / "wgs84.prj") << com::utf8_from_wide(source.wkt());
    std::ofstream(folder.path() / "junk.prj") << "PROJCS[nonsense";

    catalog::spatial_reference_choice choice(nullptr);
    EXPECT_EQ(choice.use_projection_file(path("wgs84.prj")), L"");
    EXPECT_EQ(choice.kind_text(), L"Geographic");
    EXPECT_EQ(choice.use_projection_file(path("missing.prj")), L"The projection file \"" + path("missing.prj") + L"\" does not exist.");
    EXPECT_NE(choice.use_projection_file(path("junk.prj")), L"");
    EXPECT_EQ(choice.kind_text(), L"Geographic");

    choice.projected_only = true;
    EXPECT_EQ(choice.use_code(L"4326"), L"Choose a projected coordinate system.");
}

class SpatialReferenceDialogWindow : public velkor::test::CatalogGuiFixture {};

TEST_F(SpatialReferenceDialogWindow, ReturnsTheSystemOfATypedCode)
{
    ui::scripted_answers script;
    script.push_live([](QWidget& window) {
        type_and_press(window, spatial_reference_window::code_id, L"32633", spatial_reference_window::use_code_id);
        EXPECT_EQ(control_as<QLabel>(window, spatial_reference_window::kind_id)->text(), "Projected  (EPSG 32633)");
        velkor::test::save_picture(window, "platform_catalog_spatial_reference_dialog");
        control_as<QAbstractButton>(window, 1)->click();
    });
    const ISpatialReferencePtr chosen = catalog::new_spatial_reference_dialog()->DoModalCreate(false, false, false, nullptr);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->FactoryCode(), 32633);
}

TEST_F(SpatialReferenceDialogWindow, CancelReturnsNoneAndLeavesTheEditedReferenceAlone)
{
    const ISpatialReferencePtr start = create_spatial_reference_environment()->CreateSpatialReference(4326);
    ui::scripted_answers script;
    script.push_live([](QWidget& window) {
        type_and_press(window, spatial_reference_window::code_id, L"32633", spatial_reference_window::use_code_id);
        control_as<QAbstractButton>(window, 2)->click();
    });
    EXPECT_FALSE(catalog::new_spatial_reference_dialog()->DoModalEdit(start, false, false, false, false, false, nullptr));
    EXPECT_EQ(start->FactoryCode(), 4326);
}

TEST_F(SpatialReferenceDialogWindow, LettersForACodeGetAMessageAndTheDialogStaysOpen)
{
    ui::scripted_answers script;
    bool still_open = false;
    script.push_live([&](QWidget& window) {
        type_and_press(window, spatial_reference_window::code_id, L"utm33", spatial_reference_window::use_code_id);
        still_open = window.isVisible();
        EXPECT_EQ(control_as<QLabel>(window, spatial_reference_window::kind_id)->text(), "Unknown");
        control_as<QAbstractButton>(window, 1)->click();
    });
    script.push(IDOK);
    const ISpatialReferencePtr chosen = catalog::new_spatial_reference_dialog()->DoModalCreate(false, false, false, nullptr);
    EXPECT_TRUE(still_open);
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(IUnknownCoordinateSystemPtr(chosen));
    const auto shown = script.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, L"\"utm33\" is not a coordinate system code: type a number such as 4326 or EPSG:32633.");
}

}  // namespace

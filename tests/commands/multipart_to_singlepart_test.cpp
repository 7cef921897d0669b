// Convert Multipart Shapes to Single Parts run from the tool bar's menu, as
// a user would: the dialog, the run with its progress window, the result in
// the map; and the same run cancelled in the progress window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "core/map_access.h"
#include "platform/com/text_encoding.h"
#include "platform/carto/imap.h"
#include "tests/support/dialog_driver.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/progress_window.h"
#include "platform/catalog/gx_dialog_window.h"
#include "res/dialog_ids.h"
#include "tests/commands/desktop_fixture.h"
#include "tests/commands/progress_canceller.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;

using catalog::gx_dialog_window;

// "parcels" in data.gpkg: shapes of two, three and one parts, and, asked
// for, a fourth row without a shape.
fs::path write_parcels(const fs::path& folder, bool with_shapeless_row = false)
{
    GDALAllRegister();
    const fs::path path = folder / "data.gpkg";
    // Zero sizes and GDT_Unknown make a dataset for vector layers only. It is closed as the
    // function returns, so the rows are on disk before the window opens the file.
    std::unique_ptr<GDALDataset> dataset(
        GetGDALDriverManager()->GetDriverByName("GPKG")->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRSpatialReference utm;
    utm.importFromEPSG(32633);
    OGRLayer* layer = dataset->CreateLayer("parcels", &utm, wkbMultiPolygon, nullptr);
    OGRFieldDefn name("NAME", OFTString);
    layer->CreateField(&name);
    const char* shapes[] = {
        "MULTIPOLYGON(((0 0,0 10,10 10,10 0,0 0)),((20 0,20 10,30 10,30 0,20 0)))",
        // One string, cut to fit the line.
        ("MULTIPOLYGON(((0 20,0 30,10 30,10 20,0 20)),((20 20,20 30,30 30,30 20,20 20)),((40 20,40 30,50 30,50 20,40 "
         "20)))"),
        "MULTIPOLYGON(((0 40,0 50,10 50,10 40,0 40)))",
    };
    int number = 0;
    for (const char* wkt : shapes) {
        OGRFeature feature(layer->GetLayerDefn());
        OGRGeometry* shape = nullptr;
        OGRGeometryFactory::createFromWkt(wkt, nullptr, &shape);
        // The feature takes over the geometry and frees it; nothing is left to release here.
        feature.SetGeometryDirectly(shape);
        // The counter is raised before use, so the names run from "parcel 1" to "parcel 3".
        feature.SetField("NAME", ("parcel " + std::to_string(++number)).c_str());
        EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
    if (with_shapeless_row) {
        // No geometry is set, so the row is stored with a null shape; this is the row the tools
        // skip and warn about.
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("NAME", "parcel without a shape");
        EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
    return path;
}

// The number of rows of a class; -1 when there is no such class.
long long row_count(const fs::path& gpkg, const char* name)
{
    std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(gpkg.c_str(), GDAL_OF_VECTOR));
    // A file that cannot be opened and a class that is not in it both end in -1. An existing but
    // empty class gives 0, so a leftover empty output is not mistaken for a missing one.
    OGRLayer* layer = dataset ? dataset->GetLayerByName(name) : nullptr;
    return layer ? layer->GetFeatureCount() : -1;
}

// Opens the window with the parcels in the map and supplies the two steps the tests share: finding
// a command in the conversion menu and queueing the answers to its dialogs.
class Multipart2Singlepart : public DesktopFixture {
protected:
    void SetUp() override
    {
        start();
        data_ = write_parcels(dir_.path());
        ASSERT_TRUE(window_->add_data({(data_ / "parcels").wstring()}).empty());
        window_->command_bars().update();
    }

    // Searches only the conversion sub menu, so a command that exists elsewhere in the window but
    // not in this menu gives nullptr, as does a missing menu.
    QAction* command(const QString& name = QStringLiteral("Multipart2Singlepart")) const
    {
        QMenu* conversions = sub_menu(main_menu(), QStringLiteral("FeatureConvMenu"));
        if (!conversions)
            return nullptr;
        for (QAction* action : conversions->actions())
            if (action->objectName() == name)
                return action;
        return nullptr;
    }

    // The dialog as a user fills it: the input, "Select File" with the
    // catalog dialog naming the output, then OK.
    void fill_dialog(ui::dialog_driver& driver, bool save_pictures)
    {
        // Nothing is pressed yet: the handlers wait for the windows that action->trigger() will
        // open, so fill_dialog() has to be called before it. They are used in the order of
        // registration.
        driver.on_next_window([save_pictures](ui::window_probe& w) {
            EXPECT_EQ(w.caption(), L"Convert Multipart Shapes to Single Parts");
            w.choose(res::simple_tool_dialog::input, L"parcels");
            w.tick(res::simple_tool_dialog::add_to_map, true);
            // Opens the catalog dialog from inside this handler, and the second handler answers
            // it. Only after that does this one go on to the picture and to OK, so the output is
            // already named in both.
            w.press(res::simple_tool_dialog::select_file);
            if (save_pictures)
                w.save_png(fs::path(VELKOR_SCREENSHOT_DIR) / "command_multipart2singlepart.png");
            w.press(IDOK);
        });
        driver.on_next_window([this](ui::window_probe& w) {
            w.type(gx_dialog_window::location_id, data_.wstring());
            w.choose(gx_dialog_window::filter_id, 1);  // geodatabase feature classes
            w.type(gx_dialog_window::name_id, L"parcels_single");
            w.press(IDOK);
            // If the dialog refuses the name it stays open; the text of its location box is then
            // printed to show where it was looking.
            EXPECT_FALSE(w.is_open()) << com::utf8_from_wide(w.state(gx_dialog_window::location_id).text);
        });
    }

    fs::path data_;
};

TEST_F(Multipart2Singlepart, FromTheToolBarTheOutputHasOneRowPerPartAndIsInTheMap)
{
    QAction* action = command();
    ASSERT_TRUE(action);
    ASSERT_TRUE(action->isEnabled());
    EXPECT_EQ(action->text(), QStringLiteral("Convert Multipart Shapes to Single Parts"));

    ui::dialog_driver driver;
    fill_dialog(driver, true);
    action->trigger();
    // Both queued handlers were used, so both dialogs really opened.
    EXPECT_EQ(driver.pending(), 0u);
    EXPECT_TRUE(driver.messages().empty()) << com::utf8_from_wide(driver.last_message());

    // The three shapes have 2, 3 and 1 parts, which makes 2 + 3 + 1 = 6 rows.
    EXPECT_EQ(row_count(data_, "parcels_single"), 6);
    IMxDocumentPtr document = window_->document();
    EXPECT_TRUE(utils::find_layer_or_table_by_path((data_ / "parcels_single").wstring(), document.get()));
    // The input layer plus the output, which the ticked box added.
    EXPECT_EQ(window_->focus_map()->LayerCount(), 2);
}

// Runs the same dialogs, but stops the run through its progress window and checks that neither the
// file nor the map keeps any trace of the output.
TEST_F(Multipart2Singlepart, CancelInTheProgressWindowLeavesNoOutput)
{
    QAction* action = command();
    ASSERT_TRUE(action && action->isEnabled());

    // Has to be started before the trigger, because trigger() returns only when the run is over;
    // the timer works while the run processes events.
    velkor::test::ProgressCanceller canceller;

    ui::dialog_driver driver;
    fill_dialog(driver, false);
    action->trigger();
    canceller.stop();

    EXPECT_TRUE(canceller.pressed());
    ASSERT_FALSE(driver.messages().empty());
    EXPECT_EQ(driver.last_message(), L"Operation was cancelled by the user");
    // The mask 0xF0 cuts the icon out of the message box style, leaving the buttons and other
    // flags out of the comparison.
    EXPECT_EQ(driver.shown().back().style & 0xF0u, MB_ICONEXCLAMATION);
    // -1 means that the class itself is gone; an empty class left behind would give 0 and fail.
    EXPECT_EQ(row_count(data_, "parcels_single"), -1);
    EXPECT_EQ(window_->focus_map()->LayerCount(), 1);
}

// What a run from the menu warns of is shown once it is over, as velkorgp
// prints it: here the row without a shape it skipped.
TEST_F(Multipart2Singlepart, TheWarningsOfARunAreShownWhenItEnds)
{
    struct warning_case {
        QString command;
        std::wstring caption;
        std::wstring output;
    };
    // Two tools from the same menu share the dialog and the wording of the warning, so one loop
    // covers both with their own captions and output names.
    const std::vector<warning_case> cases = {
        {QStringLiteral("Multipart2Singlepart"), L"Convert Multipart Shapes to Single Parts", L"parcels_single"},
        {QStringLiteral("Polygons2Polylines"), L"Convert Polygons to Polylines", L"parcels_lines"},
    };
    // SetUp() has already written a data.gpkg in the parent folder, and write_parcels() uses a
    // fixed file name, so the second file needs a folder of its own.
    const fs::path folder = dir_.path() / "shapeless";
    fs::create_directory(folder);
    const fs::path data = write_parcels(folder, true);
    // Removes the layer loaded by SetUp(), so that "parcels" in the input list can mean only the
    // one with the shapeless row.
    window_->focus_map()->ClearLayers();
    ASSERT_TRUE(window_->add_data({(data / "parcels").wstring()}).empty());
    window_->command_bars().update();
    for (const warning_case& c : cases) {
        SCOPED_TRACE(com::utf8_from_wide(c.output));
        QAction* action = command(c.command);
        ASSERT_TRUE(action && action->isEnabled());
        ui::dialog_driver driver;
        // Set from inside the handler and asserted after the trigger, so a dialog that never came
        // up fails with a clear message and not through the row count.
        bool opened = false;
        driver.on_next_window([&](ui::window_probe& w) {
            opened = true;
            EXPECT_EQ(w.caption(), c.caption);
            w.choose(res::simple_tool_dialog::input, L"parcels");
            w.press(res::simple_tool_dialog::select_file);
            w.press(IDOK);
        });
        driver.on_next_window([&](ui::window_probe& w) {
            w.type(gx_dialog_window::location_id, data.wstring());
            w.choose(gx_dialog_window::filter_id, 1);
            w.type(gx_dialog_window::name_id, c.output);
            w.press(IDOK);
        });
        action->trigger();
        ASSERT_TRUE(opened) << "the dialog never opened";
        // The warning must not cost the result: the rows that do have a shape are still written.
        EXPECT_GT(row_count(data, com::utf8_from_wide(c.output).c_str()), 0);
        // Exactly one message is expected, so several warnings or a separate success message would
        // fail here.
        ASSERT_EQ(driver.messages().size(), 1u);
        EXPECT_EQ(driver.last_message(),
                  c.caption + L" ended, with warnings:\n\n1 feature(s) without a shape were skipped");
        EXPECT_EQ(driver.shown().back().style & 0xF0u, MB_ICONWARNING);
    }
}

}  // namespace
}  // namespace velkor::test

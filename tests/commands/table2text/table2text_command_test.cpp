// Export Table to Text clicked in the desktop window: the dialog and the
// save dialog behind "Select File" driven as a user does, then the text
// file read back byte for byte.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <gdal_priv.h>

#include <filesystem>
#include <fstream>
#include <concepts>
#include <iterator>

#include "dialogs/table2text_dlg.h"
#include "platform/carto/feature_layer.h"
#include "platform/carto/icontents_view.h"
#include "platform/carto/imap.h"
#include "platform/carto/standalone_table.h"
#include "platform/catalog/file_dialog.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/ui/progress_window.h"
#include "res/dialog_ids.h"
#include "tests/commands/desktop_fixture.h"
#include "tests/operations/converter_fixture.h"
#include "tests/support/dialog_driver.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the byte-order mark and each CR LF as stored. A file that cannot be opened
// gives an empty string, so a comparison with expected text fails instead of throwing.
std::string file_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A text file as the export writes it: UTF-16 little-endian after its
// byte-order mark, CR LF after each line.
std::string text_file(const std::vector<std::wstring>& lines)
{
    // The mark is the bytes FF FE. Neither is a zero, so building the string from a plain literal
    // takes both.
    std::string bytes = "\xFF\xFE";
    for (const std::wstring& line : lines) {
        // Low byte first: L'N' is 0x004E and becomes 4E 00. Each wchar_t gives exactly one 16-bit
        // unit, so expected lines must stay within characters up to 0xFFFF.
        for (wchar_t c : line + L"\r\n") {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>((c >> 8) & 0xFF);
        }
    }
    return bytes;
}

// Counts the progress windows that show while it lives.
class ProgressWindowWatch final : public QObject {
public:
    // A filter on the application object sees the events of all its objects, so the watch needs no
    // pointer to the progress window. The application must already exist, and the destructor takes
    // the filter off again.
    ProgressWindowWatch() { qApp->installEventFilter(this); }
    ~ProgressWindowWatch() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(object);
        // The event type is tested first, so a probe is made only for a top-level widget being
        // shown. A window that is hidden and shown again counts twice.
        if (event->type() == QEvent::Show && widget && widget->isWindow() &&
            ui::window_probe(*widget).control(ui::progress_bar_id))
            ++shown;
        // False lets the event go on to its receiver; true would swallow it and change the
        // behaviour under test.
        return false;
    }
};

// Gives each test a running desktop whose map holds one feature layer of five rows and one
// stand-alone table of two, both from the same GeoPackage. Tests queue their answers through
// click() and then compare the file on disk.
class ExportToText : public DesktopFixture {
protected:
    void SetUp() override
    {
        // Comes first because map() below reads the document from window_.
        start();
        IWorkspacePtr gpkg = gdb::test::create_workspace(gdb::test::Kind::GeoPackage, dir_.path());
        wells_ = create_table(
            gpkg.get(), L"wells", esriGeometryPoint,
            {{L"NAME", esriFieldTypeString, 20}, {L"N", esriFieldTypeInteger}, {L"D", esriFieldTypeDouble}});
        // The values are picked for the text they produce: a quote and a comma in one string,
        // nulls in the first and last exported columns, and a whole number held as a double. N is
        // 7 or more in exactly three rows, which the selection test relies on.
        add_rows(wells_.get(),
                 {{"POINT (1 2)", {VARIANT(L"say \"hi\", twice"), VARIANT(5), VARIANT(1.5)}},
                  {"POINT (3 4)", {VARIANT::make_null(), VARIANT(-3), VARIANT::make_null()}},
                  {"POINT (5 6)", {VARIANT(L"c"), VARIANT(7), VARIANT(2.25)}},
                  {"POINT (7 8)", {VARIANT(L"d"), VARIANT(8), VARIANT(0.5)}},
                  {"POINT (9 9)", {VARIANT(L"e"), VARIANT(9), VARIANT(-4.0)}}});
        people_ = create_table(gpkg.get(), L"people", esriGeometryNull,
                               {{L"OWNER", esriFieldTypeString, 20}, {L"CITY", esriFieldTypeString, 20}});
        add_rows(people_.get(),
                 {{"", {VARIANT(L"Kim"), VARIANT(L"Oslo")}}, {"", {VARIANT(L"Ann"), VARIANT(L"Bergen")}}});
        // The layer is named "Wells" while its table is "wells", so an assertion on the list's
        // text tells the layer name from the table name.
        wells_layer_ = ILayerPtr(carto::make_feature_layer(IFeatureClassPtr(wells_).get()));
        wells_layer_->put_Name(L"Wells");
        map()->AddLayer(wells_layer_.get());
        people_table_ = carto::make_standalone_table(people_.get());
        people_table_->put_Name(L"People");
        IStandaloneTableCollectionPtr(map())->AddStandaloneTable(people_table_.get());
    }

    IMapPtr map() { return window_->document()->FocusMap(); }

    using step = std::function<void(ui::window_probe&)>;

    // One modal window's turn: a step on the live window, or an answer
    // that closes it unseen.
    struct turn {
        // The template lets a lambda turn into a turn in one implicit conversion inside a braced
        // list; a constructor taking step would need two, which the language does not allow. The
        // constraint keeps plain integers out, so IDYES reaches the constructor below.
        template <class F>
        requires std::invocable<F&, ui::window_probe&> turn(F f) : action(std::move(f)) {}
        // Leaves action empty, which is how click() tells an answer from a step.
        turn(int answer_) : answer(answer_) {}
        step action;
        int answer = 0;
    };

    // Clicks the command; its windows (message boxes too) take the turns in
    // order. The texts of the boxes shown.
    std::vector<std::wstring> click(std::vector<turn> turns)
    {
        QAction* action = window_->command_bars().find(L"Table2Text");
        EXPECT_TRUE(action);
        if (!action)
            return {};
        ui::dialog_driver driver;
        // Everything is queued before the trigger, because modal windows run inside it. Windows
        // nest: the first step is still running when its browse press opens the save dialog, which
        // takes the second turn. List turns in the order the windows open, not the order they
        // close.
        for (turn& t : turns) {
            if (t.action)
                driver.on_next_window(std::move(t.action));
            else
                driver.answer_next_message_box(t.answer);
        }
        // Refreshes the command's state after whatever the test did to the map. Triggering a
        // disabled QAction does nothing, so the state is checked first.
        window_->command_bars().update();
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        // A turn left over means that an expected window never opened.
        EXPECT_EQ(driver.pending(), 0u);
        return driver.messages();
    }

    // The save dialog behind "Select File": the file's full path typed in.
    static step save_as(const fs::path& file)
    {
        // The path is captured by value, since the step runs long after save_as() has returned.
        return [file](ui::window_probe& save) {
            save.type(catalog::file_name_id, com::path_text(file));
            save.press(IDOK);
            // When the file exists, the replace question opens inside the press above, so an IDYES
            // turn must follow this step in the list for the dialog to close.
            EXPECT_FALSE(save.is_open());
        };
    }

    fs::path out() const { return dir_ / "wells.txt"; }

    ITablePtr wells_;
    ITablePtr people_;
    ILayerPtr wells_layer_;
    IStandaloneTablePtr people_table_;
};

TEST_F(ExportToText, TheChosenFieldsOfEveryWellGoToTheFileChosenWithSelectFile)
{
    // Must be alive before the click, as the whole export runs inside it.
    ProgressWindowWatch progress;
    const auto boxes =
        click({[&](ui::window_probe& w) {
                   EXPECT_EQ(w.caption(), L"Export Table to Text");
                   EXPECT_EQ(w.state(res::export_to_text_dlg::layer_radio).checked, BST_CHECKED);
                   EXPECT_EQ(w.state(res::export_to_text_dlg::layer_list).items, std::vector<std::wstring>{L"Wells"});
                   EXPECT_FALSE(w.state(res::export_to_text_dlg::table_list).enabled);
                   EXPECT_EQ(w.state(res::export_to_text_dlg::record_counts).text, L"(0/5 selected)");
                   EXPECT_EQ(w.state(res::export_to_text_dlg::use_selected).text, L"Use &selected features");
                   EXPECT_FALSE(w.state(res::export_to_text_dlg::use_selected).enabled);
                   EXPECT_EQ(w.state(res::export_to_text_dlg::use_selected).checked, BST_UNCHECKED);
                   // No shape in a text file.
                   EXPECT_EQ(w.state(res::export_to_text_dlg::field_list).items,
                             (std::vector<std::wstring>{L"OBJECTID", L"NAME", L"N", L"D"}));
                   // Indexes count from 0 in the list checked above, so 1, 2 and 3 are NAME, N and
                   // D, and OBJECTID stays out.
                   w.select(res::export_to_text_dlg::field_list, {1, 2, 3});
                   EXPECT_EQ(w.state(res::export_to_text_dlg::field_counts).text, L"(3/4 fields selected)");
                   w.press(res::export_to_text_dlg::browse_button);
                   // The press returns only once the save dialog has closed, so the chosen path
                   // can be read straight away.
                   EXPECT_EQ(w.state(res::export_to_text_dlg::path_edit).text, com::path_text(out()));
                   EXPECT_TRUE(ui::shows_only(w.state(res::export_to_text_dlg::path_edit)));
                   w.save_png(fs::path(VELKOR_SCREENSHOT_DIR) / "export_to_text_dlg_16000.png");
                   w.press(IDOK);
               },
               save_as(out())});
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
    // A value with a comma or quote is wrapped in quotes and its own quotes are doubled. A null
    // leaves nothing between the commas, so the second row is ",-3,", and -4.0 is written as -4.
    EXPECT_EQ(
        file_bytes(out()),
        text_file({L"NAME,N,D", L"\"say \"\"hi\"\", twice\",5,1.5", L",-3,", L"c,7,2.25", L"d,8,0.5", L"e,9,-4"}));
    EXPECT_GE(progress.shown, 1) << "the run shows its progress";
}

TEST_F(ExportToText, UseSelectedWritesOnlyTheThreeSelectedWells)
{
    IQueryFilterPtr filter = gdb::new_query_filter();
    filter->put_WhereClause(L"N >= 7");
    // Selected before the click, because the dialog takes its counts and the initial tick from the
    // layer's selection when it opens. N >= 7 matches 7, 8 and 9, hence 3/5.
    ITableSelectionPtr(wells_layer_)->SelectRows(filter.get(), esriSelectionResultNew, false);
    const auto boxes = click({[&](ui::window_probe& w) {
                                  EXPECT_EQ(w.state(res::export_to_text_dlg::record_counts).text, L"(3/5 selected)");
                                  EXPECT_TRUE(w.state(res::export_to_text_dlg::use_selected).enabled);
                                  EXPECT_EQ(w.state(res::export_to_text_dlg::use_selected).checked, BST_CHECKED);
                                  w.select(res::export_to_text_dlg::field_list, {2, 1});
                                  w.press(res::export_to_text_dlg::browse_button);
                                  w.press(IDOK);
                              },
                              save_as(out())});
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
    // The list's order, not the order of the clicks.
    EXPECT_EQ(file_bytes(out()), text_file({L"NAME,N", L"c,7", L"d,8", L"e,9"}));

    // Unticked, every well goes.
    click({[&](ui::window_probe& w) {
               // The selection from above still stands, so the box starts ticked. The file also
               // exists from the first run, which is why this click needs the extra IDYES.
               w.tick(res::export_to_text_dlg::use_selected, false);
               w.select(res::export_to_text_dlg::field_list, {2});
               w.press(res::export_to_text_dlg::browse_button);
               w.press(IDOK);
           },
           save_as(out()), IDYES});
    EXPECT_EQ(file_bytes(out()), text_file({L"N", L"5", L"-3", L"7", L"8", L"9"}));
}

TEST_F(ExportToText, AStandAloneTableChosenInTheContentsReplacesAnOlderFileFromTheStart)
{
    // The item selected in the contents decides which side the dialog opens on: here the table
    // radio is checked and "People" is current, although the map also has a layer.
    IContentsViewPtr(window_->document()->CurrentContentsView())->put_SelectedItem(VARIANT(IUnknownPtr(people_table_)));
    // A name beyond ASCII stays the name the user chose.
    const fs::path older = dir_ / fs::path(u8"eiere_\u00f8.txt");
    {
        // The block closes the stream, so all the bytes are on disk before the export starts. The
        // new text takes only 42 bytes, so any x left from the 4096 would show that the file was
        // not cut.
        std::ofstream file(older, std::ios::binary);
        file << std::string(4096, 'x');
    }
    const auto boxes =
        click({[&](ui::window_probe& w) {
                   EXPECT_EQ(w.state(res::export_to_text_dlg::table_radio).checked, BST_CHECKED);
                   EXPECT_TRUE(w.state(res::export_to_text_dlg::table_list).enabled);
                   EXPECT_EQ(w.state(res::export_to_text_dlg::table_list)
                                 .items[static_cast<std::size_t>(w.state(res::export_to_text_dlg::table_list).current)],
                             L"People");
                   EXPECT_EQ(w.state(res::export_to_text_dlg::use_selected).text, L"Use &selected records");
                   EXPECT_EQ(w.state(res::export_to_text_dlg::record_counts).text, L"(0/2 selected)");
                   EXPECT_EQ(w.state(res::export_to_text_dlg::field_list).items,
                             (std::vector<std::wstring>{L"OBJECTID", L"OWNER", L"CITY"}));
                   w.select(res::export_to_text_dlg::field_list, {2});
                   w.press(res::export_to_text_dlg::browse_button);
                   w.press(IDOK);
               },
               save_as(older), IDYES});
    // The question names the file alone, without its folder.
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"eiere_\u00f8.txt already exists.\nDo you want to replace it?"});
    EXPECT_EQ(file_bytes(older), text_file({L"CITY", L"Oslo", L"Bergen"}));
}

TEST_F(ExportToText, MissingChoicesKeepTheDialogOpenAndAMissingFolderStopsBeforeAnyProgress)
{
    const fs::path missing = dir_ / "missing" / "wells.txt";
    ProgressWindowWatch progress;
    // Three presses of OK meet three obstacles in turn: no field, no file name, then a folder that
    // does not exist. The save dialog falls between the second and third message, so its turn
    // stands there in the list.
    const auto boxes = click({[&](ui::window_probe& w) {
                                  w.press(IDOK);
                                  EXPECT_TRUE(w.is_open());
                                  w.select(res::export_to_text_dlg::field_list, {1});
                                  w.press(IDOK);
                                  EXPECT_TRUE(w.is_open());
                                  w.press(res::export_to_text_dlg::browse_button);
                                  w.press(IDOK);
                              },
                              IDOK, IDOK, save_as(missing), IDOK});
    EXPECT_EQ(boxes,
              (std::vector<std::wstring>{L"There must be at least one field to proceed!",
                                         L"Output file name should be specified!", L"Cannot create output file"}));
    // The folder must not be created as a side effect of the failed export.
    EXPECT_FALSE(fs::exists(missing.parent_path()));
    EXPECT_EQ(progress.shown, 0);

    // Cancel writes nothing.
    EXPECT_TRUE(click({[](ui::window_probe& w) { w.press(IDCANCEL); }}).empty());
    EXPECT_FALSE(fs::exists(out()));
}

TEST_F(ExportToText, AFileTheSourceIsReadFromIsRefusedAndKeepsItsData)
{
    IWorkspacePtr folder = gdb::test::create_workspace(gdb::test::Kind::Shapefile, dir_.path());
    ITablePtr roads = create_table(folder.get(), L"roads", esriGeometryPolyline, {{L"KIND", esriFieldTypeString, 10}});
    add_rows(roads.get(), {{"LINESTRING (0 0,1 1)", {VARIANT(L"lane")}}});
    ILayerPtr roads_layer(carto::make_feature_layer(IFeatureClassPtr(roads).get()));
    roads_layer->put_Name(L"Roads");
    map()->AddLayer(roads_layer.get());

    // A GeoPackage that is no source is never replaced either.
    GDALDatasetUniquePtr(GetGDALDriverManager()->GetDriverByName("GPKG")->Create(
                             (dir_ / "other.gpkg").c_str(), 0, 0, 0, GDT_Unknown, nullptr))
        ->CreateLayer("kept", nullptr, wkbPoint);
    const std::wstring same_storage = L"Source and output storages must be different.";
    // The first two cases name the storage the chosen layer is read from: the GeoPackage itself,
    // and the table part of a shapefile. The third is unrelated to the source and gets its own
    // message.
    const struct {
        const wchar_t* layer;
        fs::path file;
        std::wstring message;
    } cases[] = {
        {L"Wells", dir_ / "data.gpkg", same_storage},
        {L"Roads", dir_ / "data" / "roads.dbf", same_storage},
        {L"Wells", dir_ / "other.gpkg",
         L"The output " + com::path_text(dir_ / "other.gpkg") +
             L" is a GeoPackage, which an export never replaces."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        const std::string before = file_bytes(c.file);
        // A missing file also reads as empty, and the comparison at the end would then pass
        // without proving anything.
        ASSERT_FALSE(before.empty());
        const auto boxes = click({[&](ui::window_probe& w) {
                                      w.choose(res::export_to_text_dlg::layer_list, c.layer);
                                      w.select(res::export_to_text_dlg::field_list, {1});
                                      w.press(res::export_to_text_dlg::browse_button);
                                      w.press(IDOK);
                                      // A refusal leaves the dialog open, so the step has to
                                      // cancel it or the click would never return.
                                      EXPECT_TRUE(w.is_open());
                                      w.press(IDCANCEL);
                                  },
                                  save_as(c.file), IDYES, IDOK});
        // Stops before boxes[1] is read from a shorter list. The first box is the replace
        // question, answered with IDYES; the second is the refusal.
        ASSERT_EQ(boxes.size(), 2u) << testing::PrintToString(boxes);
        EXPECT_EQ(boxes[1], c.message);
        EXPECT_EQ(file_bytes(c.file), before);
    }
}

TEST_F(ExportToText, WithoutASourceOkWaitsForOne)
{
    // Only the stand-alone table is left as a source.
    map()->DeleteLayer(wells_layer_.get());
    ui::dialog_driver driver;
    dialog_impl<dialog<CExport2TextDlg, HtmlHelp_tag, HtmlHelp_tag>, CExport2TextDlg::IDD> dlg(
        nullptr, window_->document().get(), nullptr, 0);
    // Queued before DoModal, which blocks until the step has cancelled the dialog.
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_FALSE(w.state(res::export_to_text_dlg::layer_radio).enabled);
        EXPECT_FALSE(w.state(res::export_to_text_dlg::layer_list).visible);
        // The layer side stays checked though it is disabled and its list hidden, so OK has no
        // source until the table radio is pressed.
        EXPECT_EQ(w.state(res::export_to_text_dlg::layer_radio).checked, BST_CHECKED);
        EXPECT_FALSE(w.state(IDOK).enabled);
        w.press(res::export_to_text_dlg::table_radio);
        EXPECT_TRUE(w.state(IDOK).enabled);
        EXPECT_EQ(w.state(res::export_to_text_dlg::field_list).items,
                  (std::vector<std::wstring>{L"OBJECTID", L"OWNER", L"CITY"}));
        w.press(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.messages().empty());
}

}  // namespace
}  // namespace velkor::test

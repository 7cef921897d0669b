/*
 * Runs the commands for the item selected in the table of contents inside a real main window:
 * opening its attribute table, and starting an edit session on its layer. The fixture fills the
 * window with layers from three workspaces and one standalone table, and select() makes one of
 * them the current item, which the commands then read from the application. The editing test is a
 * single sequence in which each step depends on the session the previous one left behind, so its
 * blocks cannot be reordered. Questions about unsaved edits are answered through a dialog_driver
 * queued beforehand.
 */
#include "commands/layer_utility_commands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QToolBar>

#include <memory>

#include "platform/carto/ifeature_layer.h"
#include "platform/com/path_text.h"
#include "platform/framework/attribute_window.h"
#include "platform/framework/desktop_ids.h"
#include "platform/framework/editor.h"
#include "platform/framework/main_window.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace.h"
#include "platform/ui/message_box_style.h"
#include "tests/core_ui/dialogs/dialog_fixture.h"
#include "tests/platform/carto/shapes.h"
#include "tests/support/dialog_driver.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;

class LayerUtilitiesTest : public DialogFixture {
protected:
    LayerUtilitiesTest()
    {
        framework::ApplicationOptions options;
        options.untitled_folder = dir_ / "desktop";
        options.load_extensions = false;
        window_ = std::make_unique<framework::MainWindow>(options);
        // With this attribute show() makes the window visible to Qt, with layout and isVisible()
        // working, without putting it on the screen.
        window_->setAttribute(Qt::WA_DontShowOnScreen);
        window_->resize(900, 600);
        window_->show();
        // A GeoPackage, a file geodatabase and a shapefile folder give three separate workspaces,
        // which the editing test needs in order to move from one session to another. Whatever
        // add_data returns is reported as a failure, since later tests would otherwise fail for an
        // unclear reason.
        const auto failed =
            window_->add_data({(dir_ / "data.gpkg").wstring() + L"/parcels",
                               (dir_ / "city.gdb").wstring() + L"/stations", (dir_ / "data" / "cities.shp").wstring()});
        for (const auto& message : failed)
            ADD_FAILURE() << std::string(message.begin(), message.end());
        // Added as a standalone table rather than a layer, to have an item that can be opened but
        // not edited as a feature layer.
        add_table(window_->focus_map(), table(owners_.get(), L"owners"));
        application_ = static_cast<IApplication*>(&window_->application());
        window_->settle();
    }

    // The order matters: the edit session is ended without saving, then the document is marked
    // clean, and only then is the window closed. The window is released here because the base
    // class, with the folder holding the data, is destroyed after this body.
    ~LayerUtilitiesTest() override
    {
        // Closing has nothing to ask: edits are dropped, the document counts as saved.
        if (editor()->EditState() == esriStateEditing)
            editor()->StopEditing(false);
        IDocumentDirty2Ptr(window_->document())->SetClean();
        ui::dialog_driver driver;
        window_->close();
        window_.reset();
    }

    // The layer (or table) of that name, selected in the table of contents.
    IUnknownPtr select(const std::wstring& name)
    {
        IMapPtr map = window_->focus_map();
        IUnknownPtr found;
        for (long i = 0; i < map->LayerCount(); ++i)
            if (map->Layer(i)->Name() == name)
                found = IUnknownPtr(map->Layer(i));
        // Tables are searched after layers and the loops do not stop at a match, so the last item
        // of that name wins.
        IStandaloneTableCollectionPtr tables{map};
        for (long i = 0; i < tables->StandaloneTableCount(); ++i)
            if (tables->StandaloneTable(i)->Name() == name)
                found = IUnknownPtr(tables->StandaloneTable(i));
        // A name that matches nothing, such as the empty one, passes an empty VARIANT and so
        // clears the selection; the caller gets null.
        window_->document()->CurrentContentsView()->put_SelectedItem(found ? VARIANT(found) : VARIANT());
        return found;
    }

    // Gathers the attribute windows among the main window's docks, passing over docks of other
    // types. They come in the order findChildren gives, on which the index checks of the table
    // test rely.
    std::vector<framework::AttributeWindow*> table_windows()
    {
        std::vector<framework::AttributeWindow*> found;
        for (auto* dock : window_->findChildren<QDockWidget*>())
            if (auto* table = dynamic_cast<framework::AttributeWindow*>(dock))
                found.push_back(table);
        return found;
    }

    IEditorPtr editor() { return IEditorPtr(&window_->editor()); }

    std::unique_ptr<framework::MainWindow> window_;
    IApplicationPtr application_;
};

TEST_F(LayerUtilitiesTest, OpenAttributeTableOpensOneWindowPerLayerOrTable)
{
    // No item has an empty name, so this leaves nothing selected.
    select(L"");
    EXPECT_FALSE(open_selected_table(application_));
    EXPECT_TRUE(table_windows().empty());

    for (const wchar_t* name : {L"parcels", L"owners"}) {
        IUnknownPtr item = select(name);
        ASSERT_TRUE(item) << name;
        ASSERT_TRUE(open_selected_table(application_));
        ASSERT_TRUE(open_selected_table(application_)) << "a second click brings the same window";
    }
    const auto windows = table_windows();
    // Four successful calls for two items must leave two windows, one for the layer and one for
    // the table.
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0]->name(), L"parcels");
    EXPECT_EQ(windows[1]->name(), L"owners");
    window_->save_picture(
        QString::fromStdString((fs::path(VELKOR_SCREENSHOT_DIR) / "open_attribute_table.png").string()));
}

TEST_F(LayerUtilitiesTest, StartEditingTheSelectedLayerWithTheEditor)
{
    select(L"owners");
    EXPECT_FALSE(can_start_editing_selected_layer(application_)) << "a table is not a feature layer";
    IFeatureLayerPtr parcels{select(L"parcels")};
    ASSERT_TRUE(can_start_editing_selected_layer(application_));
    // Hidden first, so that finding it visible later proves that the command brought it up.
    window_->findChild<QToolBar*>(QStringLiteral("Editor"))->hide();

    ui::dialog_driver driver;
    // With true the command also makes the edited layer the only selectable one, as the loop below
    // checks layer by layer.
    start_editing_selected_layer(application_, true);
    EXPECT_EQ(editor()->EditState(), esriStateEditing);
    EXPECT_EQ(editor()->EditWorkspace(), IDatasetPtr(parcels->FeatureClass())->Workspace());
    EXPECT_EQ(IEditLayersPtr(editor())->CurrentLayer(), parcels);
    EXPECT_TRUE(window_->findChild<QToolBar*>(QStringLiteral("Editor"))->isVisible());
    EXPECT_TRUE(window_->action(framework::ids::move_features)->isChecked());
    IMapPtr map = window_->focus_map();
    for (long i = 0; i < map->LayerCount(); ++i)
        EXPECT_EQ(IFeatureLayerPtr(map->Layer(i))->Selectable(), map->Layer(i)->Name() == L"parcels")
            << map->Layer(i)->Name();

    // An unsaved edit, then another workspace: Cancel keeps everything.
    editor()->StartOperation();
    // The feature is stored inside an operation, which gives the session an edit to ask about when
    // the next layer is chosen.
    IFeaturePtr feature = parcels->FeatureClass()->CreateFeature();
    feature->putref_Shape(carto::test::polygon({{0, 0}, {1, 0}, {1, 1}, {0, 0}}));
    feature->Store();
    editor()->StopOperation(L"Add");
    ASSERT_TRUE(editor()->HasEdits());
    IFeatureLayerPtr stations{select(L"stations")};
    driver.answer_next_message_box(IDCANCEL);
    start_editing_selected_layer(application_, false);
    EXPECT_EQ(driver.last_message(), L"Do you want to save your edits?");
    EXPECT_EQ(IEditLayersPtr(editor())->CurrentLayer(), parcels);
    EXPECT_TRUE(editor()->HasEdits());

    // No: the edits are dropped and the stations' workspace is edited.
    driver.answer_next_message_box(IDNO);
    start_editing_selected_layer(application_, false);
    EXPECT_EQ(IEditLayersPtr(editor())->CurrentLayer(), stations);
    // No rows are left in parcels, so the feature stored above went with the dropped edits.
    EXPECT_EQ(ITablePtr(parcels->FeatureClass())->RowCount(nullptr), 0);
    // cities was made unselectable by the first call, made with true. The two calls with false
    // have not changed that.
    EXPECT_FALSE(IFeatureLayerPtr(select(L"cities"))->Selectable())
        << "selectability is left alone without the setting";

    // A shapefile's folder is edited too: the session open without edits is
    // closed and one on the shapefile's folder starts.
    IFeatureLayerPtr cities{select(L"cities")};
    // The driver's list still holds the two earlier questions, so the count is compared before and
    // after: the stations session has no edits and must end without a new one.
    const std::size_t messages = driver.messages().size();
    start_editing_selected_layer(application_, false);
    EXPECT_EQ(driver.messages().size(), messages);
    EXPECT_EQ(editor()->EditState(), esriStateEditing);
    EXPECT_EQ(editor()->EditWorkspace(), IDatasetPtr(cities->FeatureClass())->Workspace());
    EXPECT_EQ(IEditLayersPtr(editor())->CurrentLayer(), cities);
}

}  // namespace
}  // namespace velkor::test

#include "platform/framework/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QToolBar>

#include "platform/carto/ifeature_layer.h"
#include "platform/carto/imx_document.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/framework/desktop_ids.h"
#include "platform/framework/editor.h"
#include "platform/framework/map_canvas.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geometry/ipoint.h"
#include "platform/ui/scripted_answers.h"
#include "tests/platform/framework/desktop_data.h"
#include "tests/support/temp_dir.h"

namespace framework::test {
namespace {

constexpr int id_ok = 1;
constexpr int id_yes = 6;
constexpr int id_no = 7;

class DesktopEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        application_ = std::make_unique<QApplication>(argc_, argv_);
        data_ = make_desktop_data(dir_.path());
        ApplicationOptions options;
        options.untitled_folder = dir_ / "untitled";
        options.load_extensions = false;
        window_ = std::make_unique<MainWindow>(options);
        window_->setAttribute(Qt::WA_DontShowOnScreen);
        window_->resize(900, 600);
        window_->show();
        window_->choose_files = [](const QString&, bool, const QString&) { return std::vector<std::wstring>(); };
        ASSERT_TRUE(window_->add_data({com::path_text(data_.parcels), com::path_text(data_.wells)}).empty());
        wells_ = IFeatureLayerPtr(window_->focus_map()->Layer(0));
        parcels_ = IFeatureLayerPtr(window_->focus_map()->Layer(1));
        window_->settle();
    }
    void TearDown() override
    {
        {
            // Closing has nothing to ask: edits are dropped, the document counts as saved.
            if (window_->editor().EditState() == esriStateEditing)
                window_->editor().StopEditing(false);
            IDocumentDirty2Ptr(window_->document())->SetClean();
            ui::scripted_answers script;
            window_->close();
        }
        window_.reset();
        application_.reset();
    }

    double first_well_x()
    {
        IFeaturePtr well{ITablePtr(wells_->FeatureClass())->GetRow(1)};
        return IPointPtr(well->Shape())->X();
    }

    long well_count() { return ITablePtr(wells_->FeatureClass())->RowCount(nullptr); }

    void drag_map(QPoint from, QPoint to)
    {
        MapCanvas* canvas = window_->canvas();
        QMouseEvent down(QEvent::MouseButtonPress, from, canvas->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, to, canvas->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(canvas, &up);
        window_->settle();
    }

    static inline char name_[] = "test_platform_framework";
    static inline char* argv_[] = {name_, nullptr};
    static inline int argc_ = 1;
    std::unique_ptr<QApplication> application_;
    velkor::test::TempDir dir_;
    DesktopData data_;
    std::unique_ptr<MainWindow> window_;
    IFeatureLayerPtr wells_;
    IFeatureLayerPtr parcels_;
};

TEST_F(DesktopEditingTest, ShapefilesHaveNoEditSession)
{
    ui::scripted_answers script;
    script.push(id_ok);
    EXPECT_FALSE(window_->start_editing(ILayerPtr(parcels_)));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].text.starts_with(L"Unable to start editing."));
    EXPECT_EQ(window_->editor().EditState(), esriStateNotEditing);
}

TEST_F(DesktopEditingTest, MovedFeaturesAreKeptOnlyWhenTheEditsAreSaved)
{
    const double x = first_well_x();
    for (const int answer : {id_no, id_yes}) {
        ASSERT_TRUE(window_->start_editing(ILayerPtr(wells_)));
        EXPECT_EQ(window_->editor().EditState(), esriStateEditing);
        EXPECT_EQ(window_->editor().CurrentLayer(), wells_);
        window_->canvas()->navigation()->select_by_map_rectangle({0, 0, 10, 10}, esriSelectionResultNew);
        ASSERT_EQ(IFeatureSelectionPtr(wells_)->SelectionSet()->Count(), 1);
        window_->action(ids::move_features)->trigger();
        const carto::ViewTransform view = window_->canvas()->navigation()->view();
        drag_map(QPoint(int(view.device_x(5)), int(view.device_y(5))),
                 QPoint(int(view.device_x(5)) + 20, int(view.device_y(5))));
        EXPECT_TRUE(window_->editor().HasEdits());
        EXPECT_NEAR(first_well_x(), x + 20 * view.resolution(), 1e-3);
        ui::scripted_answers script;
        script.push(answer);
        EXPECT_TRUE(window_->stop_editing());
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].text, L"Do you want to save your edits?");
        EXPECT_EQ(window_->editor().EditState(), esriStateNotEditing);
        if (answer == id_no)
            EXPECT_NEAR(first_well_x(), x, 1e-9);
        else
            EXPECT_NEAR(first_well_x(), x + 20 * view.resolution(), 1e-3);
    }
}

TEST_F(DesktopEditingTest, DeletedFeaturesGoWhenSavedAndCancelKeepsTheSession)
{
    const long before = well_count();
    ASSERT_TRUE(window_->start_editing(ILayerPtr(wells_)));
    window_->canvas()->navigation()->select_by_map_rectangle({0, 0, 30, 30}, esriSelectionResultNew);
    ASSERT_EQ(IFeatureSelectionPtr(wells_)->SelectionSet()->Count(), 3);
    // Counting after the spatial search of the selection counts every row.
    EXPECT_EQ(well_count(), before);
    window_->action(ids::delete_selected)->trigger();
    EXPECT_EQ(well_count(), before - 3);
    EXPECT_EQ(IFeatureSelectionPtr(wells_)->SelectionSet()->Count(), 0);
    {
        ui::scripted_answers script;
        script.push(2);
        EXPECT_FALSE(window_->stop_editing());
        EXPECT_EQ(window_->editor().EditState(), esriStateEditing);
    }
    ui::scripted_answers script;
    script.push(id_yes);
    EXPECT_TRUE(window_->stop_editing());
    EXPECT_EQ(well_count(), before - 3);
}

// A command and a tool an extension would register, made here directly.
class RecordingCommand : public com::Object<ICommand, ITool> {
public:
    explicit RecordingCommand(bool is_tool, std::wstring name) : is_tool_(is_tool), name_(std::move(name)) {}
    void OnCreate(IUnknown* hook) override { this->hook = hook; }
    bool Enabled() override
    {
        if (fail_enabled)
            _com_issue_errorex(E_FAIL, L"broken");
        return enabled;
    }
    bool Checked() override { return false; }
    std::wstring Name() override { return name_; }
    std::wstring Caption() override { return name_ + L" caption"; }
    std::wstring Category() override { return L"VelkorPro"; }
    std::wstring Tooltip() override { return L"tip"; }
    std::wstring Message() override { return L"message"; }
    long Bitmap() override { return 0; }
    std::wstring HelpFile() override { return L""; }
    long HelpContextID() override { return 0; }
    void OnClick() override { ++clicks; }
    long Cursor() override { return 0; }
    void OnMouseDown(long button, long, long x, long y) override
    {
        if (fail_down)
            _com_issue_errorex(E_FAIL, L"No layer is chosen for the tool.");
        downs.push_back({button, x, y});
    }
    void OnMouseMove(long, long, long, long) override {}
    void OnMouseUp(long, long, long, long) override {}
    void OnDblClick() override {}
    void OnKeyDown(long, long) override {}
    void OnKeyUp(long, long) override {}
    bool OnContextMenu(long, long) override { return false; }
    bool Deactivate() override { return true; }

    bool is_tool_;
    std::wstring name_;
    IUnknownPtr hook;
    bool enabled = true;
    bool fail_enabled = false;
    bool fail_down = false;
    int clicks = 0;
    std::vector<std::array<long, 3>> downs;
};

// Commands are tools only when they offer ITool.
class PlainCommand final : public com::Object<ICommand> {
public:
    explicit PlainCommand(RecordingCommand& inner) : inner_(inner) {}
    void OnCreate(IUnknown* hook) override { inner_.OnCreate(hook); }
    bool Enabled() override { return inner_.Enabled(); }
    bool Checked() override { return false; }
    std::wstring Name() override { return inner_.Name(); }
    std::wstring Caption() override { return inner_.Caption(); }
    std::wstring Category() override { return L"VelkorPro"; }
    std::wstring Tooltip() override { return L""; }
    std::wstring Message() override { return L""; }
    long Bitmap() override { return 0; }
    std::wstring HelpFile() override { return L""; }
    long HelpContextID() override { return 0; }
    void OnClick() override { inner_.OnClick(); }

private:
    RecordingCommand& inner_;
};

class BarDefinition final : public com::Object<IToolBarDef> {
public:
    long ItemCount() override { return 3; }
    void GetItemInfo(long position, IItemDef* item) override
    {
        if (!item)
            _com_issue_errorex(E_POINTER, L"no item");
        const wchar_t* ids[] = {L"Test.Command", L"Test.Tool", L"Test.Missing"};
        item->put_ID(ids[position]);
        item->put_Group(position == 1);
    }
    std::wstring Name() override { return L"Test_Bar"; }
    std::wstring Caption() override { return L"Test Bar"; }
};

TEST_F(DesktopEditingTest, CommandBarsOfExtensionsPlaceCommandsAndTools)
{
    auto command_state = com::make<RecordingCommand>(false, L"Test_Command");
    auto tool = com::make<RecordingCommand>(true, L"Test_Tool");
    auto factory = [&](const std::wstring& prog_id) -> IUnknownPtr {
        if (prog_id == L"Test.Command")
            return IUnknownPtr(static_cast<ICommand*>(com::make<PlainCommand>(*command_state).get()));
        if (prog_id == L"Test.Tool")
            return IUnknownPtr(static_cast<ICommand*>(tool.get()));
        return nullptr;
    };
    const auto notes = window_->add_command_bar(IUnknownPtr(static_cast<IToolBarDef*>(com::make<BarDefinition>().get())),
                                                factory);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find(L"Test.Missing"), std::wstring::npos);
    auto* bar = window_->findChild<QToolBar*>(QStringLiteral("Test_Bar"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Test Bar"));
    EXPECT_EQ(IApplicationPtr(command_state->hook).get(), static_cast<IApplication*>(&window_->application()));

    QAction* command = window_->command_bars().find(L"Test_Command");
    QAction* tool_action = window_->command_bars().find(L"Test_Tool");
    ASSERT_TRUE(command && tool_action);
    EXPECT_EQ(command->text(), QStringLiteral("Test_Command caption"));
    command->trigger();
    EXPECT_EQ(command_state->clicks, 1);

    // The tool takes the map window's mouse events once chosen.
    tool_action->trigger();
    EXPECT_EQ(window_->canvas()->tool(), MapTool::custom);
    EXPECT_TRUE(tool_action->isChecked());
    QMouseEvent down(QEvent::MouseButtonPress, QPoint(30, 40), window_->canvas()->mapToGlobal(QPoint(30, 40)),
                     Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(window_->canvas(), &down);
    ASSERT_EQ(tool->downs.size(), 1u);
    EXPECT_EQ(tool->downs[0], (std::array<long, 3>{1, 30, 40}));

    // A tool that fails says why in the status line.
    tool->fail_down = true;
    QApplication::sendEvent(window_->canvas(), &down);
    EXPECT_EQ(window_->status_text(ids::status_message), QStringLiteral("No layer is chosen for the tool."));
    tool->fail_down = false;

    // Disabled, and a command whose Enabled fails, show disabled.
    command_state->enabled = false;
    tool->fail_enabled = true;
    window_->command_bars().update();
    EXPECT_FALSE(command->isEnabled());
    EXPECT_FALSE(tool_action->isEnabled());
}

}  // namespace
}  // namespace framework::test

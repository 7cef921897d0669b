// The product's tool bar and menus: what the definitions hold, and what the
// window built from the registry store shows, in order with separators.
#include <gtest/gtest.h>

#include <QMenu>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <filesystem>
#include <map>

#include "commands/command_class.h"
#include "commands/command_table.h"
#include "core/resource_text.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "platform/framework/icommand.h"
#include "tests/commands/desktop_fixture.h"

namespace velkor::test {
namespace {

struct item {
    const wchar_t* prog_id;
    bool group;
};
using items = std::vector<item>;

// The tool bar and the menus as the product places them.
const std::map<std::wstring, items>& expected_bars()
{
    static const std::map<std::wstring, items> bars{
        {L"VelkorPro.VelkorProToolbar",
         {{L"VelkorPro.VelkorProMenu", false}, {L"VelkorPro.OpenTableCmd", true}, {L"VelkorPro.StartEditingLayerCmd", false},
          {L"VelkorPro.ShowNodesCmd", false}, {L"VelkorPro.ShowDirectionsCmd", false}, {L"VelkorPro.CreateTableCmd", true},
          {L"VelkorPro.FeatureReportTool", true}, {L"VelkorPro.IdentifyTool", false}, {L"VelkorPro.CoolCalloutCmd", false},
          {L"VelkorPro.CatalogWindowCommand", true}, {L"VelkorPro.PreviewWindowCommand", false}}},
        {L"VelkorPro.VelkorProMenu",
         {{L"VelkorPro.VelkorProFeatureConvMenu", false}, {L"VelkorPro.VelkorProLayerOpsMenu", true},
          {L"VelkorPro.VelkorProTableOpsMenu", true}, {L"VelkorPro.VelkorProSurfaceMenu", true},
          {L"VelkorPro.VelkorProGoToMenu", true}, {L"VelkorPro.OpenTableCmd", true}, {L"VelkorPro.StartEditingLayerCmd", false},
          {L"VelkorPro.ShowNodesCmd", false}, {L"VelkorPro.ShowDirectionsCmd", false}, {L"VelkorPro.CreateTableCmd", true},
          {L"VelkorPro.CreateFGDBCmd", false}, {L"VelkorPro.CreatePGDBCmd", false}, {L"VelkorPro.DeleteDatasetCmd", false},
          {L"VelkorPro.ChangeDatasourcesCmd", false}, {L"VelkorPro.CreateFishnetCmd", false}, {L"VelkorPro.ConvexHullCmd", false},
          {L"VelkorPro.ExportDataCmd", false}, {L"VelkorPro.Export2KMLCmd", false}, {L"VelkorPro.ImportFromKMLCmd", false},
          {L"VelkorPro.AutoSaveCmd", true}, {L"VelkorPro.VelkorProCustomizeCmd", true}, {L"VelkorPro.VelkorProHelpCmd", true},
          {L"VelkorPro.VelkorProAboutCmd", true}}},
        {L"VelkorPro.VelkorProFeatureConvMenu",
         {{L"VelkorPro.TransferConvertFeaturesCmd", false}, {L"VelkorPro.Multipart2SinglepartCmd", false},
          {L"VelkorPro.Polygons2PolylinesCmd", false}, {L"VelkorPro.Polylines2PolygonCmd", false},
          {L"VelkorPro.Points2PolygonCmd", false}, {L"VelkorPro.Points2PolylineCmd", false},
          {L"VelkorPro.Graphics2ShapesCmd", false}, {L"VelkorPro.Shapes2CentroidsCmd", false},
          {L"VelkorPro.Features2PointsCmd", false}, {L"VelkorPro.SplitPolylinesCmd", false},
          {L"VelkorPro.SmoothPolylinesCmd", false}}},
        {L"VelkorPro.VelkorProLayerOpsMenu",
         {{L"VelkorPro.EraseFeaturesCmd", false}, {L"VelkorPro.IdentityCmd", false}, {L"VelkorPro.UpdatePolygonLayerCmd", false}}},
        {L"VelkorPro.VelkorProTableOpsMenu",
         {{L"VelkorPro.CalcSize", false}, {L"VelkorPro.AddXYCmd", false}, {L"VelkorPro.AggregateCmd", true},
          {L"VelkorPro.RestructTableCmd", false}, {L"VelkorPro.ExportToExcelCmd", true}, {L"VelkorPro.Table2TextCmd", false},
          {L"VelkorPro.MultiDelFieldsCmd", false}, {L"VelkorPro.TableStatisticsCmd", false},
          {L"VelkorPro.SortFeaturesCmd", false}, {L"VelkorPro.FindDuplicatesCmd", false}}},
        {L"VelkorPro.VelkorProSurfaceMenu",
         {{L"VelkorPro.CreateContourCmd", false}, {L"VelkorPro.CreateGridCmd", false},
          {L"VelkorPro.BuildThiessenPolygonsCmd", false}}},
        {L"VelkorPro.VelkorProGoToMenu",
         {{L"VelkorPro.GoToGoogleMapsCmd", false}, {L"VelkorPro.GoToGoogleEarthCmd", false},
          {L"VelkorPro.GoToMicrosoftLiveCmd", false}}},
    };
    return bars;
}

class ItemDef final : public com::Object<IItemDef> {
public:
    void put_ID(const std::wstring& value) override { id = value; }
    void put_Group(bool value) override { group = value; }
    void put_SubType(long) override {}
    std::wstring id;
    bool group = false;
};

// Stands in for a command that is not built yet, so that the whole
// arrangement can be seen in the window.
class Placeholder final : public com::Object<ICommand> {
public:
    Placeholder(std::wstring name, std::wstring caption) : name_(std::move(name)), caption_(std::move(caption)) {}
    void OnCreate(IUnknown*) override {}
    bool Enabled() override { return false; }
    bool Checked() override { return false; }
    std::wstring Name() override { return name_; }
    std::wstring Caption() override { return caption_; }
    std::wstring Category() override { return L"VelkorPro"; }
    std::wstring Tooltip() override { return name_; }
    std::wstring Message() override { return name_; }
    long Bitmap() override { return 0; }
    std::wstring HelpFile() override { return L""; }
    long HelpContextID() override { return 0; }
    void OnClick() override {}

private:
    std::wstring name_;
    std::wstring caption_;
};

// What the window should show for a ProgID: "name" for a command, "[Name]"
// and its items for a menu, nothing for what cannot be made.
void expect_tokens(const std::wstring& prog_id, std::vector<std::wstring>& tokens, bool separators)
{
    IUnknownPtr object;
    try {
        object = com::create_instance(prog_id);
    } catch (const _com_error&) {
        return;
    }
    IMenuDefPtr menu{object};
    IToolBarDefPtr bar{object};
    if (menu || bar) {
        tokens.push_back(L"[" + (menu ? menu->Name() : bar->Name()) + L"]");
        bool pending = false;
        bool any = false;
        for (const item& entry : expected_bars().at(prog_id)) {
            pending = pending || entry.group;
            std::vector<std::wstring> inner;
            expect_tokens(entry.prog_id, inner, separators);
            if (inner.empty())
                continue;
            if (separators && pending && any)
                tokens.push_back(L"|");
            pending = false;
            any = true;
            tokens.insert(tokens.end(), inner.begin(), inner.end());
        }
        tokens.push_back(L"[/]");
    } else if (ICommandPtr command{object}) {
        tokens.push_back(command->Name());
    }
}

void read_menu(QMenu* menu, std::vector<std::wstring>& tokens, bool separators);

void read_action(QAction* action, std::vector<std::wstring>& tokens, bool separators)
{
    if (action->isSeparator()) {
        if (separators)
            tokens.push_back(L"|");
    } else if (auto* widget = qobject_cast<QWidgetAction*>(action)) {
        // A sub-menu's button, or a command's own window (a split button)
        // standing for the command.
        auto* button = qobject_cast<QToolButton*>(widget->defaultWidget());
        if (button && button->menu())
            read_menu(button->menu(), tokens, separators);
        else
            tokens.push_back(action->objectName().toStdWString());
    } else if (action->menu()) {
        read_menu(action->menu(), tokens, separators);
    } else {
        tokens.push_back(action->objectName().toStdWString());
    }
}

void read_menu(QMenu* menu, std::vector<std::wstring>& tokens, bool separators)
{
    tokens.push_back(L"[" + menu->objectName().toStdWString() + L"]");
    for (QAction* action : menu->actions())
        read_action(action, tokens, separators);
    tokens.push_back(L"[/]");
}

std::vector<std::wstring> read_tool_bar(QToolBar* bar, bool separators)
{
    std::vector<std::wstring> tokens;
    for (QAction* action : bar->actions())
        read_action(action, tokens, separators);
    return tokens;
}

std::vector<std::wstring> expected_tool_bar(bool separators)
{
    std::vector<std::wstring> tokens;
    expect_tokens(L"VelkorPro.VelkorProToolbar", tokens, separators);
    // The tool bar itself is not a menu of the window.
    return std::vector<std::wstring>(tokens.begin() + 1, tokens.end() - 1);
}

// A picture of the window with the main menu and one sub-menu dropped down.
void save_window_with_menus(QWidget& window, QMenu& menu, QMenu& sub, QAction* sub_action, const std::filesystem::path& file)
{
    window.show();
    QApplication::processEvents();
    QToolBar* bar = window.findChild<QToolBar*>(QStringLiteral("Toolbar"));
    auto* button = bar->findChild<QToolButton*>(QStringLiteral("Menu"));
    const QPoint menu_at = button->mapTo(&window, QPoint(0, button->height()));
    menu.popup(window.mapToGlobal(menu_at));
    menu.setActiveAction(sub_action);
    const QPoint sub_at = menu_at + QPoint(menu.width() - 4, menu.actionGeometry(sub_action).top());
    sub.popup(window.mapToGlobal(sub_at));
    QApplication::processEvents();
    QPixmap picture = window.grab();
    QPainter painter(&picture);
    painter.drawPixmap(menu_at, menu.grab());
    painter.drawPixmap(sub_at, sub.grab());
    painter.end();
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
    sub.hide();
    menu.hide();
}

class Bars : public DesktopFixture {
protected:
    ~Bars() override
    {
        window_.reset();
        for (const CLSID& clsid : placeholders_)
            com::class_registry().remove(clsid);
    }

    // Every command of the command table that is not built gets a stand-in
    // with its own name and caption; the classes outside the table cannot
    // be made and stay out of the bars, as the window leaves them out.
    void add_placeholders()
    {
        int counter = 0;
        for (const auto& [bar, entries] : expected_bars()) {
            for (const item& entry : entries) {
                if (com::class_registry().clsid_from_prog_id(entry.prog_id))
                    continue;
                const CommandRow* row = find_command_row(entry.prog_id);
                if (!row)
                    continue;
                const std::wstring name = row->name;
                const std::wstring caption = load_string(row->caption_id);
                CLSID clsid{};
                clsid.Data1 = 0x7e570000u + static_cast<unsigned>(++counter);
                com::class_registry().add({clsid, entry.prog_id, L"", L"Placeholder", {}, false,
                                           [name, caption](IUnknown*) { return IUnknownPtr(com::make<Placeholder>(name, caption)); }});
                placeholders_.push_back(clsid);
            }
        }
    }

    std::vector<CLSID> placeholders_;
};

TEST(BarDefinitions, HoldTheProductsItemsInOrderWithTheirSeparators)
{
    for (const auto& [prog_id, entries] : expected_bars()) {
        IUnknownPtr definition = com::create_instance(prog_id);
        IToolBarDefPtr bar{definition};
        IMenuDefPtr menu{definition};
        ASSERT_TRUE(bar || menu) << com::utf8_from_wide(prog_id);
        EXPECT_EQ(bar != nullptr, prog_id == L"VelkorPro.VelkorProToolbar");
        const long count = bar ? bar->ItemCount() : menu->ItemCount();
        ASSERT_EQ(count, static_cast<long>(entries.size()));
        for (long position = 0; position < count; ++position) {
            auto def = com::make<ItemDef>();
            bar ? bar->GetItemInfo(position, def.get()) : menu->GetItemInfo(position, def.get());
            EXPECT_EQ(def->id, entries[position].prog_id);
            EXPECT_EQ(def->group, entries[position].group) << com::utf8_from_wide(def->id);
        }
    }
}

TEST(BarDefinitions, RefuseANullItemFirstAndPositionsOutOfRange)
{
    IMenuDefPtr menu{com::create_instance(std::wstring_view(L"VelkorPro.VelkorProGoToMenu"))};
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->Name(), L"GoToMenu");
    EXPECT_EQ(menu->Caption(), L"Go to");
    auto def = com::make<ItemDef>();
    const struct {
        long position;
        IItemDef* item;
        HRESULT expected;
    } cases[] = {{3, def.get(), E_INVALIDARG}, {-1, def.get(), E_INVALIDARG}, {3, nullptr, E_POINTER}, {0, nullptr, E_POINTER}};
    for (const auto& c : cases) {
        try {
            menu->GetItemInfo(c.position, c.item);
            ADD_FAILURE() << "position " << c.position;
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), c.expected) << "position " << c.position;
        }
    }
    IToolBarDefPtr bar{com::create_instance(std::wstring_view(L"VelkorPro.VelkorProToolbar"))};
    EXPECT_EQ(bar->Name(), L"Toolbar");
    EXPECT_EQ(bar->Caption(), L"Velkor Pro");
}

TEST_F(Bars, TheStartedWindowShowsTheBuiltCommandsOnly)
{
    const std::vector<std::wstring> notes = start();
    ASSERT_TRUE(tool_bar());
    EXPECT_EQ(tool_bar()->windowTitle(), QStringLiteral("Velkor Pro"));
    EXPECT_EQ(read_tool_bar(tool_bar(), false), expected_tool_bar(false));
    // Each command left out is named once among the notes.
    for (const CommandRow* row : command_table()) {
        if (command_built(*row))
            continue;
        bool named = false;
        for (const auto& note : notes)
            named = named || note.find(std::wstring(L"\"") + row->prog_id + L"\"") != std::wstring::npos;
        EXPECT_TRUE(named) << com::utf8_from_wide(row->prog_id);
    }
    ASSERT_TRUE(window_->command_bars().find(L"Multipart2Singlepart"));
}

TEST_F(Bars, WithEveryTableCommandPresentTheWindowFollowsTheProductsOrderAndSeparators)
{
    add_placeholders();
    const std::vector<std::wstring> notes = start();
    // Only classes outside the command table are left out, each named once.
    for (const auto& note : notes) {
        const auto open = note.find(L'"');
        const auto close = note.find(L'"', open + 1);
        ASSERT_NE(close, std::wstring::npos) << com::utf8_from_wide(note);
        EXPECT_FALSE(find_command_row(note.substr(open + 1, close - open - 1))) << com::utf8_from_wide(note);
    }
    const std::vector<std::wstring> shown = read_tool_bar(tool_bar(), true);
    EXPECT_EQ(shown, expected_tool_bar(true));
    // No item shows a class name for want of its command.
    for (QAction* action : window_->findChildren<QAction*>())
        EXPECT_FALSE(action->text().startsWith(QStringLiteral("VelkorPro."))) << action->text().toStdString();
    // Spot checks that do not depend on the walk above.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], L"[Menu]");
    EXPECT_EQ(shown[1], L"[FeatureConvMenu]");
    QMenu* table_ops = sub_menu(main_menu(), QStringLiteral("TableOpsMenu"));
    ASSERT_TRUE(table_ops);
    EXPECT_EQ(table_ops->title(), QStringLiteral("Table Operations"));
    std::vector<std::wstring> table_tokens;
    read_menu(table_ops, table_tokens, true);
    EXPECT_EQ(table_tokens, (std::vector<std::wstring>{L"[TableOpsMenu]", L"CalcSize", L"AddXYZ", L"|", L"Aggregate",
                                                       L"TableRestructure", L"|", L"ExportToExcel", L"Table2Text",
                                                       L"MultiDelFields", L"TableStatistics", L"SortFeatures",
                                                       L"FindDuplicates", L"[/]"}));

    QMenu* conversions = sub_menu(main_menu(), QStringLiteral("FeatureConvMenu"));
    ASSERT_TRUE(conversions);
    save_window_with_menus(*window_, *main_menu(), *conversions, main_menu()->actions().front(),
                           std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "velkormap_toolbar_menus.png");
}

}  // namespace
}  // namespace velkor::test

// The product's tool bar and menus: what the definitions hold, and what the
// window built from the registry store shows, in order with separators.
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <filesystem>
#include <map>
#include <set>

#include "commands/command_class.h"
#include "core/command_table.h"
#include "core/resource_source.h"
#include "core/resource_text.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "platform/framework/icommand.h"
#include "platform/ui/picture_icon.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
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
    // Keyed by the ProgID of a bar or menu. An entry that is itself a key, such as
    // VelkorPro.VelkorProGoToMenu, is a sub-menu: expect_tokens() looks up its items with at(),
    // which throws for a missing key, so a menu added to a list needs its own entry here too.
    static const std::map<std::wstring, items> bars{
        {L"VelkorPro.VelkorProToolbar",
         {{L"VelkorPro.VelkorProMenu", false},
          {L"VelkorPro.OpenTableCmd", true},
          {L"VelkorPro.StartEditingLayerCmd", false},
          {L"VelkorPro.ShowNodesCmd", false},
          {L"VelkorPro.ShowDirectionsCmd", false},
          {L"VelkorPro.CreateTableCmd", true},
          {L"VelkorPro.FeatureReportTool", true},
          {L"VelkorPro.IdentifyTool", false},
          {L"VelkorPro.CoolCalloutCmd", false},
          {L"VelkorPro.CatalogWindowCommand", true},
          {L"VelkorPro.PreviewWindowCommand", false}}},
        {L"VelkorPro.VelkorProMenu",
         {{L"VelkorPro.VelkorProFeatureConvMenu", false},
          {L"VelkorPro.VelkorProLayerOpsMenu", true},
          {L"VelkorPro.VelkorProTableOpsMenu", true},
          {L"VelkorPro.VelkorProSurfaceMenu", true},
          {L"VelkorPro.VelkorProGoToMenu", true},
          {L"VelkorPro.OpenTableCmd", true},
          {L"VelkorPro.StartEditingLayerCmd", false},
          {L"VelkorPro.ShowNodesCmd", false},
          {L"VelkorPro.ShowDirectionsCmd", false},
          {L"VelkorPro.CreateTableCmd", true},
          {L"VelkorPro.CreateFGDBCmd", false},
          {L"VelkorPro.CreatePGDBCmd", false},
          {L"VelkorPro.DeleteDatasetCmd", false},
          {L"VelkorPro.ChangeDatasourcesCmd", false},
          {L"VelkorPro.CreateFishnetCmd", false},
          {L"VelkorPro.ConvexHullCmd", false},
          {L"VelkorPro.ExportDataCmd", false},
          {L"VelkorPro.Export2KMLCmd", false},
          {L"VelkorPro.ImportFromKMLCmd", false},
          {L"VelkorPro.AutoSaveCmd", true},
          {L"VelkorPro.VelkorProCustomizeCmd", true},
          {L"VelkorPro.VelkorProHelpCmd", true},
          {L"VelkorPro.VelkorProAboutCmd", true}}},
        {L"VelkorPro.VelkorProFeatureConvMenu",
         {{L"VelkorPro.TransferConvertFeaturesCmd", false},
          {L"VelkorPro.Multipart2SinglepartCmd", false},
          {L"VelkorPro.Polygons2PolylinesCmd", false},
          {L"VelkorPro.Polylines2PolygonCmd", false},
          {L"VelkorPro.Points2PolygonCmd", false},
          {L"VelkorPro.Points2PolylineCmd", false},
          {L"VelkorPro.Graphics2ShapesCmd", false},
          {L"VelkorPro.Shapes2CentroidsCmd", false},
          {L"VelkorPro.Features2PointsCmd", false},
          {L"VelkorPro.SplitPolylinesCmd", false},
          {L"VelkorPro.SmoothPolylinesCmd", false}}},
        {L"VelkorPro.VelkorProLayerOpsMenu",
         {{L"VelkorPro.EraseFeaturesCmd", false},
          {L"VelkorPro.IdentityCmd", false},
          {L"VelkorPro.UpdatePolygonLayerCmd", false}}},
        {L"VelkorPro.VelkorProTableOpsMenu",
         {{L"VelkorPro.CalcSize", false},
          {L"VelkorPro.AddXYCmd", false},
          {L"VelkorPro.AggregateCmd", true},
          {L"VelkorPro.RestructTableCmd", false},
          {L"VelkorPro.ExportToExcelCmd", true},
          {L"VelkorPro.Table2TextCmd", false},
          {L"VelkorPro.MultiDelFieldsCmd", false},
          {L"VelkorPro.TableStatisticsCmd", false},
          {L"VelkorPro.SortFeaturesCmd", false},
          {L"VelkorPro.FindDuplicatesCmd", false}}},
        {L"VelkorPro.VelkorProSurfaceMenu",
         {{L"VelkorPro.CreateContourCmd", false},
          {L"VelkorPro.CreateGridCmd", false},
          {L"VelkorPro.BuildThiessenPolygonsCmd", false}}},
        {L"VelkorPro.VelkorProGoToMenu",
         {{L"VelkorPro.GoToGoogleMapsCmd", false},
          {L"VelkorPro.GoToGoogleEarthCmd", false},
          {L"VelkorPro.GoToMicrosoftLiveCmd", false}}},
    };
    return bars;
}

// Receives what GetItemInfo() writes for one position, so that a test can read it back from plain
// fields.
class ItemDef final : public com::Object<IItemDef> {
public:
    void put_ID(const std::wstring& value) override { id = value; }
    void put_Group(bool value) override { group = value; }
    // The sub-type is dropped, so these tests say nothing about it.
    void put_SubType(long) override {}
    std::wstring id;
    bool group = false;
};

// The bar items whose rows other parts of the product add: name, caption
// and bitmap id of each.
struct other_item {
    const wchar_t* prog_id;
    const wchar_t* name;
    const wchar_t* caption;
    unsigned bitmap_id;
};
const other_item other_items[] = {
    {L"VelkorPro.FeatureReportTool", L"FeatureReport", L"Revudoz Adazod", res::bmp::feature_report},
    {L"VelkorPro.IdentifyTool", L"Identify", L"Identify Pro", res::bmp::identify},
    {L"VelkorPro.CoolCalloutCmd", L"CoolCallout", L"Callout Identify", res::bmp::callout},
    {L"VelkorPro.CatalogWindowCommand", L"CatalogWindow", L"Catalog window", res::bmp::catalog_window},
    {L"VelkorPro.PreviewWindowCommand", L"PreviewWindow", L"Preview window", res::bmp::preview_window},
};

// The bitmap id of a command of the bars, from its row or the table above.
unsigned bitmap_of(const std::wstring& prog_id)
{
    // The command table wins; the list of other items is searched for a ProgID without a row.
    if (const CommandRow* row = find_command_row(prog_id))
        return row->bitmap_id;
    for (const other_item& item : other_items)
        if (prog_id == item.prog_id)
            return item.bitmap_id;
    // 0 means that no bitmap is known. bar_bitmaps() lets it through, and the picture test then
    // fails on it.
    return 0;
}

// Stands in for a command that is not built yet, so that the whole
// arrangement can be seen in the window, with the picture of its bitmap.
class Placeholder final : public com::Object<ICommand, ICommandPicture> {
public:
    Placeholder(std::wstring name, std::wstring caption, unsigned bitmap)
        : name_(std::move(name)), caption_(std::move(caption)), bitmap_(bitmap)
    {
    }
    void OnCreate(IUnknown*) override {}
    bool Enabled() override { return false; }
    bool Checked() override { return false; }
    std::wstring Name() override { return name_; }
    std::wstring Caption() override { return caption_; }
    std::wstring Category() override { return L"VelkorPro"; }
    std::wstring Tooltip() override { return caption_; }
    std::wstring Message() override { return name_; }
    long Bitmap() override { return bitmap_; }
    std::string Picture() override
    {
        // The picture is copied into a string of its own. A bitmap id without a picture gives an
        // empty string instead of failing.
        const auto svg = resource_source::built_in().find_picture(bitmap_);
        return svg ? std::string(*svg) : std::string();
    }
    std::wstring HelpFile() override { return L""; }
    long HelpContextID() override { return 0; }
    void OnClick() override {}

private:
    std::wstring name_;
    std::wstring caption_;
    unsigned bitmap_;
};

// What the window should show for a ProgID: "name" for a command, "[Name]"
// and its items for a menu, nothing for what cannot be made.
void expect_tokens(const std::wstring& prog_id, std::vector<std::wstring>& tokens, bool separators)
{
    IUnknownPtr object;
    try {
        // A class that cannot be made throws here. The tokens are then left untouched, and the
        // calling level takes that emptiness as "leave the item out".
        object = com::create_instance(prog_id);
    } catch (const _com_error&) {
        return;
    }
    // The object is asked for both interfaces, and a null pointer means it lacks that one. Menus
    // and the tool bar then share one path, differing just in where the name comes from.
    IMenuDefPtr menu{object};
    IToolBarDefPtr bar{object};
    if (menu || bar) {
        // The definition's Name() is used, not its ProgID, because read_menu() reads the object
        // name of the Qt menu: VelkorPro.VelkorProGoToMenu becomes "[GoToMenu]".
        tokens.push_back(L"[" + (menu ? menu->Name() : bar->Name()) + L"]");
        // pending remembers that a group has begun since the last item shown; any tells whether an
        // item was shown at all.
        bool pending = false;
        bool any = false;
        for (const item& entry : expected_bars().at(prog_id)) {
            // The mark outlives items that are left out. If FeatureReportTool, which begins a
            // group, cannot be made but IdentifyTool can, pending is still true at IdentifyTool
            // and the separator goes before it.
            pending = pending || entry.group;
            // The item's tokens are gathered apart, so that it is known whether it shows anything
            // before a separator is written for it.
            std::vector<std::wstring> inner;
            expect_tokens(entry.prog_id, inner, separators);
            if (inner.empty())
                continue;
            // A separator needs an item on both sides: any suppresses one at the start, and
            // writing it just before a shown item means none is left at the end.
            if (separators && pending && any)
                tokens.push_back(L"|");
            // Cleared after an item is shown, not after one is skipped; otherwise the separator of
            // a group whose first item is missing would be lost.
            pending = false;
            any = true;
            tokens.insert(tokens.end(), inner.begin(), inner.end());
        }
        // The closing token keeps the nesting visible in the flat list: without it, the last item
        // of a sub-menu could not be told from the item that follows the sub-menu.
        tokens.push_back(L"[/]");
    } else if (ICommandPtr command{object}) {
        // An object that is no menu, bar or command adds no token, so it counts as left out like a
        // class that cannot be made.
        tokens.push_back(command->Name());
    }
}

// Declared ahead because read_menu() and read_action() call each other, one level of menu at a
// time.
void read_menu(QMenu* menu, std::vector<std::wstring>& tokens, bool separators);

// Turns one action into the tokens expect_tokens() would give for it. The widget case has to be
// asked before the plain ones, since a QWidgetAction is a QAction too and would otherwise be read
// by its object name even where its button opens a menu.
void read_action(QAction* action, std::vector<std::wstring>& tokens, bool separators)
{
    if (action->isSeparator()) {
        if (separators)
            tokens.push_back(L"|");
    } else if (auto* widget = qobject_cast<QWidgetAction*>(action)) {
        // A sub-menu's button, or a command's own window (a split button)
        // standing for the command.
        auto* button = qobject_cast<QToolButton*>(widget->defaultWidget());
        // The cast gives null for a widget that is no tool button, or for no widget; the action
        // then counts as a command and is read by its object name.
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
    // The object name is compared rather than the title, which holds the caption: "TableOpsMenu"
    // against "Table Operations".
    tokens.push_back(L"[" + menu->objectName().toStdWString() + L"]");
    for (QAction* action : menu->actions())
        read_action(action, tokens, separators);
    tokens.push_back(L"[/]");
}

// Adds no bracket tokens for the bar itself, which matches expected_tool_bar() after it has cut
// its outer pair.
std::vector<std::wstring> read_tool_bar(QToolBar* bar, bool separators)
{
    std::vector<std::wstring> tokens;
    for (QAction* action : bar->actions())
        read_action(action, tokens, separators);
    return tokens;
}

// expect_tokens() wraps the whole bar in "[Toolbar]" and "[/]". Both ends are cut off, so the
// result begins with "[Menu]", the bar's first item.
std::vector<std::wstring> expected_tool_bar(bool separators)
{
    std::vector<std::wstring> tokens;
    expect_tokens(L"VelkorPro.VelkorProToolbar", tokens, separators);
    // The tool bar itself is not a menu of the window.
    return std::vector<std::wstring>(tokens.begin() + 1, tokens.end() - 1);
}

// A picture of the window with the main menu and one sub-menu dropped down.
void save_window_with_menus(QWidget& window, QMenu& menu, QMenu& sub, QAction* sub_action,
                            const std::filesystem::path& file)
{
    // The window is shown and its events are handled first, because the button's position and
    // height below are read from the finished layout.
    window.show();
    QApplication::processEvents();
    QToolBar* bar = window.findChild<QToolBar*>(QStringLiteral("Toolbar"));
    auto* button = bar->findChild<QToolButton*>(QStringLiteral("Menu"));
    // The button's lower left corner in window coordinates. The same point serves twice: mapped to
    // the screen for popup(), and as it stands for painting into the picture.
    const QPoint menu_at = button->mapTo(&window, QPoint(0, button->height()));
    menu.popup(window.mapToGlobal(menu_at));
    menu.setActiveAction(sub_action);
    // The sub-menu starts level with its entry and overlaps the menu by 4 pixels: beside a menu
    // 200 wide it begins 196 from the menu's left edge.
    const QPoint sub_at = menu_at + QPoint(menu.width() - 4, menu.actionGeometry(sub_action).top());
    sub.popup(window.mapToGlobal(sub_at));
    QApplication::processEvents();
    // grab() draws the window and its child widgets. The dropped menus are windows of their own,
    // so they are grabbed separately and painted over it, the sub-menu last because it overlaps
    // the menu.
    QPixmap picture = window.grab();
    QPainter painter(&picture);
    painter.drawPixmap(menu_at, menu.grab());
    painter.drawPixmap(sub_at, sub.grab());
    // Painting has to be finished before the pixmap is saved.
    painter.end();
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
    // Both menus are closed again, since the caption test calls this once per sub-menu with the
    // same window.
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
    void add_placeholders(bool with_other_items = false)
    {
        int counter = 0;
        auto enter = [&](const std::wstring& prog_id, const std::wstring& name, const std::wstring& caption,
                         unsigned bitmap) {
            CLSID clsid{};
            clsid.Data1 = 0x7e570000u + static_cast<unsigned>(++counter);
            // The factory captures the two strings and the bitmap id by value, because it is
            // called when the window is built, long after the references passed to enter() are
            // gone. Each call makes a new Placeholder.
            com::class_registry().add(
                {clsid, prog_id, L"", L"Placeholder", {}, false, [name, caption, bitmap](IUnknown*) {
                     return IUnknownPtr(com::make<Placeholder>(name, caption, bitmap));
                 }});
            placeholders_.push_back(clsid);
        };
        // These are entered before the walk below, which then finds their ProgIDs registered and
        // passes over them.
        if (with_other_items) {
            for (const other_item& item : other_items)
                if (!com::class_registry().clsid_from_prog_id(item.prog_id))
                    enter(item.prog_id, item.name, item.caption, item.bitmap_id);
        }
        for (const auto& [bar, entries] : expected_bars()) {
            for (const item& entry : entries) {
                if (com::class_registry().clsid_from_prog_id(entry.prog_id))
                    continue;
                const CommandRow* row = find_command_row(entry.prog_id);
                // Without a row there is no name or caption to show, so the class stays
                // unregistered and the window has to do without it.
                if (!row)
                    continue;
                enter(entry.prog_id, row->name, load_string(row->caption_id), row->bitmap_id);
            }
        }
    }

    // Class ids entered by add_placeholders(), kept so that the destructor can remove exactly
    // those.
    std::vector<CLSID> placeholders_;
};

TEST(BarDefinitions, HoldTheProductsItemsInOrderWithTheirSeparators)
{
    for (const auto& [prog_id, entries] : expected_bars()) {
        IUnknownPtr definition = com::create_instance(prog_id);
        IToolBarDefPtr bar{definition};
        IMenuDefPtr menu{definition};
        ASSERT_TRUE(bar || menu) << com::utf8_from_wide(prog_id);
        // The tool bar's ProgID alone may offer the tool bar interface; the other definitions have
        // to be menus.
        EXPECT_EQ(bar != nullptr, prog_id == L"VelkorPro.VelkorProToolbar");
        const long count = bar ? bar->ItemCount() : menu->ItemCount();
        // Asserted rather than expected, because the loop indexes entries by position and a larger
        // count would read past its end.
        ASSERT_EQ(count, static_cast<long>(entries.size()));
        for (long position = 0; position < count; ++position) {
            // A new receiver for each position: if a definition failed to write the id or the
            // group, the previous item's values would otherwise still stand there and could pass.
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
    // The menu has three items, so positions 0 to 2 are valid and 3 is the first one past the end.
    // The pair of position 3 and a null item is wrong in both ways; expecting E_POINTER for it
    // fixes that the null check comes first.
    const struct {
        long position;
        IItemDef* item;
        HRESULT expected;
    } cases[] = {
        {3, def.get(), E_INVALIDARG}, {-1, def.get(), E_INVALIDARG}, {3, nullptr, E_POINTER}, {0, nullptr, E_POINTER}};
    for (const auto& c : cases) {
        try {
            menu->GetItemInfo(c.position, c.item);
            // Reached just when GetItemInfo() returned instead of throwing.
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
        // The ProgID is searched together with its quotation marks, so that a longer ProgID which
        // merely contains it does not count as a mention.
        bool named = false;
        for (const auto& note : notes)
            named = named || note.find(std::wstring(L"\"") + row->prog_id + L"\"") != std::wstring::npos;
        EXPECT_TRUE(named) << com::utf8_from_wide(row->prog_id);
    }
    // The command bars are searched by command name, not by ProgID.
    ASSERT_TRUE(window_->command_bars().find(L"Multipart2Singlepart"));
}

TEST_F(Bars, WithEveryTableCommandPresentTheWindowFollowsTheProductsOrderAndSeparators)
{
    add_placeholders();
    const std::vector<std::wstring> notes = start();
    // Only classes outside the command table are left out, each named once.
    for (const auto& note : notes) {
        // The text between the first two quotation marks is taken as the ProgID: in "A.B" they
        // stand at 0 and 4, which leaves the three characters from 1. In a note without any mark,
        // open is npos and open + 1 wraps to 0, so the second search finds nothing either and the
        // assertion below reports the note.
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
    // Written out by hand, with the commands' own names, which can differ from the ProgIDs:
    // AddXYCmd shows as "AddXYZ" and RestructTableCmd as "TableRestructure". The two separators
    // come from the group marks of AggregateCmd and ExportToExcelCmd.
    EXPECT_EQ(table_tokens,
              (std::vector<std::wstring>{L"[TableOpsMenu]", L"CalcSize", L"AddXYZ", L"|", L"Aggregate",
                                         L"TableRestructure", L"|", L"ExportToExcel", L"Table2Text", L"MultiDelFields",
                                         L"TableStatistics", L"SortFeatures", L"FindDuplicates", L"[/]"}));

    QMenu* conversions = sub_menu(main_menu(), QStringLiteral("FeatureConvMenu"));
    ASSERT_TRUE(conversions);
    // The first action of the main menu is the entry of the conversions sub-menu, as the token
    // check above has shown.
    save_window_with_menus(*window_, *main_menu(), *conversions, main_menu()->actions().front(),
                           std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "velkormap_toolbar_menus.png");
}

// Pixels that are not transparent, and the distinct colours among them.
struct ink {
    int pixels = 0;
    std::size_t colours = 0;
};
ink ink_of(const QImage& image)
{
    ink found;
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Alpha runs from 0 to 255, so pixels up to about a quarter opaque, such as the faint
            // edge of a smoothed line, do not count as drawn.
            if (qAlpha(pixel) > 64) {
                ++found.pixels;
                // The alpha is forced to full before the colour is stored, so one colour at
                // several opacities counts once: 0x80FF0000 and 0xFFFF0000 both go in as
                // 0xFFFF0000.
                colours.insert(pixel | 0xFF000000u);
            }
        }
    }
    found.colours = colours.size();
    return found;
}

// Every command of the tool bar and the menus, the switches' other states too.
std::set<unsigned> bar_bitmaps()
{
    // Seeded by hand, because bitmap_of() gives a single id per command and the switch has a
    // second picture. The set also merges commands that stand in both the tool bar and a menu.
    // Sub-menus are passed over, being keys of the table.
    std::set<unsigned> bitmaps{res::bmp::auto_save_off};
    for (const auto& [bar, entries] : expected_bars())
        for (const item& entry : entries)
            if (!expected_bars().count(entry.prog_id))
                bitmaps.insert(bitmap_of(entry.prog_id));
    return bitmaps;
}

TEST_F(Bars, EveryCommandOfTheBarsHasAPictureThatShowsAt16And24PixelsInBothPalettes)
{
    std::map<unsigned, QImage> drawn;
    for (const unsigned bitmap : bar_bitmaps()) {
        ASSERT_NE(bitmap, 0u);
        const auto svg = resource_source::built_in().find_picture(bitmap);
        ASSERT_TRUE(svg.has_value()) << "bitmap " << bitmap << " has no picture";
        for (const int size : {16, 24}) {
            for (const bool dark : {false, true}) {
                const QImage image = ui::render_picture(*svg, size, dark).toImage();
                ASSERT_EQ(image.size(), QSize(size, size)) << bitmap;
                // The bounds below follow from the size: at 16 pixels between 32 and 255 of 256
                // have to be drawn, at 24 pixels between 72 and 575 of 576.
                const ink shown = ink_of(image);
                // A motif, not a speck or a filled square.
                EXPECT_GE(shown.pixels, size * size / 8) << "bitmap " << bitmap << " at " << size;
                EXPECT_LT(shown.pixels, size * size) << "bitmap " << bitmap << " at " << size;
                EXPECT_GE(shown.colours, 2u) << "bitmap " << bitmap << " at " << size;
            }
        }
        // The light picture at 24 pixels stands for the command in the comparison that follows.
        drawn[bitmap] = ui::render_picture(*svg, 24, false).toImage();
    }
    // One motif per command: no two commands look the same.
    for (auto a = drawn.begin(); a != drawn.end(); ++a)
        for (auto b = std::next(a); b != drawn.end(); ++b)
            EXPECT_NE(a->second, b->second) << a->first << " and " << b->first << " look the same";
}

// A sheet of every command picture at 16 and 24 pixels, light and dark, for people to look at.
void save_picture_sheet(const std::filesystem::path& file)
{
    const std::set<unsigned> bitmaps = bar_bitmaps();
    const int columns = 10;
    const int cell = 56;
    // Rounds up, so that a last row that is not full still gets its space: 41 pictures give (41 +
    // 9) / 10 = 5 rows.
    const int rows = static_cast<int>((bitmaps.size() + columns - 1) / columns);
    // Twice as wide as the columns need: the left half is for the light palette, and the right
    // half is painted dark below.
    QImage sheet(columns * cell * 2, rows * cell, QImage::Format_ARGB32);
    sheet.fill(QColor(246, 247, 249));
    QPainter painter(&sheet);
    painter.fillRect(columns * cell, 0, columns * cell, rows * cell, QColor(43, 49, 56));
    int index = 0;
    for (const unsigned bitmap : bitmaps) {
        const auto svg = resource_source::built_in().find_picture(bitmap);
        const int x = (index % columns) * cell;
        const int y = (index / columns) * cell;
        for (const bool dark : {false, true}) {
            // The same cell in the dark half lies 560 pixels further right. Inside a cell the
            // small picture covers 4 to 19 across and the large one 24 to 47, with the bitmap id
            // beneath them.
            const int left = x + (dark ? columns * cell : 0);
            painter.drawPixmap(left + 4, y + 4, ui::render_picture(*svg, 16, dark));
            painter.drawPixmap(left + 24, y + 4, ui::render_picture(*svg, 24, dark));
            painter.setPen(dark ? QColor(200, 200, 200) : QColor(80, 80, 80));
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 6));
            painter.drawText(QRect(left, y + 34, cell, 14), Qt::AlignCenter, QString::number(bitmap));
        }
        ++index;
    }
    painter.end();
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(sheet.save(QString::fromStdString(file.string())));
}

TEST_F(Bars, ShowPicturesWithCaptionsAsTooltipsAndMenusShowPictureAndCaption)
{
    // The items outside the command table are wanted as well, so that the whole bar can be checked
    // for pictures.
    add_placeholders(true);
    start();
    ASSERT_TRUE(tool_bar());
    EXPECT_EQ(tool_bar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    int on_bar = 0;
    for (QAction* action : tool_bar()->actions()) {
        // Actions with a widget of their own, such as the main menu's button or a split button,
        // are not counted. The bar lists ten commands besides the menu, so the bound of nine below
        // leaves room for one of them to be such a widget.
        if (action->isSeparator() || qobject_cast<QWidgetAction*>(action))
            continue;
        ++on_bar;
        EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
        EXPECT_FALSE(action->toolTip().isEmpty()) << action->objectName().toStdString();
    }
    EXPECT_GE(on_bar, 9);
    // The commands built here show their own pictures through the host, with their captions.
    int built = 0;
    for (const CommandRow* row : command_table()) {
        // Null both for a command that is not built and for one the window does not hold; either
        // is passed over.
        QAction* action = command_built(*row) ? window_->command_bars().find(row->name) : nullptr;
        if (!action)
            continue;
        ++built;
        EXPECT_FALSE(action->icon().isNull()) << com::utf8_from_wide(row->name);
        // A split button adds its chosen entry after the caption.
        EXPECT_TRUE(action->toolTip().toStdWString().starts_with(load_string(row->caption_id)))
            << com::utf8_from_wide(row->name);
    }
    // Keeps the loop above from passing because it found next to nothing to check.
    EXPECT_GT(built, 20);
    save_picture_sheet(std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "command_pictures.png");
    for (QAction* entry : main_menu()->actions()) {
        QMenu* sub = entry->menu();
        // An entry without a sub-menu is a command or a separator and is checked on the spot; one
        // with a sub-menu is followed one level down.
        if (!sub) {
            if (!entry->isSeparator()) {
                EXPECT_FALSE(entry->icon().isNull()) << entry->objectName().toStdString();
                EXPECT_FALSE(entry->text().isEmpty());
            }
            continue;
        }
        for (QAction* action : sub->actions()) {
            if (action->isSeparator())
                continue;
            EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
            EXPECT_FALSE(action->text().isEmpty()) << action->objectName().toStdString();
        }
        save_window_with_menus(*window_, *main_menu(), *sub, entry,
                               std::filesystem::path(VELKOR_SCREENSHOT_DIR) /
                                   ("velkormap_menu_" + sub->objectName().toStdString() + ".png"));
    }
    // The bar at twice its size, so that each picture can be judged.
    const QPixmap bar = tool_bar()->grab();
    // The fast transformation repeats pixels instead of blending them, so the enlarged picture
    // shows the drawn pixels as they are. The folder exists by now, as save_picture_sheet() has
    // created it.
    ASSERT_TRUE(bar.scaled(bar.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                    .save(QString::fromStdString(
                        (std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "velkormap_toolbar.png").string())));
}

TEST_F(Bars, TheAutoSaveSwitchShowsThePictureOfItsState)
{
    start();
    QAction* action = window_->command_bars().find(L"AutoSave");
    ASSERT_TRUE(action);
    // The switch may start in either state, so the test compares with what it finds instead of
    // assuming on or off.
    const bool was_on = action->isChecked();
    const QImage before = action->icon().pixmap(24, 24).toImage();
    action->trigger();
    // The bars are updated before the state and the picture are read back.
    window_->command_bars().update();
    ASSERT_NE(action->isChecked(), was_on);
    EXPECT_NE(action->icon().pixmap(24, 24).toImage(), before);
    // The second click has to bring back both the state and the very same picture, and it leaves
    // the switch as the test found it.
    action->trigger();
    window_->command_bars().update();
    EXPECT_EQ(action->isChecked(), was_on);
    EXPECT_EQ(action->icon().pixmap(24, 24).toImage(), before);
}

}  // namespace
}  // namespace velkor::test

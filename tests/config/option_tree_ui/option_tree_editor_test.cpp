// A configuration shown in the real option tree widget: every property kind
// gets its editor, and edits made in the widget reach the properties.
#include "config/option_tree_ui/option_tree_editor.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <memory>

#include "config/bool_property.h"
#include "config/color_property.h"
#include "config/comp_config.h"
#include "config/config.h"
#include "config/double_property.h"
#include "config/enum_items.h"
#include "config/int_property.h"
#include "config/simple_symbol_style_property.h"
#include "config/spatial_reference_property.h"
#include "config/string_property.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/ui/option_tree.h"
#include "tests/support/dialog_driver.h"
#include "res/string_ids.h"

namespace velkor::config {
namespace {

using Scratch = Config<CompConfig, res::str::identify_dialog_config, 0>;

// Searches the whole widget tree below the window, since findChildren is recursive by default. A
// widget without a ctrlId property reads as 0, so an id of 0 would match the first unmarked
// widget. A miss records a failure and returns null.
QWidget* control(QWidget& window, int id)
{
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (child->property("ctrlId").toInt() == id)
            return child;
    }
    ADD_FAILURE() << "no control " << id;
    return nullptr;
}

class OptionTreeEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs the application object before the first widget, so it comes ahead of the tree.
        // The properties follow, and the tree is filled from them last.
        application_ = std::make_unique<QApplication>(argc_, argv_);
        flag = put(std::make_unique<BoolProperty>(L"AddToMap", L"Add to map", L"Add the result to the map", true));
        count = put(std::make_unique<IntProperty>(L"Count", L"Point count", L"How many points", 10));
        count->set_non_negative(true);
        // The returned number is the parent for the four properties put with `group`. The others
        // keep the default parent, option_layout::root.
        const unsigned group = config.add_group(L"Look", L"How results look");
        width = put(std::make_unique<DoubleProperty>(L"Width", L"Line width", L"Width in points", 1.5), group);
        title = put(std::make_unique<StringProperty>(L"Title", L"Title", L"Report title", L"Parcels"), group);
        color = put(std::make_unique<ColorProperty>(L"Color", L"Colour", L"Flash colour", 0x0000FF), group);
        style = put(std::make_unique<SimpleSymbolStyleProperty>(L"Style", L"Marker", L"Marker style", 0), group);
        raster = put(std::make_unique<GxRasterTypeProperty>(L"RasterType", L"Raster type", GxRasterType_Grid));
        projection = put(std::make_unique<SpatialReferenceProperty>(L"Projection", L"Output projection", nullptr));

        tree = std::make_unique<ui::COptionTree>(nullptr);
        tree->Create(ui::OT_OPTIONS_SHOWINFOWINDOW, QRect(0, 0, 460, 460), 11502);
        editor = std::make_unique<option_tree_editor>(*tree, tree.get());
        // Passes item changes to the editor and notes what it returned; other notification codes
        // are ignored. The lambda captures the fixture, so the tree must not outlive it.
        tree->SetNotify(true, [this](int code, ui::COptionTreeItem* item) {
            if (code == ui::OT_NOTIFY_ITEMCHANGED)
                changed.push_back(editor->on_item_changed(config, item));
            return 0L;
        });
        // Properties must be added before this call. item_of later finds their items through the
        // control ids.
        config.build_option_tree(*editor);
        tree->AdjustColumnWidth();
        tree->show();
    }
    void TearDown() override
    {
        // The order matters: the editor holds a reference to the tree, and the tree is a widget
        // that needs the application. Left to the destructors, application_ would go first,
        // because it is declared last.
        editor.reset();
        tree.reset();
        application_.reset();
    }

    template <class P>
    P* put(std::unique_ptr<P> property, unsigned parent = option_layout::root)
    {
        // The typed pointer is taken before the move, since the configuration owns the property
        // afterwards. It stays usable as long as `config` keeps the property.
        P* raw = property.get();
        config.add_property(std::move(property), parent);
        return raw;
    }
    template <class Item>
    Item* item_of(const PropertyBase* property)
    {
        // A missing item and an item of another kind both end as null here. The expectation does
        // not stop the test, so the caller still receives that null.
        auto* item = dynamic_cast<Item*>(tree->FindItem(property->control_id()));
        EXPECT_NE(item, nullptr) << std::string(property->name().begin(), property->name().end());
        return item;
    }
    void type_into(const PropertyBase* property, const QString& keys)
    {
        auto* edit = static_cast<QLineEdit*>(item_of<ui::COptionTreeItemEdit>(property)->editor());
        edit->setFocus();
        // Selecting the old text makes the keys replace it: typing 25 over the initial 10 must
        // give 25, not a mix of both. Return then ends the edit, which is what the tests expect to
        // raise the change notification.
        edit->selectAll();
        QTest::keyClicks(edit, keys);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    Scratch config;
    BoolProperty* flag = nullptr;
    IntProperty* count = nullptr;
    DoubleProperty* width = nullptr;
    StringProperty* title = nullptr;
    ColorProperty* color = nullptr;
    SimpleSymbolStyleProperty* style = nullptr;
    GxRasterTypeProperty* raster = nullptr;
    SpatialReferenceProperty* projection = nullptr;
    std::unique_ptr<ui::COptionTree> tree;
    std::unique_ptr<option_tree_editor> editor;
    // One entry per item-changed notification, holding the result of on_item_changed. Its length
    // therefore shows how often the tree notified.
    std::vector<bool> changed;

private:
    // QApplication keeps references to argc and argv, so they are static and outlive the
    // application object. The name is a writable array because argv takes non-const char pointers.
    static inline char name_[] = "test_config_option_tree";
    static inline char* argv_[] = {name_, nullptr};
    static inline int argc_ = 1;
    std::unique_ptr<QApplication> application_;
};

TEST_F(OptionTreeEditor, ShowsEveryPropertyWithItsValue)
{
    EXPECT_EQ(item_of<ui::COptionTreeItemCheckBox>(flag)->GetCheck(), 1);
    EXPECT_EQ(item_of<ui::COptionTreeItemCheckBox>(flag)->GetWindowText(), L"Checked");
    EXPECT_EQ(item_of<ui::COptionTreeItemEdit>(count)->GetWindowText(), L"10");
    EXPECT_EQ(item_of<ui::COptionTreeItemEdit>(count)->options(), ui::OT_EDIT_NUMERICAL | ui::OT_EDIT_NONNEGATIVE);
    EXPECT_EQ(item_of<ui::COptionTreeItemEdit>(width)->GetWindowText(), L"1.5");
    EXPECT_EQ(item_of<ui::COptionTreeItemEdit>(title)->GetWindowText(), L"Parcels");
    EXPECT_EQ(item_of<ui::COptionTreeItemColor>(color)->GetColor(), 0x0000FFu);
    EXPECT_EQ(item_of<ui::COptionTreeItemComboBox>(style)->GetWindowText(), L"Circle");
    auto* raster_item = item_of<ui::COptionTreeItemComboBox>(raster);
    ASSERT_EQ(raster_item->GetCount(), 3);
    EXPECT_EQ(raster_item->GetLBText(0), L"ESRI GRID");
    // Item data carries the enumeration's number, not the position: the third entry, at index 2,
    // has number 3.
    EXPECT_EQ(raster_item->GetItemData(2), 3u);
    auto* change = item_of<ui::COptionTreeItemButton>(projection);
    EXPECT_EQ(change->GetLabelText(), L"Change output projection");
    // The button sits one level below an item that bears the property's own label.
    EXPECT_EQ(change->GetParent()->GetLabelText(), L"Output projection");
    // The component's own item heads the tree, the group below it.
    ASSERT_EQ(tree->top_level_items().size(), 1u);
    // Flag and count were added to the root before the group, so they are children 0 and 1 and the
    // group is child 2.
    EXPECT_EQ(tree->top_level_items()[0]->children()[2]->GetLabelText(), L"Look");

    std::filesystem::create_directories(VELKOR_SCREENSHOT_DIR);
    EXPECT_TRUE(tree->grab().toImage().save(VELKOR_SCREENSHOT_DIR "/config_option_tree.png"));
}

TEST_F(OptionTreeEditor, EditsInTheWidgetReachTheProperties)
{
    struct edit_case {
        const char* what;
        std::function<void()> act;
        std::function<bool()> took;
    };
    // Each act sets a value that differs from the one given in SetUp, for example 10 to 25 or 1.5
    // to 0.25, so `took` cannot pass on an untouched property.
    const edit_case cases[] = {
        {"check box", [&] { static_cast<QCheckBox*>(item_of<ui::COptionTreeItemCheckBox>(flag)->editor())->click(); },
         [&] { return flag->value() == false; }},
        {"integer", [&] { type_into(count, "25"); }, [&] { return count->value() == 25; }},
        {"decimal", [&] { type_into(width, "0.25"); }, [&] { return width->value() == 0.25; }},
        {"text", [&] { type_into(title, "Wells"); }, [&] { return title->value() == L"Wells"; }},
        {"colour",
         [&] {
             QWidget* popup = item_of<ui::COptionTreeItemColor>(color)->ShowPopup();
             // A failed ASSERT leaves this lambda, not the test. The loop's check of `changed`
             // then stops the test, as no colour was clicked.
             ASSERT_NE(popup, nullptr);
             static_cast<QToolButton*>(control(*popup, 10))->click();
         },
         [&] { return color->value() == 0x00FF00u; }},
        {"style",
         [&] {
             auto* combo = static_cast<QComboBox*>(item_of<ui::COptionTreeItemComboBox>(style)->editor());
             combo->setCurrentIndex(4);
             // setCurrentIndex does not emit activated, which Qt reserves for a choice by the
             // user, so the test emits it by hand.
             emit combo->activated(4);
         },
         [&] { return style->value() == 4; }},
        {"enumeration",
         [&] {
             auto* combo = static_cast<QComboBox*>(item_of<ui::COptionTreeItemComboBox>(raster)->editor());
             combo->setCurrentIndex(1);
             emit combo->activated(1);
         },
         [&] { return raster->value == GxRasterType_Tiff; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        changed.clear();
        c.act();
        // Exactly one notification per edit, and one that the editor reported as a change.
        // Clearing the list before the act keeps earlier cases out of this count.
        ASSERT_EQ(changed, std::vector<bool>{true});
        EXPECT_TRUE(c.took());
    }
    EXPECT_TRUE(config.is_modified());
}

TEST_F(OptionTreeEditor, TheProjectionButtonOpensTheCoordinateSystemDialog)
{
    ui::dialog_driver driver;
    // Both dialogs get their answers before the first click, because the value is read as soon as
    // click() returns. The first answer enters a factory code and accepts, the second cancels.
    driver.on_next_window([](ui::window_probe& w) {
        w.type(1104, L"32633");
        w.press(1105);
        w.press(1);
    });
    driver.on_next_window([](ui::window_probe& w) { w.press(2); });
    auto* button = static_cast<QAbstractButton*>(item_of<ui::COptionTreeItemButton>(projection)->editor());
    button->click();
    ASSERT_TRUE(projection->value());
    EXPECT_EQ(projection->value()->FactoryCode(), 32633);
    // Cancelled: nothing changes.
    config.validate_and_save();
    // Saving has to clear the mark left by the first choice; otherwise the check after the
    // cancelled dialog could not tell the two apart.
    ASSERT_FALSE(config.is_modified());
    button->click();
    EXPECT_FALSE(config.is_modified());
    EXPECT_EQ(projection->value()->FactoryCode(), 32633);
    // The cancelled dialog adds a true as well, so the result of on_item_changed does not show
    // whether the value changed. is_modified does.
    EXPECT_EQ(changed, (std::vector<bool>{true, true}));
    ASSERT_EQ(driver.shown().size(), 2u);
    EXPECT_EQ(driver.shown()[1].answer, 2);
    // The description is the button's sibling: the first child of their common parent, shown in an
    // edit item.
    auto* description = dynamic_cast<ui::COptionTreeItemEdit*>(
        item_of<ui::COptionTreeItemButton>(projection)->GetParent()->children()[0]);
    ASSERT_NE(description, nullptr);
    EXPECT_NE(description->GetWindowText().find(L"UTM zone 33N"), std::wstring::npos);
}

}  // namespace
}  // namespace velkor::config

// Every dialog template that the resource library holds, opened as a window
// nobody handles, checked for a sound layout and saved as
// build/screenshots/template_<id>.png for people to look at. The list comes
// from the library itself, so a new template is picked up by adding it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control_registry.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/report_control.h"
#include "platform/ui/template_dialog.h"
#include "platform/win/module.h"
#include "resources/dialog_table.h"
#include "tests/support/dialog_driver.h"

namespace {

const velkor_dialog_table& library_dialogs()
{
    static const win::shared_library library(VELKOR_RESOURCE_LIBRARY);
    static const velkor_dialog_table* table =
        library.function<velkor_resource_dialogs_function>(VELKOR_RESOURCE_DIALOGS_SYMBOL)();
    return *table;
}

std::vector<unsigned> template_ids()
{
    std::vector<unsigned> ids;
    const velkor_dialog_table& table = library_dialogs();
    for (size_t i = 0; i < table.count; ++i)
        ids.push_back(table.entries[i].id);
    return ids;
}

ui::dialog_template template_of(unsigned id)
{
    const velkor_dialog_table& table = library_dialogs();
    const auto* end = table.entries + table.count;
    const auto* found =
        std::find_if(table.entries, end, [id](const velkor_dialog_entry& entry) { return entry.id == id; });
    if (found == end)
        throw std::runtime_error("no template " + std::to_string(id));
    return ui::parse_dialog(std::string_view(found->script, found->length));
}

// A rectangle in dialog units, right and bottom exclusive.
struct unit_rect {
    int left, top, right, bottom;

    bool intersects(const unit_rect& o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    bool contains(const unit_rect& o) const
    {
        return o.left >= left && o.top >= top && o.right <= right && o.bottom <= bottom;
    }
    int area() const { return std::max(0, right - left) * std::max(0, bottom - top); }
    unit_rect intersection(const unit_rect& o) const
    {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    }
};

bool is_drop_down(const ui::control_template& c)
{
    return c.window_class.find("ComboBox") != std::string::npos && !c.has_style("simple");
}

bool is_group_box(const ui::control_template& c)
{
    return c.window_class == "Button" && c.has_style("groupbox");
}

// Controls drawn behind the ones they surround.
bool is_backdrop(const ui::control_template& c)
{
    if (is_group_box(c) || c.window_class == "SysTabControl32")
        return true;
    return c.window_class == "Static" &&
        (c.has_style("frame") || c.has_style("sunken") || c.has_style("etchedhorz") || c.has_style("etchedvert"));
}

// A check box laid over the top edge of an untitled group box is its title.
bool is_box_title(const ui::control_template& box, const unit_rect& box_rect, const unit_rect& title)
{
    return is_group_box(box) && box.text.empty() && title.top <= box_rect.top && box_rect.top < title.bottom &&
        title.left >= box_rect.left && title.right <= box_rect.right;
}

// Whether two overlapping controls are laid out so on purpose: one surrounds
// the other, or they are alternatives stacked on one place, which a dialog
// shows one at a time (they share at least half of the smaller one). A
// control reaching into its neighbour by an edge is a layout error.
bool overlap_intended(const ui::control_template& a, const unit_rect& ra, const ui::control_template& b,
                      const unit_rect& rb)
{
    if ((is_backdrop(a) && ra.contains(rb)) || (is_backdrop(b) && rb.contains(ra)))
        return true;
    if (is_box_title(a, ra, rb) || is_box_title(b, rb, ra))
        return true;
    if (is_backdrop(a) || is_backdrop(b))
        return false;
    return 2 * ra.intersection(rb).area() >= std::min(ra.area(), rb.area());
}

class TemplateLayout : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override
    {
        application_ = std::make_unique<QApplication>(argc_, argv_);
        // Templates name the report control; its subsystem registers it before use.
        ui::register_report_control_class();
    }
    void TearDown() override { application_.reset(); }

private:
    static inline char name_[] = "test_templates";
    static inline char* argv_[] = {name_, nullptr};
    static inline int argc_ = 1;
    std::unique_ptr<QApplication> application_;
};

TEST(ResourceLibrary, HoldsTemplates)
{
    EXPECT_GT(library_dialogs().count, 0u);
}

TEST_P(TemplateLayout, FitsItsWindowAndIsSaved)
{
    const ui::dialog_template dialog = template_of(GetParam());
    const ui::base_units base = ui::base_units_of(ui::dialog_font(dialog.font_face, dialog.font_points));
    const QSize size(ui::dlu_to_x(dialog.cx, base), ui::dlu_to_y(dialog.cy, base));

    // Pages and child panels are shown inside a plain frame of their size.
    std::unique_ptr<QWidget> frame;
    if (dialog.has_style("child")) {
        frame = std::make_unique<QWidget>();
        frame->setWindowTitle(QString::fromStdWString(L"Page " + std::to_wstring(dialog.id)));
        frame->setFixedSize(size);
    }
    ui::dialog_window* window = ui::build_dialog_window(dialog, nullptr, frame.get());
    // A child window belongs to its frame, a top-level one to us.
    const std::unique_ptr<ui::dialog_window> owned(frame ? nullptr : window);
    auto& widget = *static_cast<QWidget*>(window->native_widget());
    QWidget& shown = frame ? *frame : widget;
    shown.show();
    QCoreApplication::processEvents();

    EXPECT_EQ(widget.size(), size) << "the window is not the template's size";

    std::vector<unit_rect> rects;
    for (const ui::control_template& c : dialog.controls) {
        SCOPED_TRACE("control " + std::to_string(c.id) + " \"" + QString::fromStdWString(c.text).toStdString() + "\"");
        EXPECT_TRUE(ui::is_control_class_registered(c.window_class)) << c.window_class;
        int height = c.cy;
        // A drop-down's template height is that of its open list; closed it
        // takes the height of its widget.
        if (is_drop_down(c)) {
            const auto* combo = c.id != -1 ? qobject_cast<QComboBox*>(ui::find_control(widget, c.id)) : nullptr;
            const int pixels = combo ? combo->height() : ui::dlu_to_y(12, base);
            height = std::min(c.cy, (pixels * 8 + base.cy - 1) / base.cy);
        }
        const unit_rect r{c.x, c.y, c.x + c.cx, c.y + height};
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= dialog.cx && r.bottom <= dialog.cy)
            << "lies outside the " << dialog.cx << " x " << dialog.cy << " client area at " << c.x << " " << c.y << " "
            << c.cx << " " << height;
        if (c.id != -1) {
            const QWidget* control = ui::find_control(widget, c.id);
            ASSERT_NE(control, nullptr);
            // One pixel of rounding between a control's edge and the window's.
            EXPECT_TRUE(widget.rect().adjusted(0, 0, 1, 1).contains(control->geometry()))
                << "its widget leaves the window";
        }
        rects.push_back(r);
    }

    for (size_t i = 0; i < dialog.controls.size(); ++i) {
        for (size_t j = i + 1; j < dialog.controls.size(); ++j) {
            const ui::control_template& a = dialog.controls[i];
            const ui::control_template& b = dialog.controls[j];
            if (a.has_style("hidden") || b.has_style("hidden") || !rects[i].intersects(rects[j]))
                continue;
            EXPECT_TRUE(overlap_intended(a, rects[i], b, rects[j]))
                << "controls " << a.id << " \"" << QString::fromStdWString(a.text).toStdString() << "\" and " << b.id
                << " \"" << QString::fromStdWString(b.text).toStdString() << "\" overlap";
        }
    }

    const std::filesystem::path file =
        std::filesystem::path(VELKOR_SCREENSHOT_DIR) / ("template_" + std::to_string(dialog.id) + ".png");
    ui::save_window_png(shown, file);
    EXPECT_TRUE(std::filesystem::exists(file));
}

INSTANTIATE_TEST_SUITE_P(EveryTemplate, TemplateLayout, ::testing::ValuesIn(template_ids()),
                         [](const ::testing::TestParamInfo<unsigned>& info) { return std::to_string(info.param); });

}  // namespace

// Every dialog template of the resources, laid out and saved as a picture
// under build/screenshots/ for people to look at. The test itself checks
// what a picture could not show reliably: each control has a known class and
// lies inside its dialog.
#include <gtest/gtest.h>

#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/ui/control_registry.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/report_control.h"
#include "platform/ui/template_dialog.h"
#include "resources/dialog_table.h"
#include "tests/platform/ui/application_fixture.h"
#include "tests/support/dialog_driver.h"

namespace {

constexpr velkor_dialog_entry entries[] = {
#include "dialog_table_entries.inc"
};

class DialogPictures : public velkor::test::ApplicationFixture {};

TEST_F(DialogPictures, EveryTemplateIsLaidOutAndSaved)
{
    const std::filesystem::path folder = VELKOR_SCREENSHOT_DIR;
    // Templates name the report control; its subsystem registers it before use.
    ui::register_report_control_class();
    for (const velkor_dialog_entry& entry : entries) {
        const ui::dialog_template dialog = ui::parse_dialog(std::string_view(entry.script, entry.length));
        SCOPED_TRACE("dialog " + std::to_string(dialog.id));
        for (const ui::control_template& control : dialog.controls) {
            EXPECT_TRUE(ui::is_control_class_registered(control.window_class)) << control.window_class;
            EXPECT_LE(control.x + control.cx, dialog.cx + 1)
                << "control " << control.id << " leaves the dialog on the right";
            // A combo box's height is that of its drop-down list, which may hang below.
            if (control.window_class.find("ComboBox") == std::string::npos) {
                EXPECT_LE(control.y + control.cy, dialog.cy + 1)
                    << "control " << control.id << " leaves the dialog at the bottom";
            }
        }
        std::unique_ptr<ui::dialog_window> window(ui::build_dialog_window(dialog, nullptr, nullptr));
        auto& widget = *static_cast<QWidget*>(window->native_widget());
        ui::save_window_png(widget, folder / ("dialog_" + std::to_string(dialog.id) + ".png"));
        // Every text of the template is shown whole.
        for (const ui::control_state& state : ui::window_probe(widget).controls())
            EXPECT_FALSE(state.cut) << "control " << state.id << " cuts \""
                                    << QString::fromStdWString(state.text).toStdString() << "\"";
        EXPECT_TRUE(std::filesystem::exists(folder / ("dialog_" + std::to_string(dialog.id) + ".png")));
    }
}

}  // namespace

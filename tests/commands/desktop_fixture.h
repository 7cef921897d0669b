#pragma once
// The desktop window started as velkormap starts it on a fresh registry
// folder: the core library registered, the product's extension enabled, the
// registered command bars loaded.
#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "platform/framework/main_window.h"
#include "tests/support/temp_dir.h"

class QMenu;
class QToolBar;

namespace velkor::test {

class DesktopFixture : public ::testing::Test {
protected:
    DesktopFixture();
    ~DesktopFixture() override;

    // Registers the library and opens the window with its bars; the notes of
    // bar items that could not be made.
    std::vector<std::wstring> start();
    // start(), the window shown offscreen with the data added and drawn;
    // start()'s notes.
    std::vector<std::wstring> start_shown(const std::vector<std::wstring>& data);
    // Closes a window still shown, answering No to saving the document.
    void close_shown();

    QToolBar* tool_bar() const;
    // The menu of the tool bar's first button, the product's main menu.
    QMenu* main_menu() const;
    // The sub-menu of `menu` with that object name; null when there is none.
    static QMenu* sub_menu(QMenu* menu, const QString& name);

    TempDir dir_;
    std::unique_ptr<framework::MainWindow> window_;

private:
    static inline char name_[] = "test_commands";
    static inline char* argv_[] = {name_, nullptr};
    static inline int argc_ = 1;
    std::unique_ptr<QApplication> application_ = std::make_unique<QApplication>(argc_, argv_);
    CLSID entered_extension_{};
};

}  // namespace velkor::test

#pragma once
// The desktop main window on real data, without extensions, shown offscreen:
// the shared fixture of the window's tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPoint>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/main_window.h"
#include "tests/platform/framework/desktop_data.h"
#include "tests/support/temp_dir.h"

namespace framework::test {

inline constexpr int id_cancel = 2;
inline constexpr int id_yes = 6;
inline constexpr int id_no = 7;

// build/screenshots, made when missing.
std::filesystem::path screenshot_folder();
std::vector<std::wstring> layer_names(IMap* map);
ILayerPtr layer_named(IMap* map, const std::wstring& name);

class DesktopWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { application_.reset(); }

    std::unique_ptr<MainWindow> make_window();
    std::vector<std::wstring> all_data() const;
    void press(MainWindow& window, int id);
    // Closes the window, answering No to saving the document.
    void close_without_saving(MainWindow& window);
    // A left-button drag on the map view, in its pixels.
    void drag(MainWindow& window, QPoint from, QPoint to);

    static inline char name_[] = "test_platform_framework";
    static inline char* argv_[] = {name_, nullptr};
    static inline int argc_ = 1;
    std::unique_ptr<QApplication> application_;
    velkor::test::TempDir dir_;
    DesktopData data_;
    ApplicationOptions options_;
};

}  // namespace framework::test

#pragma once
// The desktop window with the catalog page, started at a folder of small
// datasets that the catalog remembers as its last location.
#include <QTabWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/framework/map_canvas.h"
#include "tests/commands/desktop_fixture.h"
#include "tests/platform/catalog/catalog_fixture.h"
#include "tests/support/dialog_driver.h"

namespace velkor::test {

class CatalogWindowFixture : public DesktopFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Adds to the data folder before the desktop starts.
    virtual void before_start() {}

    // The "Catalog" page of the table of contents.
    QWidget& catalog_page() const;
    // The pictures of the geography preview and the map view, drawn to the end.
    QImage geography_picture(ui::window_probe& page) const;
    QImage map_picture() const;
    // Runs pending listings and drawings.
    void settle() const;
    // Runs events until every preview's open has handed over its result.
    void wait_for_previews() const;

    std::filesystem::path data_;
};

// Pixels that differ from the picture's top-left one.
long drawn_pixels(const QImage& picture);

// The pixel of a map window at a map point, as the window shows it now.
QPoint pixel_at(framework::MapCanvas& canvas, double x, double y);

// The Identify Pro results window when it is shown, and its layers as
// "name:rows".
QWidget* identify_results_window();
// The report viewer when it is shown.
QWidget* report_viewer();
std::vector<std::wstring> identified_layers(QWidget& results);

}  // namespace velkor::test

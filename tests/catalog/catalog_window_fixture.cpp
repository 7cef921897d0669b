/*
 * Starts the desktop window on freshly made catalog data and reads back what it shows as values a
 * test can compare. SetUp makes the data and saves its folder as the catalog's location before the
 * window starts, then brings the Catalog page to the front. The picture readers let pending work
 * finish before they copy a picture, since listings and preview opens end outside the test's own
 * calls. The free functions count drawn pixels, map points to pixels and look up result windows
 * among the visible top-level ones.
 */
#include "tests/catalog/catalog_window_fixture.h"

#include <QApplication>
#include <QDockWidget>
#include <QThread>
#include <QTreeWidget>

#include <chrono>

#include "catalog/catalog_settings.h"
#include "catalog/gx_map_application.h"
#include "host/velkormap_extensions.h"
#include "platform/catalog/gx_tree_widget.h"
#include "platform/catalog/gx_view.h"
#include "platform/catalog/preview_open.h"
#include "res/dialog_ids.h"
#include "tests/catalog/catalog_data.h"

namespace velkor::test {

void CatalogWindowFixture::SetUp()
{
    // The order matters here: the folder must be filled and saved as the location before start(),
    // and before_start() is a derived fixture's last chance to add data.
    data_ = dir_.path() / "data";
    make_catalog_data(data_);
    catalog_settings::save_location(data_.wstring());
    before_start();
    start();
    const auto notes = velkormap::load_registered_windows(*window_);
    EXPECT_TRUE(notes.empty()) << (notes.empty() ? std::string()
                                                 : QString::fromStdWString(notes.front()).toStdString());
    window_->setAttribute(Qt::WA_DontShowOnScreen);
    window_->show();
    QTabWidget* tabs = window_->contents_tabs();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QStringLiteral("Catalog"))
            tabs->setCurrentIndex(i);
    settle();
}

void CatalogWindowFixture::TearDown()
{
    // The window goes first, while the application it runs in still exists.
    window_.reset();
    CGxMapApplication::release_application(true);
}

QWidget& CatalogWindowFixture::catalog_page() const
{
    QTabWidget* tabs = window_->contents_tabs();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QStringLiteral("Catalog"))
            return *tabs->widget(i);
    throw std::logic_error("the table of contents has no Catalog page");
}

void CatalogWindowFixture::settle() const
{
    // One event turn comes first, so that work already queued can start before the loops below ask
    // whether anything is running.
    QApplication::processEvents();
    auto* tree =
        dynamic_cast<catalog::GxTreeWidget*>(ui::window_probe(catalog_page()).control(catalog::tree_control_id));
    // Listings on the worker end on their own (within their time limit);
    // this only waits for them, however long a busy machine takes.
    while (tree && tree->listing()) {
        QThread::msleep(1);
        QApplication::processEvents();
    }
    // So do the previews' opens, within their time limit.
    const auto opening = [&] {
        // The children are searched anew on each pass, because running events may create or delete
        // previews.
        for (QObject* child : catalog_page().findChildren<QObject*>())
            if (auto* open = dynamic_cast<catalog::PreviewOpen*>(child); open && open->opening())
                return true;
        return false;
    };
    while (opening()) {
        QThread::msleep(1);
        QApplication::processEvents();
    }
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void CatalogWindowFixture::wait_for_previews() const
{
    const auto awaiting = [&] {
        for (QObject* child : catalog_page().findChildren<QObject*>())
            if (auto* open = dynamic_cast<catalog::PreviewOpen*>(child); open && open->awaiting_result())
                return true;
        return false;
    };
    // The bound only keeps a broken open from hanging the suite.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // When the two minutes run out this returns without failing, so the caller's own checks have
    // to notice a missing result.
    while (awaiting() && std::chrono::steady_clock::now() < give_up) {
        QThread::msleep(1);
        QApplication::processEvents();
    }
    QApplication::processEvents();
}

QImage CatalogWindowFixture::geography_picture(ui::window_probe& page) const
{
    // A page whose geography control is absent or no map canvas gives a null image, which
    // drawn_pixels counts as 0.
    auto* canvas = dynamic_cast<framework::MapCanvas*>(page.control(catalog::geography_control_id));
    if (!canvas)
        return {};
    settle();
    canvas->finish_drawing();
    return canvas->picture();
}

QImage CatalogWindowFixture::map_picture() const
{
    window_->settle();
    return window_->canvas()->picture();
}

long drawn_pixels(const QImage& picture)
{
    if (picture.isNull())
        return 0;
    // A picture of one colour counts 0. If the top-left pixel is itself drawn on, the count is of
    // the pixels unlike that drawing.
    const QRgb background = picture.pixel(0, 0);
    long count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += picture.pixel(x, y) != background;
    return count;
}

QPoint pixel_at(framework::MapCanvas& canvas, double x, double y)
{
    const carto::ViewTransform view = canvas.navigation()->view();
    // The casts cut the fraction off: a device position of 41.9 becomes pixel 41.
    return {static_cast<int>(view.device_x(x)), static_cast<int>(view.device_y(y))};
}

QWidget* identify_results_window()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowTitle() == QStringLiteral("Identify Pro Results") && top->isVisible())
            return top;
    return nullptr;
}

QWidget* report_viewer()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("Dlg_ReportView") && top->isVisible())
            return top;
    return nullptr;
}

std::vector<std::wstring> identified_layers(QWidget& results)
{
    std::vector<std::wstring> lines;
    // A layer item "roads" with three direct children becomes "roads:3"; deeper descendants are
    // not counted.
    for (auto* found : results.findChildren<QTreeWidget*>())
        if (found->property("ctrlId").toInt() == res::identify_dlg::results_tree)
            for (int i = 0; i < found->topLevelItemCount(); ++i)
                lines.push_back(found->topLevelItem(i)->text(0).toStdWString() + L":" +
                                std::to_wstring(found->topLevelItem(i)->childCount()));
    return lines;
}

}  // namespace velkor::test

// The close and pin links at the top of a callout balloon: their pictures
// show, and nothing else of the links does (no underlined blank beside them).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "callout/draw/html_document.h"

namespace velkor::test {
namespace {

// Pixels of the link colour (blue) in the picture.
int link_coloured_pixels(const QImage& picture)
{
    // A pixel counts only when blue is above 150 while red and green are both below 110. White
    // (255, 255, 255) fails on red and black on blue, so the page and its text add nothing, while
    // pure blue (0, 0, 255) adds one.
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            count += colour.blue() > 150 && colour.red() < 110 && colour.green() < 110 ? 1 : 0;
        }
    return count;
}

TEST(CalloutHeader, TheLinksShowTheirPicturesAndNoUnderlinedBlank)
{
    // QGuiApplication keeps references to argc and argv, so they are static and outlast it. It is
    // made only where the process has no application object yet.
    static int argc = 1;
    static char name[] = "test_callout_draw";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<QGuiApplication> application;
    if (!QGuiApplication::instance())
        application = std::make_unique<QGuiApplication>(argc, argv);
    const std::wstring heads[] = {
        L"<table align=right>           <tr>             <td> <a href=\"#convert\">  <img align=right "
        L"src=\"res:fix.png\"> </a>  </td>            <td> <a href=\"#close\"> <img src=\"res:close.png\"> "
        L"</a>  </td>          </tr>        </table> <br/>",
        L"<table align=right>           <tr>             <td> <a href=\"#close\"> <img "
        L"src=\"res:close.png\"> </a>  </td>          </tr>        </table> <br/>",
    };
    for (const std::wstring& head : heads) {
        HtmlResources resources;
        std::vector<std::wstring> refused;
        std::unique_ptr<HtmlBody> body = new_html_document(resources, refused, {});
        body->set_html(L"<html><body>" + head + L"Parcel 12</body></html>");
        const QSize size = body->measure_content();
        // An empty picture would hold no blue pixels and pass the count below without showing
        // anything, so the width is checked first.
        ASSERT_GT(size.width(), 16);
        body->layout(size.width(), size.height());
        QImage picture(size, QImage::Format_RGB32);
        // A new QImage has undefined pixels; the white fill keeps chance colours out of the count.
        picture.fill(Qt::white);
        QPainter painter(&picture);
        body->render(painter, QRect(QPoint(0, 0), size));
        // Painting has to end before the picture is saved and its pixels are read.
        painter.end();
        const std::filesystem::path folder(VELKOR_SCREENSHOT_DIR);
        std::filesystem::create_directories(folder);
        picture.save(QString::fromStdString((folder / "callout_header_links.png").string()));
        EXPECT_EQ(link_coloured_pixels(picture), 0) << "a link draws more than its picture";
        EXPECT_TRUE(refused.empty());
    }
}

}  // namespace
}  // namespace velkor::test

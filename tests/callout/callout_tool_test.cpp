// The callout tool in the desktop window: a layer's pattern set through its
// dialog, a click on a feature shows its values, the pin places the callout,
// and a saved document brings it back at the same place with the same text.
#include <gtest/gtest.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "core/resource_source.h"
#include "platform/com/memory_stream.h"
#include "platform/framework/desktop_ids.h"
#include "platform/ui/picture_cursor.h"
#include "res/picture_ids.h"
#include "tests/callout/callout_desktop_fixture.h"

namespace velkor::test {
namespace {

struct TextRow {
    double x, y;
    std::string body;
};

// A GeoPackage point layer "texts" with the text field BODY, written by GDAL.
std::filesystem::path write_texts(const std::filesystem::path& path, const std::vector<TextRow>& rows)
{
    GDALAllRegister();
    std::unique_ptr<GDALDataset> dataset(
        GetGDALDriverManager()->GetDriverByName("GPKG")->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayer* layer = dataset->CreateLayer("texts", nullptr, wkbPoint, nullptr);
    OGRFieldDefn body("BODY", OFTString);
    layer->CreateField(&body);
    for (const TextRow& row : rows) {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("BODY", row.body.c_str());
        OGRPoint point(row.x, row.y);
        feature.SetGeometry(&point);
        EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
    return path;
}

std::string repeated(const std::string& part, int times)
{
    std::string text;
    text.reserve(part.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

// The map window's mouse as the user moves it: a press and a release.
void user_click(QWidget* canvas, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(canvas->mapToGlobal(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(canvas->mapToGlobal(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &release);
}

QImage cursor_picture_of(unsigned id)
{
    const auto picture = resource_source::built_in().find_cursor(id);
    return picture ? ui::picture_cursor(picture->svg, picture->hot_x, picture->hot_y).pixmap().toImage() : QImage();
}

void send_mouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

TEST_F(CalloutToolTest, ChosenFromTheBarItShowsItsIdleAndPressedCursorsAndPanBringsTheHandBack)
{
    QAction* action = window_->command_bars().find(L"CalloutIdentify");
    ASSERT_TRUE(action);
    window_->command_bars().update();
    action->trigger();
    framework::MapCanvas& canvas = *window_->canvas();
    ASSERT_EQ(canvas.tool(), framework::MapTool::custom) << "the tool never became current";
    const QImage idle = cursor_picture_of(res::cursor::callout_idle);
    const QImage pressed = cursor_picture_of(res::cursor::callout_pressed);
    ASSERT_FALSE(idle.isNull());
    ASSERT_NE(idle, pressed);
    EXPECT_EQ(canvas.cursor().pixmap().toImage(), idle);

    // Empty ground: no callout takes the press, so the tool's own cursor shows it.
    const QPoint ground = device_of(12, 9);
    send_mouse(canvas, QEvent::MouseButtonPress, ground, Qt::LeftButton);
    EXPECT_EQ(canvas.cursor().pixmap().toImage(), pressed);
    send_mouse(canvas, QEvent::MouseButtonRelease, ground, Qt::NoButton);
    EXPECT_EQ(canvas.cursor().pixmap().toImage(), idle);

    window_->action(framework::ids::pan)->trigger();
    EXPECT_EQ(canvas.cursor().shape(), Qt::OpenHandCursor);
}

TEST_F(CalloutToolTest, FirstClickAfterChoosingTheToolFindsTheFeatureWithoutARedraw)
{
    // Chosen from its bar as the user does; the map has not drawn since.
    QAction* action = window_->command_bars().find(L"CalloutIdentify");
    ASSERT_TRUE(action);
    window_->command_bars().update();
    action->trigger();
    ASSERT_TRUE(action->isChecked());
    Private::ICalloutToolPtr tool(window_->command_bars().find_command(L"CalloutIdentify"));
    ASSERT_TRUE(tool);
    ASSERT_FALSE(window_->canvas()->drawing());

    user_click(window_->canvas(), device_of(7, 6));
    auto* shown = dynamic_cast<CCalloutElement*>(tool->preview().get());
    ASSERT_TRUE(shown);
    EXPECT_NE(shown->body().plain_text().find(L"Beta spring"), std::wstring::npos);
    EXPECT_NEAR(shown->anchor()->X(), 7, 0.1);
    EXPECT_NEAR(shown->anchor()->Y(), 6, 0.1);
    // The identified feature flashes on the map.
    const auto& flashed = window_->canvas()->flashed();
    ASSERT_EQ(flashed.size(), 1u);
    IPointPtr point{flashed[0]};
    ASSERT_TRUE(point);
    EXPECT_DOUBLE_EQ(point->X(), 7);
    EXPECT_DOUBLE_EQ(point->Y(), 6);
}

TEST_F(CalloutToolTest, AFailingSearchIsShownOnTheStatusLineWithItsReason)
{
    choose_tool();
    IFeatureLayerDefinitionPtr(layer_)->put_DefinitionExpression(L"NO_SUCH_FIELD = 1");
    click(device_of(7, 6));
    EXPECT_FALSE(preview());
    const std::wstring status = window_->application().StatusBar()->Message(0);
    EXPECT_EQ(status.rfind(L"Callout Identify: ", 0), 0u) << testing::PrintToString(status);
    EXPECT_GT(status.size(), std::wstring(L"Callout Identify: ").size());
    // The tool goes on working once the query is mended.
    IFeatureLayerDefinitionPtr(layer_)->put_DefinitionExpression(L"");
    click(device_of(7, 6));
    EXPECT_TRUE(preview());
}

TEST_F(CalloutToolTest, FieldTextPastTheLayoutLimitsIsCutWithAMarkAndOpeningDoesNotLayItOut)
{
    const std::string nested_tables = repeated("<table><tr><td>deeper", 25) + repeated("</td></tr></table>", 25);
    const std::string nested_bold = "start " + repeated("<b>", 100'000) + "bold" + repeated("</b>", 100'000);
    const std::string ten_megabytes = "begin " + std::string(10u << 20, 'x');
    // Many rows and paragraphs left open, as HTML allows: within the limits.
    const std::string open_rows =
        "<table>" + repeated("<tr><td>cell<td>next", 300) + "</table>" + repeated("<p>para", 60) + "end";
    struct Case {
        TextRow row;
        const wchar_t* start;
        const wchar_t* reason;  // null: not cut
    };
    const std::vector<Case> cases{
        {{11, 8, nested_tables}, L"deeper", L"the tables are nested deeper than 6 levels"},
        {{12, 3, nested_bold}, L"start", L"the elements are nested deeper than 32 levels"},
        {{13, 7, ten_megabytes}, L"begin xxx", L"the text is longer than 200000 characters"},
        {{4, 8, open_rows}, L"cell", nullptr},
    };
    std::vector<TextRow> rows;
    for (const Case& c : cases)
        rows.push_back(c.row);
    const auto notes = window_->add_data({(write_texts(dir_.path() / "texts.gpkg", rows) / "texts").wstring()});
    ASSERT_TRUE(notes.empty()) << testing::PrintToString(notes);
    ILayerPtr texts = map()->Layer(0);
    ASSERT_EQ(texts->Name(), L"texts");
    LayerCalloutSettings settings = service().settings_for_layer(texts);
    settings.patternMode = pattern_from_field;
    settings.patternField = L"BODY";
    service().set_settings(texts, settings);
    window_->canvas()->navigation()->zoom_to({-2, -2, 14, 10});
    draw();
    choose_tool();

    for (const Case& c : cases) {
        click(device_of(c.row.x, c.row.y));
        com::ptr<CCalloutElement> shown = preview();
        ASSERT_TRUE(shown) << testing::PrintToString(c.start);
        const std::wstring text = shown->body().plain_text();
        EXPECT_NE(text.find(c.start), std::wstring::npos) << testing::PrintToString(c.start);
        EXPECT_EQ(shown->body().cut(), c.reason != nullptr) << testing::PrintToString(c.start);
        if (c.reason) {
            EXPECT_NE(text.find(std::wstring(L"[The rest is not shown: ") + c.reason + L".]"), std::wstring::npos)
                << testing::PrintToString(text.substr(0, 400));
        } else {
            EXPECT_NE(text.find(L"end"), std::wstring::npos);
        }
        // The callout keeps the whole text: nothing of the value is lost.
        EXPECT_GE(shown->text().size(), c.row.body.size());
        click(link_point(*shown, L"#close"));
    }

    // Placed and saved, the callout comes back unread: opening does not lay
    // it out, the first drawing does, within the limits.
    click(device_of(12, 3));
    ASSERT_TRUE(preview());
    click(link_point(*preview(), L"#convert"));
    const std::filesystem::path file = dir_.path() / "nested.mxd";
    window_->application().SaveAsDocument(file.wstring(), false);
    ASSERT_TRUE(window_->application().OpenDocument(file.wstring()));
    auto placed = placed_callouts();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_FALSE(placed[0]->body().has_document());
    window_->canvas()->redraw();
    draw();
    EXPECT_TRUE(placed[0]->body().has_document());
    EXPECT_TRUE(placed[0]->body().cut());
    EXPECT_NE(placed[0]->body().plain_text().find(L"[The rest is not shown: "), std::wstring::npos);
}

TEST_F(CalloutToolTest, PatternFromTheDialogClickSaveAndReopen)
{
    set_pattern_through_dialog(L"<b>%%FIELD(NAME)%%</b><br>Note: %%FIELD(NOTE)%%");
    choose_tool();
    click(device_of(2, 2));
    com::ptr<CCalloutElement> shown = preview();
    ASSERT_TRUE(shown);
    const std::wstring text = shown->body().plain_text();
    EXPECT_NE(text.find(L"Alpha well"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"Note: <script>alert(1)</script>"), std::wstring::npos) << text;
    EXPECT_TRUE(shown->body().refused_addresses().empty());
    EXPECT_NEAR(shown->anchor()->X(), 2, 0.1);

    click(link_point(*shown, L"#convert"));
    EXPECT_FALSE(preview());
    auto placed = placed_callouts();
    ASSERT_EQ(placed.size(), 1u);
    const std::wstring html = placed[0]->text();
    const double x = placed[0]->anchor()->X(), y = placed[0]->anchor()->Y();
    const CalloutPlacement placement = placed[0]->placement();

    const std::filesystem::path file = dir_.path() / "callouts.mxd";
    window_->application().SaveAsDocument(file.wstring(), false);
    ASSERT_TRUE(window_->application().NewDocument(false, L""));
    EXPECT_TRUE(placed_callouts().empty());
    ASSERT_TRUE(window_->application().OpenDocument(file.wstring()));
    EXPECT_TRUE(window_->application().open_notes().empty());
    placed = placed_callouts();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]->text(), html);
    EXPECT_DOUBLE_EQ(placed[0]->anchor()->X(), x);
    EXPECT_DOUBLE_EQ(placed[0]->anchor()->Y(), y);
    EXPECT_DOUBLE_EQ(placed[0]->placement().dxInch, placement.dxInch);
    EXPECT_DOUBLE_EQ(placed[0]->placement().dyInch, placement.dyInch);
    // The tool follows the reopened document (shown as at the start, so
    // that the placed callout does not cover the next feature).
    window_->canvas()->navigation()->zoom_to({-2, -2, 14, 10});
    draw();
    click(device_of(7, 6));
    ASSERT_TRUE(preview());
    EXPECT_NE(preview()->body().plain_text().find(L"Beta spring"), std::wstring::npos);
    // The layer's pattern came back with the document.
    ILayerPtr reopened = map()->Layer(0);
    ASSERT_TRUE(service().has_settings(reopened));
    EXPECT_EQ(service().settings_for_layer(reopened).expressionPattern,
              L"<b>%%FIELD(NAME)%%</b><br>Note: %%FIELD(NOTE)%%");
}

// A layer without settings is given an empty record: its defaults from its
// fields are made only where a callout is built for it. The pictures of the
// last build belong to the document they were made in and to the service's
// run, so a load and a stop both forget them.
TEST_F(CalloutToolTest, ALayerWithoutSettingsGetsAnEmptyRecordAndPicturesGoWithTheDocument)
{
    ASSERT_FALSE(service().has_settings(layer_));
    EXPECT_TRUE(service().settings_for_layer(layer_).fields.empty());
    ASSERT_TRUE(service().has_settings(layer_));
    service().make_default_settings(layer_);
    EXPECT_TRUE(service().settings_for_layer(layer_).fields.empty()) << "an existing record stays as it is";

    auto saved = com::make<com::MemoryStream>();
    ASSERT_TRUE(service().save(*saved, false));
    service().add_picture(L"PHOTO", {1, 2, 3});
    saved->Seek(0, STREAM_SEEK_SET);
    ASSERT_TRUE(service().load(*saved));
    EXPECT_EQ(service().find_picture(L"PHOTO"), nullptr);

    service().add_picture(L"PHOTO", {1, 2, 3});
    service().stop();
    EXPECT_EQ(service().find_picture(L"PHOTO"), nullptr);
}

TEST_F(CalloutToolTest, TwoCalloutsOnTheMapInAPicture)
{
    choose_tool();
    ASSERT_TRUE(place_callout_at(2, 2));
    ASSERT_TRUE(place_callout_at(7, 6));
    // Each placed callout shows the feature clicked, anchored where it was.
    auto placed = placed_callouts();
    ASSERT_EQ(placed.size(), 2u);
    std::map<std::wstring, std::pair<double, double>> anchors;
    for (const auto& callout : placed) {
        const std::wstring text = callout->body().plain_text();
        for (const wchar_t* name : {L"Alpha well", L"Beta spring"})
            if (text.find(name) != std::wstring::npos)
                anchors[name] = {callout->anchor()->X(), callout->anchor()->Y()};
    }
    ASSERT_EQ(anchors.size(), 2u);
    EXPECT_NEAR(anchors[L"Alpha well"].first, 2, 0.1);
    EXPECT_NEAR(anchors[L"Alpha well"].second, 2, 0.1);
    EXPECT_NEAR(anchors[L"Beta spring"].first, 7, 0.1);
    EXPECT_NEAR(anchors[L"Beta spring"].second, 6, 0.1);
    window_->canvas()->redraw();
    draw();
    const auto folder = std::filesystem::path(VELKOR_SCREENSHOT_DIR);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(window_->canvas()->picture().save(QString::fromStdString((folder / "callout_map.png").string())));

    // An export draws each balloon's body where its layout puts it at the
    // export's resolution, and nowhere else: the same size on the page, so
    // with about (300/96)^2 as many body pixels at 300 dpi.
    struct Pixels {
        long inside = 0, outside = 0, area = 0;
        // Dark pixels well inside each body, away from its outline: its text.
        std::vector<long> text;
    };
    const auto body_pixels = [&](double dpi) {
        const int width = int(8 * dpi), height = int(6 * dpi);
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        carto::MapDrawRequest request;
        request.map = map();
        request.extent = window_->document()->ActiveView()->Extent();
        request.frame = {0, 0, width, height};
        request.dpi = dpi;
        EXPECT_TRUE(carto::draw_map(painter, request));
        painter.end();
        carto::MapRect visible;
        EXPECT_TRUE(carto::map_rect_of(request.extent, visible));
        const carto::ViewTransform view(visible, request.frame);
        std::vector<QRect> bodies;
        std::vector<QPolygon> arrows;
        for (const auto& callout : placed) {
            const long ax = std::lround(view.device_x(callout->anchor()->X()));
            const long ay = std::lround(view.device_y(callout->anchor()->Y()));
            const BalloonLayout b = callout->LayoutBalloon(dpi, ax, ay);
            bodies.emplace_back(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1));
            if (b.arrow)
                arrows.push_back(
                    QPolygon({QPoint(b.base1_x, b.base1_y), QPoint(b.base2_x, b.base2_y), QPoint(ax, ay)}));
        }
        Pixels pixels;
        const int outline = int(std::ceil(3 * dpi / 96));
        for (const QRect& body : bodies) {
            pixels.area += long(body.width()) * body.height();
            long dark = 0;
            const QRect inner = body.adjusted(outline, outline, -outline, -outline);
            for (int y = inner.top(); y <= inner.bottom(); ++y)
                for (int x = inner.left(); x <= inner.right(); ++x)
                    if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128)
                        ++dark;
            pixels.text.push_back(dark);
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (image.pixel(x, y) != qRgb(255, 255, 223))
                    continue;
                const bool in_body =
                    std::any_of(bodies.begin(), bodies.end(), [&](const QRect& body) { return body.contains(x, y); }) ||
                    std::any_of(arrows.begin(), arrows.end(), [&](const QPolygon& arrow) {
                        return arrow.containsPoint(QPoint(x, y), Qt::OddEvenFill);
                    });
                (in_body ? pixels.inside : pixels.outside) += 1;
            }
        return pixels;
    };
    for (const double dpi : {96.0, 300.0}) {
        const Pixels pixels = body_pixels(dpi);
        EXPECT_GT(pixels.inside, pixels.area / 3) << dpi;
        EXPECT_EQ(pixels.outside, 0) << dpi;
        for (const long dark : pixels.text)
            EXPECT_GT(dark, 0) << "a balloon without its text at " << dpi;
    }
    const long screen = body_pixels(96).inside;
    const long print = body_pixels(300).inside;
    EXPECT_GT(print, 5 * screen);
}

// A placed callout outlives the tool: once the tool goes, its links call
// nobody.
TEST_F(CalloutToolTest, PlacedCalloutsForgetTheToolWhenItGoes)
{
    choose_tool();
    com::ptr<CCalloutElement> placed = place_callout_at(7, 6);
    ASSERT_TRUE(placed);
    // A press on its body hands the callout's links to the tool.
    auto transformation =
        com::make<carto::DisplayTransformation>(window_->canvas()->navigation()->view(), 96.0, esriMeters, nullptr);
    click(placed->MapBodyRect(transformation, QRect(20, 20, 1, 1)).topLeft());
    ASSERT_TRUE(placed->body().link_handler()) << "the press did not reach the callout";

    window_->action(framework::ids::pan)->trigger();
    tool_ = nullptr;
    EXPECT_FALSE(placed->body().link_handler());
    ASSERT_EQ(placed_callouts().size(), 1u);
}

TEST_F(CalloutToolTest, CloseLinkDiscardsThePreviewAndAClickBesideFeaturesKeepsIt)
{
    choose_tool();
    click(device_of(7, 6));
    com::ptr<CCalloutElement> shown = preview();
    ASSERT_TRUE(shown);
    EXPECT_NE(shown->body().plain_text().find(L"<img src=\"http://example.invalid/x.png\">"), std::wstring::npos);
    EXPECT_TRUE(shown->body().refused_addresses().empty());
    click(device_of(-1.5, 9.5));
    EXPECT_EQ(preview().get(), shown.get());
    click(link_point(*shown, L"#close"));
    EXPECT_FALSE(preview());
    EXPECT_TRUE(placed_callouts().empty());
    // A new document takes the preview with the old one.
    click(device_of(7, 6));
    ASSERT_TRUE(preview());
    ASSERT_TRUE(window_->application().NewDocument(false, L""));
    EXPECT_FALSE(preview());
}

}  // namespace
}  // namespace velkor::test

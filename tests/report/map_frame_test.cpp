// Map frames and surrounds of a report drawn from the real map: the listed
// features where they lie, at the scale their extent needs on paper.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "platform/carto/display_transformation.h"
#include "platform/carto/rgb_color.h"
#include "platform/carto/simple_fill_symbol.h"
#include "platform/carto/simple_renderer.h"
#include "platform/ui/scripted_answers.h"
#include "report/arc_data_source_manager.h"
#include "report/gdi_device_context.h"
#include "report/lx_script_host.h"
#include "report/map_frame_geometry.h"
#include "report/report_output.h"
#include "tests/report/report_fixture.h"
#include "tests/support/pdf_pages.h"

namespace {

using namespace report_test;

// The parcels and wells of the fixture span x 0..200 and y -80..50; with a
// twentieth of margin that is 220 by 143 metres around (100, -15). The sheet's
// frame is 515 by 330 points, so the height decides the scale.
constexpr double extent_width = 220, extent_height = 143, centre_x = 100, centre_y = -15;
// In points, 72 to the inch. Dividing by 72 and multiplying by 0.0254 gives metres on paper.
constexpr double frame_width_pt = 515, frame_height_pt = 330;
// The extent needs 220 / 0.1817 = 1211 across and 143 / 0.1164 = 1228.35 up and down. The larger
// number is the smaller scale, the one at which both directions fit.
const double sheet_scale =
    std::max(extent_width / (frame_width_pt / 72 * 0.0254), extent_height / (frame_height_pt / 72 * 0.0254));
// Far from white, black and the cyan of the marks, so a pixel can be told apart by its colour
// alone.
const QColor parcel_fill(200, 30, 40);

// Where map points fall on a picture of the frame whose centre and
// pixels-per-point are known.
struct FramePicture {
    QImage image;
    QPointF centre;
    double pixels_per_point;
    // The map point at the frame's centre and the frame's scale.
    QPointF map_centre{centre_x, centre_y};
    // Tests that draw another extent set map_centre and scale after the picture is made; otherwise
    // at() would look in the wrong place.
    double scale = sheet_scale;

    // Turns a map point into a pixel. At 96 dots per inch and the sheet's scale a metre takes 96 /
    // 0.0254 / 1228.35 = 3.08 pixels, so the point (50, 25) lies 154 pixels left of the centre and
    // 123 above it. The y term is subtracted because image rows count downwards.
    QColor at(double x, double y) const
    {
        const double per_metre = pixels_per_point * 72 / 0.0254 / scale;
        const QPoint p(static_cast<int>(std::lround(centre.x() + (x - map_centre.x()) * per_metre)),
                       static_cast<int>(std::lround(centre.y() - (y - map_centre.y()) * per_metre)));
        return image.pixelColor(p);
    }
};

// The largest difference in any one channel, from 0 for equal colours to 255 for black against
// white.
int distance(const QColor& a, const QColor& b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// A difference of up to 11 in each channel still counts as the same colour, and 12 does not.
bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
        std::abs(a.blue() - b.blue()) < 12;
}

// Whether Parcel North's lower edge is drawn in `colour`: thin antialiased
// outlines, so the closest pixel across the edge.
bool outlined_below_north(const FramePicture& page, const QColor& colour)
{
    // Starts at the largest distance there can be. The steps of 0.1 metres are about a third of a
    // pixel at the sheet's scale, so a thin line is not stepped over.
    int closest = 255;
    for (double y = -1.5; y <= 1.5; y += 0.1)
        closest = std::min(closest, distance(page.at(50, y), colour));
    // White is 255 away from both black and cyan, and the parcel fill is 200 from black and 225
    // from cyan. A bound of 100 therefore accepts a blended outline pixel but not plain paper or
    // plain fill.
    return closest < 100;
}

class MapFrameTest : public ReportFixture {
protected:
    // Gives the parcel layer one known fill before any report is opened, so the tests can look for
    // that colour in the pictures.
    MapFrameTest()
    {
        auto fill = com::make<carto::SimpleFillSymbol>();
        fill->put_Color(carto::make_rgb_color(parcel_fill.red(), parcel_fill.green(), parcel_fill.blue()));
        auto renderer = com::make<carto::SimpleRenderer>();
        renderer->put_Symbol(ISymbolPtr(fill));
        IGeoFeatureLayerPtr(layers_[0])->putref_Renderer(IFeatureRendererPtr(renderer));
    }
    // Closes the static script host while the base fixture's members still exist, as they are
    // destroyed after this body.
    ~MapFrameTest() override { CLxScriptHost::Close(); }

    // The view shows the same extent as the listed features.
    void show_listed_extent()
    {
        // Sets the extent with its margin already added, so a whole map drawn from the view gets
        // the same centre and scale as a frame fitted to the listed features.
        IActiveViewPtr view(IMxDocumentPtr(app_->Document())->FocusMap());
        view->put_Extent(carto::envelope_of({centre_x - extent_width / 2, centre_y - extent_height / 2,
                                             centre_x + extent_width / 2, centre_y + extent_height / 2},
                                            reference_));
    }

    // Page 1 of the feature sheet rendered at 96 dots per inch, kept for review.
    FramePicture sheet_page(CLxReportSection& report, const std::wstring& stem)
    {
        // The folder has to exist before the pictures are written into it. The call does nothing
        // when it is already there.
        std::filesystem::create_directories(VELKOR_SCREENSHOTS);
        const auto pngs = write_report_images(report, VELKOR_SCREENSHOTS, stem, "PNG", 96);
        EXPECT_FALSE(pngs.empty());
        // The centre and the pixel ratio are filled in below, while map_centre and scale keep
        // their defaults for the listed features.
        FramePicture picture{QImage(QString::fromStdString(pngs.front().string())), {}, 0};
        // Image sizes are whole pixels, so the two ratios can differ slightly and the smaller one
        // is taken. At 96 dots per inch it is about 96 / 72 = 1.33.
        picture.pixels_per_point =
            std::min(picture.image.width() / report.PageWidth(), picture.image.height() / report.PageHeight());
        // The centre comes from where the layout placed the item named "map" on the first page,
        // turned from points into pixels. Without such an item it stays at (0, 0) and the lookups
        // miss the frame.
        for (const auto& placed : report.Layout().Pages()[0])
            if (placed.item->Name() == L"map")
                picture.centre = QPointF((placed.rect.left + placed.rect.right) / 2 * picture.pixels_per_point,
                                         (placed.rect.top + placed.rect.bottom) / 2 * picture.pixels_per_point);
        return picture;
    }
};

// Map points inside the parcels and in the gaps between them.
const struct {
    const char* where;
    double x, y;
    // Inside points must show the parcel fill and the others white. The point at x -6 still lies
    // in the frame, whose extent starts at -10, and so tests the margin and not the paper around
    // the frame.
    bool inside;
} parcel_points[] = {
    {"Parcel North", 50, 25, true},
    {"Parcel East", 160, 20, true},
    {"Parcel South", 30, -50, true},
    {"between North and East", 110, 25, false},
    {"east of South", 100, -50, false},
    {"margin left of the parcels", -6, 0, false},
    {"between North and South", 50, -10, false},
};

// Checks the same points in two drawings of the frame: the sheet exported as an image, and the
// separate picture that the rendered report refers to. Both must agree with the scale worked out
// from the features.
TEST_F(MapFrameTest, TheFrameShowsTheListedFeaturesWhereTheyLieAtTheirScale)
{
    hand_in({0, 1});
    auto& report = open(data_folder() / "feature_sheet.xml");
    const FramePicture page = sheet_page(report, L"map_frame_symbols");
    // The last map scale is known once a frame has been drawn, so this has to follow sheet_page.
    EXPECT_NEAR(report.DataSourceManager()->LastMapScale(), sheet_scale, 0.01);
    EXPECT_EQ(report.DataSourceManager()->ScaleText(), L"1:1,228");
    for (const auto& p : parcel_points) {
        const QColor colour = page.at(p.x, p.y);
        EXPECT_EQ(near(colour, p.inside ? parcel_fill : QColor(Qt::white)), true)
            << p.where << " " << colour.name().toStdString();
    }

    // The rendered report's picture of the frame: 600 pixels for 515 points.
    auto document = report.Layout().WriteRenderedReport(report);
    std::filesystem::path picture_path;
    for (const auto& element : document->document_element().children())
        if (element.tag() == L"lx_map" && picture_path.empty())
            picture_path = element.attribute_or_empty(L"href");
    // This picture holds the frame alone, so the ratio is 600 / 515 = 1.165 pixels for a point and
    // the centre is simply the middle of the image.
    FramePicture picture{QImage(QString::fromStdString(picture_path.string())), {}, 600 / frame_width_pt};
    ASSERT_FALSE(picture.image.isNull());
    picture.centre = QPointF(picture.image.width() / 2.0, picture.image.height() / 2.0);
    for (const auto& p : parcel_points)
        EXPECT_EQ(near(picture.at(p.x, p.y), p.inside ? parcel_fill : QColor(Qt::white)), true) << p.where;
    // The pictures are files on disk that the document only names, so the test removes them
    // itself, after the last look at them.
    for (const auto& element : document->document_element().children())
        if (element.tag() == L"lx_map")
            std::filesystem::remove(element.attribute_or_empty(L"href"));
}

// Draw type 1 shows the listed features and 3 the whole map. Style 0 gives contours and 1 symbols,
// but the whole map comes out filled even with style 0, as its layers draw with their own symbols.
TEST_F(MapFrameTest, MapOptionsChooseContoursSymbolsOrTheWholeMapWithMarks)
{
    hand_in({0, 1});
    auto& report = open(data_folder() / "feature_sheet.xml");
    // The view shows the same extent as the listed features, so that every
    // case draws at the same place and scale.
    show_listed_extent();
    const struct {
        const char* what;
        int draw_type, draw_style;
        bool mark;
        QColor centre;  // inside Parcel North
        QColor outline;  // on its lower edge
    } cases[] = {
        {"contours", 1, 0, false, Qt::white, Qt::black},
        {"symbols", 1, 1, false, parcel_fill, Qt::black},
        {"whole map, marked", 3, 0, true, parcel_fill, QColor(0, 255, 255)},
    };
    for (const auto& c : cases) {
        // Options are set before the page is drawn, and each case writes a picture under its own
        // name so that none replaces another.
        report.DataSourceManager()->SetMapOptions(1, c.draw_type, c.draw_style, c.mark);
        const FramePicture page = sheet_page(report,
                                             std::wstring(L"map_frame_option_") +
                                                 (c.mark             ? L"marked"
                                                      : c.draw_style ? L"symbols"
                                                                     : L"contours"));
        EXPECT_TRUE(near(page.at(50, 25), c.centre)) << c.what;
        EXPECT_TRUE(outlined_below_north(page, c.outline)) << c.what;
    }
}

// Fitted by its height, the view has a scale of 130 / 0.1164 = 1117, at which the frame shows
// about 203 metres across, from x -71 to 131. Parcel North at x 80 is thus in the frame but
// outside the view's 0 to 60, and the clip decides whether it is drawn.
TEST_F(MapFrameTest, TheWholeMapIsClippedToTheViewOnlyWhenAskedTo)
{
    hand_in({0, 1});
    auto& report = open(data_folder() / "feature_sheet.xml");
    // A view 60 m wide and 130 m high over the western parcels: the wide
    // frame shows more on either side, which the window clip cuts away.
    IActiveViewPtr view(IMxDocumentPtr(app_->Document())->FocusMap());
    view->put_Extent(carto::envelope_of({0, -80, 60, 50}, reference_));
    // The height decides here as well: the 60 metres of width would need a scale of just 330.
    const double scale = 130 / (frame_height_pt / 72 * 0.0254);
    const struct {
        const char* what;
        int clip;
        QColor east_of_the_view;  // Parcel North at x 80
    } cases[] = {
        {"not clipped", 1, parcel_fill},
        {"clipped by the view", 4, Qt::white},
    };
    for (const auto& c : cases) {
        // A first option of 1 leaves the map uncut and 4 cuts it at the view's window.
        report.DataSourceManager()->SetMapOptions(c.clip, 3, 0, false);
        FramePicture page = sheet_page(report, c.clip == 4 ? L"map_frame_window" : L"map_frame_whole");
        // The frame is centred on the middle of this view, not on that of the listed features.
        page.map_centre = {30, -15};
        page.scale = scale;
        EXPECT_NEAR(report.DataSourceManager()->LastMapScale(), scale, 0.01) << c.what;
        EXPECT_TRUE(near(page.at(30, 25), parcel_fill)) << c.what;
        EXPECT_TRUE(near(page.at(80, 25), c.east_of_the_view)) << c.what;
    }
}

// The frame's own rows, edited as the general property takes them: row,
// then the value typed, by the row's table names.
void set_frame_rows(CLxRect& frame, const std::vector<std::pair<std::size_t, std::wstring>>& rows)
{
    // The pointer is used unchecked, so the frame handed in must have a general property.
    CLxProperty& general = *frame.PropertyByTag(L"lxp_general");
    for (const auto& [row, text] : rows) {
        // The entries are built anew for each row, so a row edited earlier in the list is already
        // taken into account. A row past the end makes at() throw.
        CLxPropEntry entry = general.BuildEntries().at(row);
        // Marked as text so that the value is taken the way a user would type it, even in a row
        // that normally offers a choice.
        entry.type = lx_entry_text;
        entry.text = text;
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with
        // the rows set so far.
        ASSERT_TRUE(general.SetEntry(row, entry)) << row;
    }
}

// Row 5 chooses contours or symbols, 6 the listed features or the whole map, 7 the clip and 8 the
// marks. These are the values each case starts from.
const std::vector<std::pair<std::size_t, std::wstring>> plain_frame_rows = {
    {5, L"contour"}, {6, L"selected"}, {7, L"none"}, {8, L"False"}};

// The choices of the test on report options, made here through the frame's own rows. The report's
// options stay at plain contours throughout, so filled parcels or marks can come only from the
// rows.
TEST_F(MapFrameTest, TheFramesRowsChooseSymbolsTheWholeMapAndMarks)
{
    hand_in({0, 1});
    auto& report = open(data_folder() / "feature_sheet.xml");
    show_listed_extent();
    // The report's own options ask for nothing beyond contours of the listed features.
    report.DataSourceManager()->SetMapOptions(1, 1, 0, false);
    CLxRect& frame = *report.FindByName(L"map");
    const struct {
        const char* what;
        std::wstring stem;
        std::vector<std::pair<std::size_t, std::wstring>> rows;
        QColor centre;  // inside Parcel North
        QColor outline;  // on its lower edge
    } cases[] = {
        {"as the report says", L"plain", {}, Qt::white, Qt::black},
        {"symbols", L"symbols", {{5, L"symbol"}}, parcel_fill, Qt::black},
        {"whole map", L"all", {{6, L"all"}}, parcel_fill, Qt::black},
        {"whole map, marked", L"marked", {{6, L"all"}, {8, L"True"}}, parcel_fill, QColor(0, 255, 255)},
    };
    for (const auto& c : cases) {
        // The cases share one frame and its rows keep their values, so they are set back first.
        // Otherwise the "all" of the third case would carry over into a later one.
        set_frame_rows(frame, plain_frame_rows);
        set_frame_rows(frame, c.rows);
        const FramePicture page = sheet_page(report, L"map_frame_rows_" + c.stem);
        EXPECT_TRUE(near(page.at(50, 25), c.centre)) << c.what << " " << page.at(50, 25).name().toStdString();
        EXPECT_TRUE(outlined_below_north(page, c.outline)) << c.what;
        // the gap between North and East stays empty
        EXPECT_EQ(near(page.at(110, 25), Qt::white), true) << c.what;
    }
}

// The frame's own clip row must cut the map just as the report's option does, although that option
// is left at 1, not clipped. The view and the points looked at are the same as in the test of the
// option.
TEST_F(MapFrameTest, TheFramesClipRowCutsTheWholeMapToTheView)
{
    hand_in({0, 1});
    auto& report = open(data_folder() / "feature_sheet.xml");
    IActiveViewPtr view(IMxDocumentPtr(app_->Document())->FocusMap());
    view->put_Extent(carto::envelope_of({0, -80, 60, 50}, reference_));
    report.DataSourceManager()->SetMapOptions(1, 1, 0, false);
    CLxRect& frame = *report.FindByName(L"map");
    const struct {
        const char* what;
        std::wstring clip;
        QColor east_of_the_view;  // Parcel North at x 80
    } cases[] = {
        {"not clipped", L"none", parcel_fill},
        {"clipped by the view", L"window", Qt::white},
    };
    for (const auto& c : cases) {
        // Both rows are set in each case, so the second does not depend on what the first left
        // behind.
        set_frame_rows(frame, {{6, L"all"}, {7, c.clip}});
        FramePicture page = sheet_page(report, L"map_frame_rows_clip_" + c.clip);
        page.map_centre = {30, -15};
        // The scale that fits the view's height of 130 metres into the frame's 330 points.
        page.scale = 130 / (frame_height_pt / 72 * 0.0254);
        EXPECT_TRUE(near(page.at(30, 25), parcel_fill)) << c.what;
        EXPECT_TRUE(near(page.at(80, 25), c.east_of_the_view)) << c.what;
    }
}

// The box of the pixels in the parcels' fill inside the sheet's map frame.
QRectF filled_box(const FramePicture& picture)
{
    // Limits the search to the frame, so a similar colour elsewhere on the sheet can't widen the
    // box.
    const double half_width = frame_width_pt / 2 * picture.pixels_per_point;
    const double half_height = frame_height_pt / 2 * picture.pixels_per_point;
    // Starts as a null rectangle, which takes on the first matching pixel when united with it and
    // then grows with each further one.
    QRect box;
    for (int y = static_cast<int>(picture.centre.y() - half_height); y < picture.centre.y() + half_height; ++y)
        for (int x = static_cast<int>(picture.centre.x() - half_width); x < picture.centre.x() + half_width; ++x)
            if (near(picture.image.pixelColor(x, y), parcel_fill))
                box |= QRect(x, y, 1, 1);
    // pixel edges, as the map's edges fall on them
    return QRectF(QPointF(box.left(), box.top()), QPointF(box.right() + 1, box.bottom() + 1));
}

// A page is written as PDF at three resolutions and read back at 96 dots per inch. The filled
// parcels must then lie where the geometry puts them and where the other resolutions put them, so
// a rounding that depends on the resolution shows up as a shift.
TEST_F(MapFrameTest, TheMapLiesAtTheSamePlaceOnPaperWhateverThePrintResolution)
{
    hand_in({0, 1});
    auto& report = open(data_folder() / "feature_sheet.xml");
    // Symbols are asked for because the box is measured on the parcels' fill, which contours would
    // leave out.
    report.DataSourceManager()->SetMapOptions(1, 1, 1, false);
    const FramePicture expected = sheet_page(report, L"map_frame_paper");
    // Where the parcels' outer edges (x 0 to 200, y -80 to 50) fall on paper.
    const double per_metre = expected.pixels_per_point * 72 / 0.0254 / expected.scale;
    // At 3.08 pixels a metre the edges lie 308 pixels to the left and right of the frame's centre
    // and 200 above and below it. The top comes from y 50, the larger map value.
    const QRectF parcels(
        QPointF(expected.centre.x() + (0 - centre_x) * per_metre, expected.centre.y() - (50 - centre_y) * per_metre),
        QPointF(expected.centre.x() + (200 - centre_x) * per_metre,
                expected.centre.y() - (-80 - centre_y) * per_metre));
    QRectF first_box;
    for (const int resolution : {72, 300, 1200}) {
        const auto pdf = dir_ / ("sheet_" + std::to_string(resolution) + ".pdf");
        ASSERT_TRUE(write_report_pdf(report, pdf, resolution)) << resolution;
        // read back at the 96 dots per inch of the reference picture
        FramePicture page{velkor::test::pdf_page_picture(pdf, 1, 96), expected.centre, expected.pixels_per_point};
        ASSERT_FALSE(page.image.isNull()) << resolution;
        for (const auto& p : parcel_points)
            EXPECT_EQ(near(page.at(p.x, p.y), p.inside ? parcel_fill : QColor(Qt::white)), true)
                << resolution << " " << p.where;
        const QRectF box = filled_box(page);
        // the fill begins inside the outline, which lies on the edge
        EXPECT_NEAR(box.left(), parcels.left(), 1.5) << resolution;
        EXPECT_NEAR(box.top(), parcels.top(), 1.5) << resolution;
        EXPECT_NEAR(box.right(), parcels.right(), 1.5) << resolution;
        EXPECT_NEAR(box.bottom(), parcels.bottom(), 1.5) << resolution;
        // The first resolution sets the mark for the later ones. They are held to one pixel of it,
        // closer than the 1.5 allowed against the computed edges.
        if (first_box.isNull())
            first_box = box;
        EXPECT_NEAR(box.left(), first_box.left(), 1) << resolution;
        EXPECT_NEAR(box.top(), first_box.top(), 1) << resolution;
        EXPECT_NEAR(box.right(), first_box.right(), 1) << resolution;
        EXPECT_NEAR(box.bottom(), first_box.bottom(), 1) << resolution;
    }
}

// Without a map frame there is no frame scale to show, so the text must fall back to the scale of
// the map itself.
TEST_F(MapFrameTest, AScaleTextWithoutAFrameShowsTheMapsOwnScale)
{
    hand_in({0, 1});
    auto& sheet = open(data_folder() / "feature_sheet.xml");
    // Draws a sheet with a frame first, so that a scale of 1:1,228 exists which the next report
    // must not carry over.
    sheet_page(sheet, L"map_frame_before_scale_only");
    ASSERT_EQ(sheet.DataSourceManager()->ScaleText(), L"1:1,228");
    IMapPtr map = IMxDocumentPtr(app_->Document())->FocusMap();
    map->put_MapScale(25000);
    ASSERT_EQ(map->MapScale(), 25000);
    auto& scale_only = open(write_template("scale_only.xml", R"(<lx_report><lx_page>
        <lx_scaletext name="scale" left="0" top="0" width="200" height="20"/></lx_page></lx_report>)"));
    // The page has to be drawn before the scale text is read; the picture itself is not looked at.
    write_report_images(scale_only, dir_.path(), L"scale_only", "PNG", 96);
    EXPECT_EQ(scale_only.DataSourceManager()->ScaleText(), L"1:25,000");
}

TEST_F(MapFrameTest, EachNorthArrowMarkerDrawsItsOwnArrow)
{
    hand_in({0});
    std::filesystem::create_directories(VELKOR_SCREENSHOTS);
    std::vector<std::pair<std::string, QImage>> arrows;
    for (const std::string marker : {"North Arrow 49", "Line Arrow", "Compass Star"}) {
        // Numbered by the arrows gathered so far, which gives each marker its own template and
        // picture name.
        const std::string stem = "north_arrow_" + std::to_string(arrows.size());
        auto& report = open(write_template(stem + ".xml",
                                           R"(<lx_report><lx_page>
            <lx_northarrow name="arrow" left="0" top="0" width="100" height="100" marker=")" +
                                               marker + R"("/></lx_page></lx_report>)"));
        const auto pngs =
            write_report_images(report, VELKOR_SCREENSHOTS, QString::fromStdString(stem).toStdWString(), "PNG", 96);
        ASSERT_FALSE(pngs.empty()) << marker;
        const QImage page(QString::fromStdString(pngs.front().string()));
        // Pixels for a point: an arrow of 100 points takes about 133 pixels at 96 dots per inch.
        const double per_point = page.width() / report.PageWidth();
        // The arrow's own place on the page, inside its outline.
        const int inner = static_cast<int>(100 * per_point) - 4;
        // Cuts two pixels off each side, so the outline they share does not enter the comparison.
        // One common format makes the images differ by their pixels and not by how they are
        // stored.
        arrows.emplace_back(marker, page.copy(2, 2, inner, inner).convertToFormat(QImage::Format_RGB32));
    }
    // Compares each pair once, three pairs for three markers.
    for (std::size_t a = 0; a < arrows.size(); ++a)
        for (std::size_t b = a + 1; b < arrows.size(); ++b)
            EXPECT_NE(arrows[a].second, arrows[b].second)
                << arrows[a].first << " and " << arrows[b].first << " draw alike";
}

// An unknown kind must end in one box with an empty caption, and the drawing call must return so
// that the device can be closed as usual.
TEST_F(MapFrameTest, ASurroundOfAnUnknownKindShowsTheErrorBox)
{
    hand_in({0});
    auto& report = open(data_folder() / "feature_sheet.xml");
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CTModeDevice device;
    // Drawing on the device has to lie between BeginDrawing and EndDrawing, and the painter and
    // its image must live until the latter.
    device.BeginDrawing(&painter, 96);
    ui::scripted_answers answers;
    report.DataSourceManager()->DrawMapSurround(7, device, {0, 0, 100, 50});
    device.EndDrawing();
    const auto shown = answers.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, L"Unknown Error");
    EXPECT_EQ(shown[0].caption, L"");
}

// A twentieth of the size is added on each side: 200 by 130 metres grow by 10 and 6.5. Where the
// features have no width or no height, a fixed distance is used on all sides instead, 1 unit or
// 0.01 in degrees. The two points on a line thus get 1 around them, not 5 along the line.
TEST(MapFrameGeometry, TheExtentAroundTheFeatures)
{
    const struct {
        const char* what;
        std::vector<carto::MapRect> envelopes;
        bool geographic;
        carto::MapRect expected;
    } cases[] = {
        {"a point", {{30, 20, 30, 20}}, false, {29, 19, 31, 21}},
        {"a point in degrees", {{15, 45, 15, 45}}, true, {14.99, 44.99, 15.01, 45.01}},
        {"two points on a line", {{0, 0, 0, 0}, {100, 0, 100, 0}}, false, {-1, -1, 101, 1}},
        {"a box", {{0, 0, 100, 50}, {120, -80, 200, 40}}, false, {-10, -86.5, 210, 56.5}},
    };
    for (const auto& c : cases) {
        const auto extent = lx::feature_drawing_extent(c.envelopes, c.geographic);
        // The result is an optional, so the test stops here before the fields below are read from
        // an empty one.
        ASSERT_TRUE(extent) << c.what;
        EXPECT_NEAR(extent->xmin, c.expected.xmin, 1e-9) << c.what;
        EXPECT_NEAR(extent->ymin, c.expected.ymin, 1e-9) << c.what;
        EXPECT_NEAR(extent->xmax, c.expected.xmax, 1e-9) << c.what;
        EXPECT_NEAR(extent->ymax, c.expected.ymax, 1e-9) << c.what;
    }
    // Without features there is no extent, rather than one of zero size.
    EXPECT_FALSE(lx::feature_drawing_extent({}, false));
}

// Scales are rounded to whole numbers and grouped by thousands, so 999.5 becomes 1:1,000. Bar
// lengths go down to the next 1, 2 or 5 times a power of ten that fits the room: 63 gives 50 and
// 19.9 gives 10. No room gives 0.
TEST(MapFrameGeometry, ScaleTextsAndScaleBarLengths)
{
    const std::pair<double, const wchar_t*> texts[] = {
        {1228.35, L"1:1,228"}, {999.5, L"1:1,000"}, {24000, L"1:24,000"}, {1234567.4, L"1:1,234,567"}, {12, L"1:12"}};
    for (const auto& [scale, text] : texts)
        EXPECT_EQ(lx::scale_text(scale), text);
    const std::pair<double, double> lengths[] = {{63, 50}, {19.9, 10}, {2.5, 2}, {0.07, 0.05}, {0, 0}};
    for (const auto& [room, length] : lengths)
        EXPECT_DOUBLE_EQ(lx::round_length_below(room), length) << room;
}

}  // namespace

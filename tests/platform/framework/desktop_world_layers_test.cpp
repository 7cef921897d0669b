// The world's countries of the real-data corpus, in longitudes and latitudes
// and in Mollweide, added under the US counties in Albers (the map takes the
// counties' system), as a user adds them: the picture at the scales users
// looked at shows the countries as land, each where it lies.
#include <gtest/gtest.h>

#include <QImage>

#include <ogr_spatialref.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/carto/ifeature_layer.h"
#include "platform/carto/rgb_color.h"
#include "platform/carto/simple_renderer.h"
#include "platform/com/path_text.h"
#include "platform/framework/desktop_ids.h"
#include "platform/framework/map_canvas.h"
#include "tests/platform/framework/desktop_window_fixture.h"
#include "tests/support/corpus.h"

namespace framework::test {
namespace {

using velkor::test::corpus_layer;
using velkor::test::CorpusStore;

// Places well inside a country's land, in longitude and latitude: both sides
// of the meridian where the Albers projection of the United States cuts the
// world (84 degrees east), and beyond the 180th meridian; and places of open
// sea, which a ring turned inside out or across the map would cover.
struct Place {
    const char* name;
    double lon;
    double lat;
    bool land;
};
const Place places[] = {
    {"India, west of 84 E", 78.0, 22.0, true},
    {"India, east of 84 E", 86.5, 24.0, true},
    {"United States", -100.0, 40.0, true},
    {"Alaska", -150.0, 64.0, true},
    {"Canada", -100.0, 58.0, true},
    {"Australia", 134.0, -25.0, true},
    {"Russia, west of 84 E", 60.0, 60.0, true},
    {"Russia, east of 84 E", 120.0, 63.0, true},
    {"Russia beyond 180", -177.5, 67.0, true},
    {"Fiji", 177.95, -17.85, true},
    {"Antarctica at 0", 0.0, -80.0, true},
    {"Antarctica at 100 E", 100.0, -80.0, true},
    {"Antarctica at 100 W", -100.0, -80.0, true},
    {"North Pacific", -150.0, 30.0, false},
    {"South Atlantic", -20.0, -30.0, false},
    {"Indian Ocean", 75.0, -20.0, false},
    {"Southern Ocean", -120.0, -60.0, false},
    {"Arctic Ocean", 0.0, 88.0, false},
};

// The scales the pictures were looked at, the widest first: the whole map
// as --screenshot draws it, and three the window showed.
constexpr double scales[] = {136.7e6, 95.7e6, 62.7e6, 46.6e6};

std::vector<std::pair<double, double>> albers_points()
{
    OGRSpatialReference degrees, albers;
    degrees.importFromEPSG(4326);
    albers.importFromEPSG(5070);
    degrees.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    albers.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> transform(OGRCreateCoordinateTransformation(&degrees, &albers));
    std::vector<std::pair<double, double>> points;
    for (const Place& place : places) {
        double x = place.lon, y = place.lat;
        EXPECT_TRUE(transform && transform->Transform(1, &x, &y)) << place.name;
        points.emplace_back(x, y);
    }
    return points;
}

QColor fill_colour_of(ILayer* layer)
{
    ISimpleRendererPtr renderer{IGeoFeatureLayerPtr(layer)->Renderer()};
    IFillSymbolPtr fill{renderer ? renderer->Symbol() : nullptr};
    if (!fill)
        return {};
    const auto rgb = static_cast<unsigned long>(fill->Color()->RGB());
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

double share_in(const QImage& picture, const QColor& colour)
{
    long long count = 0;
    const QRgb wanted = colour.rgb();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += (picture.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF);
    return double(count) / (double(picture.width()) * picture.height());
}

// Whether the pixel, or one within two of it, shows the countries' colour:
// the fill itself or, where a small country is little more than its outline
// at a small scale, the fill blended into the outline's black (the same hue,
// darker), which neither the background nor the counties' blue has.
bool inked_near(const QImage& picture, QPoint at, const QColor& fill)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QColor pixel = picture.pixelColor(at + QPoint(dx, dy));
            if (pixel.rgb() == fill.rgb())
                return true;
            if (pixel.hsvSaturationF() > 0.3 && pixel.valueF() > 0.2 &&
                std::abs(pixel.hsvHueF() - fill.hsvHueF()) < 0.03)
                return true;
        }
    return false;
}

class DesktopWorldLayersTest : public DesktopWindowTest {};

TEST_F(DesktopWorldLayersTest, WorldCountriesUnderTheAlbersCountiesDrawAsTheirLand)
{
    VELKOR_REQUIRE_CORPUS();
    const auto albers = albers_points();
    for (const char* countries : {"countries", "countries_mollweide"}) {
        SCOPED_TRACE(countries);
        auto window = make_window();
        window->resize(1200, 800);
        const std::wstring counties_path = com::path_text(corpus_layer(CorpusStore::shapefile, "counties"));
        const std::wstring countries_path = com::path_text(corpus_layer(CorpusStore::shapefile, countries));
        ASSERT_TRUE(window->add_data({counties_path, countries_path}).empty());
        const std::wstring name(countries, countries + std::char_traits<char>::length(countries));
        const QColor fill = fill_colour_of(layer_named(window->focus_map(), name));
        ASSERT_TRUE(fill.isValid());
        press(*window, ids::full_extent);
        window->settle();
        MapNavigation& navigation = *window->canvas()->navigation();
        for (const double scale : scales) {
            SCOPED_TRACE(scale);
            navigation.set_scale(scale);
            IActiveViewPtr(window->focus_map())->Refresh();
            window->settle();
            const QImage& picture = window->canvas()->picture();
            const std::string stem = "velkormap_" + std::string(countries) + "_under_albers_counties_1_" +
                QString::number(scale / 1e6, 'f', 1).toStdString() + "M.png";
            picture.save(QString::fromStdString((screenshot_folder() / stem).string()));
            // Land is less than a third of the world, and the view shows
            // ocean round it; a country turned inside out covers the map.
            const double share = share_in(picture, fill);
            EXPECT_GT(share, 0.08);
            EXPECT_LT(share, 0.40);
            const carto::ViewTransform view = navigation.view();
            int seen = 0;
            for (std::size_t i = 0; i < albers.size(); ++i) {
                const QPoint at(int(std::lround(view.device_x(albers[i].first))),
                                int(std::lround(view.device_y(albers[i].second))));
                if (!picture.rect().adjusted(2, 2, -2, -2).contains(at))
                    continue;
                ++seen;
                if (places[i].land)
                    EXPECT_TRUE(inked_near(picture, at, fill)) << places[i].name << " at " << at.x() << "," << at.y();
                else
                    EXPECT_EQ(picture.pixelColor(at), QColor(Qt::white)) << places[i].name << " at " << at.x() << "," << at.y();
            }
            EXPECT_GE(seen, 6);
            // Every country draws whole: none is left out, nor drawn in part.
            const QString status = window->status_text(ids::status_message);
            EXPECT_TRUE(status.isEmpty()) << status.toStdString();
        }
        close_without_saving(*window);
    }
}

}  // namespace
}  // namespace framework::test

// velkormap run as a program: its command line, documents written without
// a window, pictures drawn offscreen, and no start without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "tests/host/process.h"
#include "tests/support/temp_dir.h"

namespace velkormap::test {
namespace {

namespace fs = std::filesystem;
using velkorgp::test::Output;

// A shapefile of four squares in two zones.
fs::path write_zones(const fs::path& folder)
{
    GDALAllRegister();
    const fs::path path = folder / "zones.shp";
    std::unique_ptr<GDALDataset> dataset(GetGDALDriverManager()->GetDriverByName("ESRI Shapefile")
                                             ->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRSpatialReference utm;
    utm.importFromEPSG(32633);
    OGRLayer* layer = dataset->CreateLayer("zones", &utm, wkbPolygon, nullptr);
    OGRFieldDefn zone("ZONE", OFTString);
    layer->CreateField(&zone);
    const char* squares[] = {"POLYGON((0 0,0 10,10 10,10 0,0 0))", "POLYGON((10 0,10 10,20 10,20 0,10 0))",
                             "POLYGON((0 10,0 20,10 20,10 10,0 10))", "POLYGON((10 10,10 20,20 20,20 10,10 10))"};
    for (int i = 0; i < 4; ++i) {
        OGRFeature feature(layer->GetLayerDefn());
        OGRGeometry* shape = nullptr;
        OGRGeometryFactory::createFromWkt(squares[i], nullptr, &shape);
        feature.SetGeometryDirectly(shape);
        feature.SetField("ZONE", i % 2 ? "north" : "south");
        layer->CreateFeature(&feature);
    }
    return path;
}

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class VelkormapTest : public ::testing::Test {
protected:
    Output velkormap(const std::vector<std::string>& arguments)
    {
        return velkorgp::test::run(arguments, dir_.path(), {}, VELKORMAP_PATH);
    }
    velkor::test::TempDir dir_;
};

TEST_F(VelkormapTest, RefusesCommandLinesItCannotRun)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--size", "10x10", "--screenshot", "a.png", "a.mxd"},
        {"--size", "wide", "--screenshot", "a.png", "a.mxd"},
        {"--screenshot", "a.png"},
        {"--new-document", "a.mxd"},
        {"--unique-values", "nofield", "--new-document", "a.mxd", "x.shp"},
    };
    for (const auto& arguments : cases) {
        const Output output = velkormap(arguments);
        EXPECT_EQ(output.exit_code, 2) << arguments[0] << " " << output.err;
        EXPECT_NE(output.err.find("Usage: velkormap"), std::string::npos) << output.err;
    }
}

TEST_F(VelkormapTest, WritesADocumentAndItsPicture)
{
    const fs::path zones = write_zones(dir_.path());
    const fs::path document = dir_ / "zones.mxd";
    Output made = velkormap({"--new-document", document.string(), "--unique-values", "zones:ZONE", zones.string()});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    ASSERT_TRUE(fs::exists(document));

    const fs::path screenshots = fs::path(VELKORMAP_PATH).parent_path().parent_path() / "screenshots";
    fs::create_directories(screenshots);
    const fs::path picture = screenshots / "velkormap_sample_document.png";
    fs::remove(picture);
    Output drawn = velkormap({"--screenshot", picture.string(), "--size", "900x600", document.string()});
    ASSERT_EQ(drawn.exit_code, 0) << drawn.err;
    EXPECT_GT(fs::file_size(picture), 5000u);

    // A missing layer for the renderer, and data that is not there, fail
    // without writing a document.
    const fs::path other = dir_ / "other.mxd";
    EXPECT_EQ(velkormap({"--new-document", other.string(), "--unique-values", "roads:ZONE", zones.string()}).exit_code, 1);
    EXPECT_EQ(velkormap({"--new-document", other.string(), (dir_ / "missing.shp").string()}).exit_code, 1);
    EXPECT_FALSE(fs::exists(other));
}

TEST_F(VelkormapTest, WithoutADisplayTheWindowDoesNotStart)
{
    ScopedEnvironment platform("QT_QPA_PLATFORM", nullptr);
    ScopedEnvironment x11("DISPLAY", nullptr);
    ScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr);
    const Output output = velkormap({});
    EXPECT_EQ(output.exit_code, 2);
    EXPECT_NE(output.err.find("needs a display"), std::string::npos) << output.err;
}

}  // namespace
}  // namespace velkormap::test

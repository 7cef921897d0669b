// Pictures kept in binary fields (a GeoPackage BLOB column, a file
// geodatabase binary field), written by GDAL as another program would, shown
// in a callout through "int:" addresses; bytes that hold no picture show the
// value's text, not a broken picture.
#include <gtest/gtest.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <QBuffer>
#include <QImage>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/callout/callout_desktop_fixture.h"

namespace velkor::test {
namespace {

// Encodes through a buffer in memory, which must be open for writing before save. A format that
// cannot be written is reported here and not later as a missing picture.
std::vector<std::uint8_t> encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return {bytes.begin(), bytes.end()};
}

// Width and height differ so that a swap would show in the size check, and the single colour gives
// a known value at the centre.
QImage red_square()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(220, 20, 20));
    return image;
}

// One feature to write: its position, its name and the raw bytes for the binary field, which need
// not be a picture.
struct PhotoRow {
    double x, y;
    const char* name;
    std::vector<std::uint8_t> photo;
};

// A point layer "photos" with NAME and the binary PHOTO, written by GDAL.
void write_photos(const std::filesystem::path& path, const char* driver_name, const std::vector<PhotoRow>& rows)
{
    // Drivers can be looked up by name only after registration.
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driver_name);
    ASSERT_TRUE(driver) << driver_name;
    // Zero size and zero bands make a vector dataset. It is closed when the function returns, so
    // the file is complete before the map opens it; the layer belongs to the dataset and needs no
    // release.
    std::unique_ptr<GDALDataset> dataset(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(dataset);
    OGRLayer* layer = dataset->CreateLayer("photos", nullptr, wkbPoint, nullptr);
    ASSERT_TRUE(layer);
    OGRFieldDefn name("NAME", OFTString);
    OGRFieldDefn photo("PHOTO", OFTBinary);
    ASSERT_EQ(layer->CreateField(&name), OGRERR_NONE);
    ASSERT_EQ(layer->CreateField(&photo), OGRERR_NONE);
    for (const PhotoRow& row : rows) {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("NAME", row.name);
        // The binary form of SetField takes a field index, a length and a pointer, hence the
        // lookup of PHOTO by name first.
        feature.SetField(feature.GetFieldIndex("PHOTO"), static_cast<int>(row.photo.size()), row.photo.data());
        // SetGeometry copies the point, so a local one is enough.
        OGRPoint point(row.x, row.y);
        feature.SetGeometry(&point);
        ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
}

// Runs the same test for each pair of GDAL driver and file name, so both formats must behave
// alike.
class CalloutPictureTest : public CalloutToolTest,
                           public testing::WithParamInterface<std::pair<const char*, const char*>> {
protected:
    // The photos layer added as the user adds data, shown with a pattern
    // that puts the picture under the name.
    void add_photos()
    {
        const auto [driver, file] = GetParam();
        const std::filesystem::path path = dir_.path() / file;
        // Two features hold the same picture in different formats and the middle one holds ten
        // bytes of text. Their positions are the ones the test clicks.
        write_photos(path, driver,
                     {{11, 8, "Red roof", encoded(red_square(), "PNG")},
                      {12, 3, "Scribble", {'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}},
                      {13, 7, "Bmp roof", encoded(red_square(), "BMP")}});
        // The layer is addressed as a name below the dataset's path, and the new layer is then
        // expected first in the map.
        const auto notes = window_->add_data({(path / "photos").wstring()});
        ASSERT_TRUE(notes.empty()) << testing::PrintToString(notes);
        photos_ = map()->Layer(0);
        ASSERT_EQ(photos_->Name(), L"photos");
        // Starts from the layer's present settings and changes only the mode and the pattern.
        LayerCalloutSettings settings = service().settings_for_layer(photos_);
        settings.patternMode = pattern_expression;
        // The image address joins "int:" with a field placeholder. In the callout the picture is
        // then kept under "int:PHOTO", the field's name.
        settings.expressionPattern = L"<b>%%FIELD(NAME)%%</b><br><img src=\"int:%%FIELD(PHOTO)%%\">";
        service().set_settings(photos_, settings);
        // The view must contain the points, up to 13, 8, and be drawn before they can be clicked.
        window_->canvas()->navigation()->zoom_to({-2, -2, 14, 10});
        draw();
    }

    ILayerPtr photos_;
};

TEST_P(CalloutPictureTest, BinaryFieldsShowTheirPictureOrTheirText)
{
    add_photos();
    choose_tool();
    for (const auto& [x, y, name] : {std::tuple{11.0, 8.0, L"Red roof"}, std::tuple{13.0, 7.0, L"Bmp roof"}}) {
        click(device_of(x, y));
        com::ptr<CCalloutElement> shown = preview();
        ASSERT_TRUE(shown) << testing::PrintToString(name);
        EXPECT_NE(shown->body().plain_text().find(name), std::wstring::npos);
        EXPECT_TRUE(shown->body().refused_addresses().empty());
        // The picture the body shows is the field's, carried as JPEG.
        const auto& resources = shown->body().resources();
        // The key names the field and not the feature, so it is the same for both pictures.
        const auto picture = resources.find(L"int:PHOTO");
        ASSERT_NE(picture, resources.end());
        const QImage image = QImage::fromData(picture->second.data(), int(picture->second.size()), "JPG");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(40, 30));
        const QColor middle = image.pixelColor(20, 15);
        // JPEG is lossy, so the colour may differ a little: red has to lie between 208 and 232.
        EXPECT_NEAR(middle.red(), 220, 12);
        EXPECT_NEAR(middle.green(), 20, 12);
        // One screenshot per source is enough. The driver's name is part of the file name, so the
        // two runs do not overwrite each other.
        if (x == 11.0) {
            const auto folder = std::filesystem::path(VELKOR_SCREENSHOT_DIR);
            std::filesystem::create_directories(folder);
            window_->canvas()->redraw();
            draw();
            EXPECT_TRUE(window_->canvas()->picture().save(QString::fromStdString(
                (folder / (std::string("callout_int_picture_") + GetParam().first + ".png")).string())));
        }
        // The callout is closed so that the next click meets the map and not the open body.
        click(link_point(*shown, L"#close"));
    }
    // Bytes that are no picture: the value's text where the picture would be.
    click(device_of(12, 3));
    com::ptr<CCalloutElement> shown = preview();
    ASSERT_TRUE(shown);
    const std::wstring text = shown->body().plain_text();
    EXPECT_NE(text.find(L"Scribble"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"<Blob>"), std::wstring::npos) << text;
    // Bytes that do not decode leave no resource behind, and they do not count as a refused
    // address either: the text simply takes the picture's place.
    EXPECT_EQ(shown->body().resources().count(L"int:PHOTO"), 0u);
    EXPECT_TRUE(shown->body().refused_addresses().empty());

    // A placed callout keeps its picture through a save and an open.
    click(link_point(*shown, L"#close"));
    click(device_of(11, 8));
    ASSERT_TRUE(preview());
    // The convert link turns the preview into a callout placed on the map, which is what the
    // document saves.
    click(link_point(*preview(), L"#convert"));
    const std::filesystem::path file = dir_.path() / "pictures.mxd";
    window_->application().SaveAsDocument(file.wstring(), false);
    ASSERT_TRUE(window_->application().OpenDocument(file.wstring()));
    auto placed = placed_callouts();
    ASSERT_EQ(placed.size(), 1u);
    // The resource must have come back with the saved element, since the callout is read here
    // without another click on the feature.
    EXPECT_EQ(placed[0]->body().resources().count(L"int:PHOTO"), 1u);
}

// The driver's name becomes the test's suffix, which works because googletest accepts letters and
// digits there.
INSTANTIATE_TEST_SUITE_P(Sources, CalloutPictureTest,
                         testing::Values(std::pair{"GPKG", "photos.gpkg"}, std::pair{"OpenFileGDB", "photos.gdb"}),
                         [](const auto& info) { return std::string(info.param.first); });

}  // namespace
}  // namespace velkor::test

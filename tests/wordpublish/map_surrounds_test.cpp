// The map frame and its surrounds (north arrow, scale bar, scale text,
// legend), drawn on every page of the report, reach the published document
// as pictures at their places on their pages.
#include <gtest/gtest.h>

#include <QImage>

#include <set>

#include "platform/com/text_encoding.h"
#include "report/lx_script_host.h"
#include "tests/report/report_fixture.h"
#include "tests/wordpublish/docx_reading.h"
#include "tests/wordpublish/publisher_fixture.h"
#include "wordpublish/rendered_report_reader.h"

namespace {

using namespace quillfen_test;

class MapSurroundsTest : public report_test::ReportFixture, public publisher_environment {
protected:
    ~MapSurroundsTest() override { CLxScriptHost::Close(); }
};

// Pixels that are not white: the picture shows something.
int drawn_pixels(const QImage& picture)
{
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            drawn += picture.pixelColor(x, y).lightness() < 200;
    return drawn;
}

TEST_F(MapSurroundsTest, EveryMapItemOfEveryPageIsAPictureInTheDocument)
{
    helper("xdg-open", 0);
    hand_in({0});  // three parcels: one sheet each
    auto& report = open(report_test::data_folder() / "feature_sheet.xml");
    auto rendered = report.Layout().WriteRenderedReport(report);
    ASSERT_TRUE(rendered);

    // What the pages draw: per page, the frames of the map items.
    std::vector<std::vector<placed_shape>> expected(1);
    std::set<std::wstring> kinds;
    for (const auto& element : rendered->document_element().children()) {
        if (element.tag() == L"breakpage") {
            expected.emplace_back();
            continue;
        }
        if (!quillfen::is_drawn_as_picture_file(element.tag()))
            continue;
        kinds.insert(element.tag());
        EXPECT_FALSE(element.attribute_or_empty(L"href").empty()) << com::utf8_from_wide(element.tag());
        const auto number = [&](const wchar_t* name) { return std::stod(element.attribute_or_empty(name)); };
        expected.back().push_back(
            {"Picture", number(L"left"), number(L"top"), number(L"width"), number(L"height"), ""});
    }
    expected.pop_back();  // after the last breakpage
    EXPECT_EQ(kinds,
              (std::set<std::wstring>{L"lx_map", L"lx_northarrow", L"lx_scalebar", L"lx_scaletext", L"lx_legend"}));
    ASSERT_EQ(expected.size(), 3u);

    ILxExportPtr publisher = make_publisher();
    ASSERT_TRUE(publisher);
    ASSERT_EQ(publisher->Publish(xml::make_dom_document(std::move(rendered)), VARIANT_FALSE), S_OK);
    const auto opened = helper_arguments("xdg-open");
    ASSERT_EQ(opened.size(), 1u);
    auto members = docx_members(opened[0]);
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(members["word/document.xml"].c_str()), tinyxml2::XML_SUCCESS);
    const auto pages = placed_shapes(document.RootElement()->FirstChildElement("w:body"));
    ASSERT_EQ(pages.size(), expected.size());
    std::size_t pictures = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        std::vector<placed_shape> shown;
        for (const auto& shape : pages[p])
            if (shape.kind == "Picture")
                shown.push_back(shape);
        ASSERT_EQ(shown.size(), expected[p].size()) << "page " << p;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_NEAR(shown[i].left, expected[p][i].left, 1e-3) << p << "/" << i;
            EXPECT_NEAR(shown[i].top, expected[p][i].top, 1e-3) << p << "/" << i;
            EXPECT_NEAR(shown[i].width, expected[p][i].width, 1e-3) << p << "/" << i;
            EXPECT_NEAR(shown[i].height, expected[p][i].height, 1e-3) << p << "/" << i;
        }
        pictures += shown.size();
    }
    // Each picture is in the package and shows its item; the engine's
    // picture files are gone.
    for (std::size_t i = 1; i <= pictures; ++i) {
        const std::string member = "word/media/image" + std::to_string(i) + ".png";
        QImage picture;
        ASSERT_TRUE(picture.loadFromData(QByteArray::fromStdString(members[member]), "PNG")) << member;
        EXPECT_GT(drawn_pixels(picture), 20) << member;
    }
    EXPECT_TRUE(names_in(temp_).empty());
    EXPECT_EQ(names_in(documents_), std::vector<std::string>{std::filesystem::path(opened[0]).filename().string()});
}

}  // namespace

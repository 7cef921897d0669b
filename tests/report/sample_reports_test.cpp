// The sample templates laid out for the fixture's features and rendered to
// PDF and to PNG pages; the texts are read back from the rendered document.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <cmath>
#include <fstream>

#include "platform/carto/ifeature_layer.h"
#include "platform/carto/isymbol.h"
#include "platform/carto/ifeature_renderer.h"
#include "report/lx_script_host.h"
#include "report/report_output.h"
#include "tests/report/report_fixture.h"
#include "tests/support/pdf_pages.h"

namespace {

using namespace report_test;

// Lays out the sample templates and two small ones written here, and checks the texts, page
// counts, map pictures and PDF text that come out. A test first hands features to the report
// manager, then opens a template and renders it. The shared render step writes the PDF and the
// page images and returns the pages of the rendered document, whose texts are compared by item
// name. Two tests also read the PDF back as text, since the rendered document does not show what
// the PDF holds. The script host outlives a single report, so it is closed after each test.
class SampleReportsTest : public ReportFixture {
protected:
    // A derived destructor runs before its base's, so the host is closed while the fixture's own
    // members still exist.
    ~SampleReportsTest() override { CLxScriptHost::Close(); }

    // Renders every page to PDF and PNG (kept for review in the build tree)
    // and returns the rendered document's pages.
    std::vector<RenderedPage> render(CLxReportSection& report, const std::wstring& stem)
    {
        const std::filesystem::path pdf = dir_ / (stem + L".pdf");
        EXPECT_TRUE(write_report_pdf(report, pdf));
        std::ifstream in(pdf, std::ios::binary);
        // Filled with null characters beforehand, so a missing or short file fails the comparison
        // below.
        std::string head(5, '\0');
        in.read(head.data(), 5);
        EXPECT_EQ(head, "%PDF-");
        std::filesystem::create_directories(VELKOR_SCREENSHOTS);
        const auto pngs = write_report_images(report, VELKOR_SCREENSHOTS, stem, "PNG", 96);
        EXPECT_EQ(pngs.size(), static_cast<std::size_t>(report.PageCount()));
        for (const auto& png : pngs) {
            QImage page(QString::fromStdString(png.string()));
            // A page of 595 by 841 points at 96 dots per inch: 595 * 96 / 72 = 793.3 and 841 * 96
            // / 72 = 1121.3, both cut to whole pixels.
            EXPECT_EQ(page.width(), 793);
            EXPECT_EQ(page.height(), 1121);
        }
        // The report is rendered once more, this time as a document with named items. Text checks
        // on the returned pages therefore prove nothing about the text inside the PDF.
        auto document = report.Layout().WriteRenderedReport(report);
        return rendered_pages(*document);
    }
};

TEST_F(SampleReportsTest, FeatureList)
{
    // The numbers pick the fixture's layers: 0 holds three parcels, 1 two wells and 2 one road,
    // which makes the six features of the subtitle.
    hand_in({0, 1, 2});
    auto& report = open(data_folder() / "feature_list.xml");
    const auto pages = render(report, L"feature_list");
    ASSERT_EQ(pages.size(), 1u);
    const auto& page = pages[0];
    EXPECT_EQ(texts_named(page, L"title"), std::vector<std::wstring>{L"Feature List"});
    EXPECT_EQ(texts_named(page, L"subtitle"), std::vector<std::wstring>{L"Features: 6, layers: 3"});
    EXPECT_EQ(texts_named(page, L"fname"),
              (std::vector<std::wstring>{L"Parcel North", L"Parcel East", L"Parcel South", L"Well A", L"Well B",
                                         L"Main Road"}));
    EXPECT_EQ(texts_named(page, L"layer"),
              (std::vector<std::wstring>{L"parcels", L"parcels", L"parcels", L"wells", L"wells", L"roads"}));
    EXPECT_EQ(texts_named(page, L"type"),
              (std::vector<std::wstring>{L"Polygon", L"Polygon", L"Polygon", L"Point", L"Point", L"Polyline"}));
    EXPECT_EQ(texts_named(page, L"area"),
              (std::vector<std::wstring>{L"5,000.00", L"3,200.00", L"3,600.00", L"N/A", L"N/A", L"N/A"}));
    EXPECT_EQ(texts_named(page, L"pageno"), std::vector<std::wstring>{L"Page 1 of 1"});
    // The total adds the polygons alone, 5,000 + 3,200 + 3,600; the "N/A" rows of wells and roads
    // must neither add to it nor spoil it.
    EXPECT_EQ(texts_named(page, L"t_area"), std::vector<std::wstring>{L"11,800.00"});
}

TEST_F(SampleReportsTest, FeatureListOverManyPages)
{
    // every feature handed in twelve times: 72 rows of 16 points
    ASSERT_EQ(tsl_ReportManager_ClearFeatureList(), S_OK);
    for (int round = 0; round < 12; ++round)
        for (std::size_t layer = 0; layer < layers_.size(); ++layer) {
            // Opened anew in each round, because a cursor that has run out gives no more features.
            // The null filter lets every feature through.
            auto cursor = layers_[layer]->FeatureClass()->Search(nullptr, false);
            while (IFeaturePtr feature = cursor->NextFeature())
                tsl_ReportManager_AddFeature(feature, (L"Row " + std::to_wstring(round)).c_str(), layers_[layer]);
        }
    auto& report = open(data_folder() / "feature_list.xml");
    const auto pages = render(report, L"feature_list_long");
    ASSERT_EQ(pages.size(), 2u);
    // Summed over the pages, so a row lost or drawn twice at the page break changes the count.
    std::size_t rows = 0;
    for (std::size_t n = 0; n < pages.size(); ++n) {
        rows += texts_named(pages[n], L"fname").size();
        EXPECT_EQ(texts_named(pages[n], L"pageno"),
                  std::vector<std::wstring>{L"Page " + std::to_wstring(n + 1) + L" of 2"});
        // The column heading must come back on each page, while the title checked below belongs to
        // the first page alone.
        EXPECT_EQ(texts_named(pages[n], L"h_name").size(), 1u);
    }
    EXPECT_EQ(rows, 72u);
    EXPECT_EQ(texts_named(pages[0], L"title").size(), 1u);
    EXPECT_TRUE(texts_named(pages[1], L"title").empty());
    // Twelve rounds of 11,800.00 make 141,600.00, so the total on the last page has to carry the
    // rows of the first page too.
    EXPECT_EQ(texts_named(pages[1], L"t_area"), std::vector<std::wstring>{L"141,600.00"});
}

TEST_F(SampleReportsTest, FeatureSheetWithMapAndScriptedField)
{
    hand_in({0, 1});
    auto& report = open(data_folder() / "feature_sheet.xml");
    const auto pages = render(report, L"feature_sheet");
    // Three parcels and two wells with one sheet each; the order of the sheets follows the order
    // in which the features were handed in.
    ASSERT_EQ(pages.size(), 5u);
    const std::vector<std::pair<std::wstring, std::wstring>> sheets = {{L"Parcel North", L"Polygon"},
                                                                       {L"Parcel East", L"Polygon"},
                                                                       {L"Parcel South", L"Polygon"},
                                                                       {L"Well A", L"Point"},
                                                                       {L"Well B", L"Point"}};
    for (std::size_t n = 0; n < pages.size(); ++n) {
        const auto& page = pages[n];
        EXPECT_EQ(texts_named(page, L"fname"), std::vector<std::wstring>{sheets[n].first});
        // Polygons have dimension 2 and points 0. The number is part of the sentence in the
        // shapetext item, which also names the spatial reference.
        const std::wstring dimension = sheets[n].second == L"Polygon" ? L"2" : L"0";
        EXPECT_EQ(
            texts_named(page, L"shapetext"),
            std::vector<std::wstring>{sheets[n].second + L" of dimension " + dimension + L" in WGS 84 / UTM zone 33N"});
        EXPECT_EQ(texts_named(page, L"pageno"),
                  std::vector<std::wstring>{L"Sheet " + std::to_wstring(n + 1) + L" of 5"});
        // the shape field is never listed; polygons keep their measure fields
        std::vector<std::wstring> fields = {L"OBJECTID", L"NAME", L"OWNER", L"VALUE"};
        if (sheets[n].second == L"Polygon")
            fields.insert(fields.end(), {L"Shape_Length", L"Shape_Area"});
        EXPECT_EQ(texts_named(page, L"fieldname"), fields);
        // Row 1 is NAME in the list above, so its value must repeat the name of the sheet's
        // feature.
        EXPECT_EQ(texts_named(page, L"fieldvalue")[1], sheets[n].first);
    }
    EXPECT_EQ(texts_named(pages[0], L"area"), std::vector<std::wstring>{L"5,000.00"});
    EXPECT_EQ(texts_named(pages[0], L"length"), std::vector<std::wstring>{L"300.00"});
    EXPECT_EQ(texts_named(pages[3], L"area"), std::vector<std::wstring>{L"N/A"});

    // The map frame's picture of the rendered report shows the parcels in
    // their layer's colour where they lie and paper between them. The listed
    // features span 220 by 143 m with their margins, about (100, -15); the
    // frame is 515 by 330 points, so its height decides the scale.
    ISimpleRendererPtr renderer(IGeoFeatureLayerPtr(layers_[0])->Renderer());
    ASSERT_TRUE(renderer);
    // Red sits in the lowest byte and blue in the third, hence the shifts on the next line.
    const long rgb = IFillSymbolPtr(renderer->Symbol())->Color()->RGB();
    const QColor parcel_colour(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    // Ground metres per metre of paper. The frame is 330 / 72 * 0.0254 = 0.1164 m high, which
    // gives 143 / 0.1164, about 1228. The width would give 220 / 0.1817, about 1211; the larger
    // value wins because both directions have to fit.
    const double scale = 143 / (330.0 / 72 * 0.0254);
    // The picture has 600 pixels for 515 points, or about 3302 pixels per metre of paper. Divided
    // by the scale of 1228 this leaves about 2.69 pixels per metre on the ground.
    const double pixels_per_metre = 600.0 / 515 * 72 / 0.0254 / scale;
    // Three probes lie inside the parcels and two in the gaps between them, so a map that is
    // shifted, wrongly scaled or filled all over misses at least one colour.
    const struct {
        double x, y;
        bool parcel;
    } points[] = {{50, 25, true}, {160, 20, true}, {30, -50, true}, {110, 25, false}, {100, -50, false}};
    auto document = report.Layout().WriteRenderedReport(report);
    std::vector<std::filesystem::path> pictures;
    // Each map item of the rendered document names its picture file in href; one is expected for
    // each of the five sheets.
    for (const auto& element : document->document_element().children())
        if (element.tag() == L"lx_map")
            pictures.emplace_back(element.attribute_or_empty(L"href"));
    ASSERT_EQ(pictures.size(), 5u);
    for (const auto& path : pictures) {
        QImage picture(QString::fromStdString(path.string()));
        ASSERT_FALSE(picture.isNull()) << path;
        EXPECT_EQ(picture.width(), 600);
        EXPECT_EQ(picture.height(), 384);  // 600 / 515 * 330
        for (const auto& p : points) {
            // The picture's centre, pixel (300, 192), is the map point (100, -15). Pixel rows
            // count downwards, so y is subtracted: the probe (50, 25) falls on pixel (166, 84).
            const QColor colour =
                picture.pixelColor(static_cast<int>(std::lround(300 + (p.x - 100) * pixels_per_metre)),
                                   static_cast<int>(std::lround(192 - (p.y + 15) * pixels_per_metre)));
            const QColor expected = p.parcel ? parcel_colour : QColor(Qt::white);
            // The three channel differences are added up and may reach 29, which leaves room for
            // slight shifts of colour but not for mistaking paper for a parcel.
            EXPECT_LT(std::abs(colour.red() - expected.red()) + std::abs(colour.green() - expected.green()) +
                          std::abs(colour.blue() - expected.blue()),
                      30)
                << path << " at " << p.x << "," << p.y;
        }
        // The rendered document refers to its pictures as files on disk, so each is deleted once
        // it has been checked.
        std::filesystem::remove(path);
    }
}

TEST_F(SampleReportsTest, SummaryByLayer)
{
    hand_in({0, 1, 2});
    auto& report = open(data_folder() / "summary_by_layer.xml");
    const auto pages = render(report, L"summary_by_layer");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(texts_named(pages[0], L"fname"),
              (std::vector<std::wstring>{L"Parcel North", L"Parcel East", L"Parcel South", L"Well A", L"Well B",
                                         L"Main Road"}));
    // One group is expected to count all six features, although they come from three layers.
    EXPECT_EQ(texts_named(pages[0], L"g_count"), std::vector<std::wstring>{L"6"});
    EXPECT_EQ(texts_named(pages[0], L"pageno"), std::vector<std::wstring>{L"Page 1 of 1"});
}

TEST_F(SampleReportsTest, PdfTextIsReadBackWordForWord)
{
    // "fi", "ff" and "fl" are ligatures in the template's font
    hand_in({0});
    auto& report = open(write_template("words.xml", R"(<lx_report pagewidth="595" pageheight="841">
      <lx_rpheader left="0" top="0" width="595" height="60">
        <lx_label name="words" left="40" top="0" width="515" height="30" text="Garfield office fluffy">
          <lxp_font font="DejaVu Sans" height="-18"/>
        </lx_label>
      </lx_rpheader>
      <lx_page><lx_detail type="features"><lx_field name="row" field="FEATURENAME" left="0" top="0" width="100" height="20"/></lx_detail></lx_page>
    </lx_report>)"));
    const std::filesystem::path pdf = dir_ / "words.pdf";
    ASSERT_TRUE(write_report_pdf(report, pdf));
    QProcess reader;
    // The dash makes pdftotext write to its standard output, where the test reads the text without
    // a second file.
    reader.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf.string()), QStringLiteral("-")});
    // This is false both when the program can't be started and when it takes longer than a minute,
    // so either case ends the test with the message.
    ASSERT_TRUE(reader.waitForFinished(60000)) << "pdftotext (poppler-utils) could not run";
    ASSERT_EQ(reader.exitCode(), 0);
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Garfield office fluffy"))) << text.toStdString();
    // The first text comes from a label of the template and this one from a field, so both ways of
    // drawing text are read back.
    EXPECT_TRUE(text.contains(QStringLiteral("Parcel North"))) << text.toStdString();
}

using velkor::test::pdf_text;

TEST_F(SampleReportsTest, EmptyAndNullValuesShowBlankInEveryOutput)
{
    // One feature with an empty text, a null text and a null date, reported
    // under an empty name.
    auto field = [](const std::wstring& name, esriFieldType type) {
        IFieldEditPtr f = gdb::new_field();
        f->put_Name(name);
        f->put_Type(type);
        // Only the text fields get a length; the object id, geometry and date fields are made
        // without one.
        if (type == esriFieldTypeString)
            f->put_Length(20);
        return f;
    };
    IFieldsEditPtr fields = gdb::new_fields();
    fields->AddField(field(L"OBJECTID", esriFieldTypeOID));
    // A geometry field needs its definition before the class is created: the shape type, and the
    // same reference as the point stored later.
    IGeometryDefEditPtr definition = gdb::new_geometry_def();
    definition->put_GeometryType(esriGeometryPoint);
    definition->put_SpatialReference(reference_);
    auto shape = field(L"SHAPE", esriFieldTypeGeometry);
    shape->put_GeometryDef(definition);
    fields->AddField(shape);
    for (const wchar_t* name : {L"EMPTYTEXT", L"NULLTEXT"})
        fields->AddField(field(name, esriFieldTypeString));
    fields->AddField(field(L"NULLDATE", esriFieldTypeDate));
    IFeatureClassPtr visits =
        workspace_->CreateFeatureClass(L"visits", fields, gdb::CLSID_Feature, GUID_NULL, esriFTSimple, L"SHAPE", L"");
    IFeaturePtr visit = visits->CreateFeature();
    // EMPTYTEXT gets a real but empty text, while NULLTEXT and NULLDATE are never set. Blank and
    // null are different values in the row and must look alike in the report.
    visit->put_Value(visits->FindField(L"EMPTYTEXT"), VARIANT(L""));
    IGeometryPtr point = velkor::test::from_wkt("POINT(30 20)");
    point->put_SpatialReference(reference_);
    visit->putref_Shape(point);
    visit->Store();
    ASSERT_EQ(tsl_ReportManager_ClearFeatureList(), S_OK);
    ASSERT_EQ(tsl_ReportManager_AddFeature(visit, L"", carto::make_feature_layer(visits)), S_OK);

    // The value is shown twice, plainly and through a numeric format with two decimals, because
    // formatting is a second place where a null could turn into a number.
    auto& report = open(write_template("blanks.xml", R"(<lx_report pagewidth="595" pageheight="841">
      <lx_page><lx_detail name="features" type="features">
        <lx_field name="featurename" field="FEATURENAME" left="0" top="0" width="200" height="20"/>
        <lx_detail name="fields" type="fields" fromcurpos="true" left="0" top="20" width="595" height="20">
          <lx_field name="fieldname" field="FIELD_NAME" left="0" top="0" width="150" height="15"/>
          <lx_field name="fieldvalue" field="FIELD_VALUE" left="150" top="0" width="200" height="15"/>
          <lx_field name="formatted" field="FIELD_VALUE" left="350" top="0" width="200" height="15">
            <lxp_numformat decimal="2"/>
          </lx_field>
        </lx_detail>
      </lx_detail></lx_page>
    </lx_report>)"));
    const auto pages = render(report, L"blank_values");
    ASSERT_EQ(pages.size(), 1u);
    // The feature was handed in under an empty name, which must stay empty and not be replaced by
    // the name of the item.
    EXPECT_EQ(texts_named(pages[0], L"featurename"), std::vector<std::wstring>{L""});
    const auto names = texts_named(pages[0], L"fieldname");
    const auto values = texts_named(pages[0], L"fieldvalue");
    const auto formatted = texts_named(pages[0], L"formatted");
    ASSERT_EQ(names.size(), values.size());
    ASSERT_EQ(names.size(), formatted.size());
    int blanks = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The object id is the one listed field that has a value, so it is left out of the blank
        // check.
        if (names[i] == L"OBJECTID")
            continue;
        ++blanks;
        EXPECT_EQ(values[i], L"") << std::string(names[i].begin(), names[i].end());
        EXPECT_EQ(formatted[i], L"") << std::string(names[i].begin(), names[i].end());
    }
    // EMPTYTEXT, NULLTEXT and NULLDATE. The count keeps the loop from passing when the fields are
    // missing from the page; SHAPE isn't listed.
    EXPECT_EQ(blanks, 3);

    // The page as drawn (the viewer draws the same way) shows no item's name
    // and no "0" in place of a value.
    const std::filesystem::path pdf = dir_ / "blanks.pdf";
    ASSERT_TRUE(write_report_pdf(report, pdf));
    const std::string text = pdf_text(pdf);
    // A field name has to be found first. On a page read back as empty text, the searches below
    // would find nothing and pass without meaning.
    ASSERT_NE(text.find("NULLDATE"), std::string::npos) << "pdftotext (poppler-utils) could not read the page";
    // The search covers the whole page, so nothing else printed on it, the object id included, may
    // contain the digit 0.
    for (const char* shown_instead : {"featurename", "fieldvalue", "formatted", "0"})
        EXPECT_EQ(text.find(shown_instead), std::string::npos) << shown_instead << " in:\n" << text;
}

}  // namespace

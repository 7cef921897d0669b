/*
 * Checks which symbol the renderers give to features, and that their settings survive being saved
 * and loaded. Markers carry small numbers as colours, so the colour found for a city tells which
 * symbol was chosen. The fixture opens the cities class in a temporary directory and draws each
 * city through a given renderer, while through_stream passes a renderer through a memory stream
 * and returns the loaded copy. Optional abilities such as rotation or exclusion are found by
 * querying for their interface.
 */
#include <gtest/gtest.h>

#include "platform/carto/bivariate_renderer.h"
#include "platform/carto/chart_renderer.h"
#include "platform/carto/class_breaks_renderer.h"
#include "platform/carto/dot_density_renderer.h"
#include "platform/carto/fixed_symbol_renderer.h"
#include "platform/carto/proportional_symbol_renderer.h"
#include "platform/carto/rgb_color.h"
#include "platform/carto/scale_dependent_renderer.h"
#include "platform/carto/simple_fill_symbol.h"
#include "platform/carto/simple_marker_symbol.h"
#include "platform/carto/simple_renderer.h"
#include "platform/carto/unique_value_renderer.h"
#include "platform/com/memory_stream.h"
#include "platform/com/ole_stream.h"
#include "tests/platform/carto/carto_fixture.h"
#include "tests/support/temp_dir.h"

namespace carto::test {
namespace {

// The colour serves as a tag to recognise the symbol by; the size matters only to the proportional
// renderer.
ISymbolPtr marker(long rgb, double size = 8)
{
    auto symbol = com::make<SimpleMarkerSymbol>();
    auto color = com::make<RgbColor>();
    color->put_RGB(rgb);
    symbol->put_Color(color);
    symbol->put_Size(size);
    return ISymbolPtr(symbol.get());
}

// Returns a new object built from the saved bytes, so anything a renderer fails to write is
// missing from the result.
IFeatureRendererPtr through_stream(IFeatureRenderer* renderer)
{
    auto stream = com::make<com::MemoryStream>();
    // The class id is written ahead of the object's own data, which lets the load create the right
    // class without being told.
    OleSaveToStream(IPersistStreamPtr(renderer), stream);
    // Saving leaves the position at the end; without going back the load would find nothing to
    // read.
    stream->Seek(0, STREAM_SEEK_SET);
    return IFeatureRendererPtr(OleLoadFromStream(stream));
}

class RendererTest : public ::testing::Test {
protected:
    RendererTest() : cities_(make_data(dir_.path())->OpenFeatureClass(L"cities")) {}

    // The colour each city gets, by name ("-" for no symbol).
    std::map<std::wstring, std::wstring> colors(IFeatureRenderer* renderer)
    {
        std::map<std::wstring, std::wstring> result;
        auto cursor = cities_->Search(nullptr, false);
        const long name = cursor->FindField(L"NAME");
        while (auto feature = cursor->NextFeature()) {
            // Without a symbol the query gives a null pointer, which becomes the "-" below.
            IMarkerSymbolPtr symbol(renderer->SymbolByFeature(feature));
            result[feature->Value(name).bstrVal()] = symbol ? std::to_wstring(symbol->Color()->RGB()) : L"-";
        }
        return result;
    }

    // Must stay declared before cities_, which is opened from this path and has to be released
    // before the directory object goes.
    velkor::test::TempDir dir_;
    IFeatureClassPtr cities_;
};

TEST_F(RendererTest, UniqueValuesPickTheSymbolOfTheFeaturesValue)
{
    auto renderer = com::make<UniqueValueRenderer>();
    renderer->put_Field(0, L"NAME");
    renderer->AddValue(L"A", L"", marker(1));
    renderer->AddValue(L"C", L"", marker(3));
    // A value can be added once only; the map below shows that A keeps its first symbol.
    EXPECT_THROW(renderer->AddValue(L"A", L"", marker(9)), _com_error);
    EXPECT_EQ(
        colors(renderer),
        (std::map<std::wstring, std::wstring>{{L"A", L"1"}, {L"B", L"-"}, {L"C", L"3"}, {L"D", L"-"}, {L"E", L"-"}}));
    // Cities without a value of their own now get this symbol; B stands for them, and is looked up
    // in the loaded copy.
    renderer->put_DefaultSymbol(marker(7));
    renderer->put_UseDefaultSymbol(true);
    EXPECT_EQ(colors(through_stream(renderer))[L"B"], L"7");

    // Two fields make one key with the delimiter.
    renderer->put_FieldCount(2);
    renderer->put_Field(1, L"POP");
    // The key joins the name and the population with a comma and a blank, so it matches city B
    // only while its POP is 1500.
    renderer->AddValue(L"B, 1500", L"", marker(2));
    EXPECT_EQ(colors(renderer)[L"B"], L"2");

    ILegendInfoPtr legend(renderer);
    ASSERT_EQ(legend->LegendGroupCount(), 1);
    auto group = legend->LegendGroup(0);
    // The three values A, C and "B, 1500" make three classes, and the default symbol the fourth.
    ASSERT_EQ(group->ClassCount(), 4);
    EXPECT_EQ(group->Class(0)->Label(), L"A");
    // Legend classes write through to the renderer: the symbol set here is the one Symbol returns
    // for A below. City A itself is drawn with the default, as its key now includes a population
    // and no longer equals A.
    group->Class(0)->put_Symbol(marker(11));
    EXPECT_EQ(colors(renderer)[L"A"], L"7") << "A's key now has two fields";
    EXPECT_EQ(IMarkerSymbolPtr(renderer->Symbol(L"A"))->Color()->RGB(), 11);
}

TEST_F(RendererTest, ClassBreaksClassifyTheNormalisedValue)
{
    auto renderer = com::make<ClassBreaksRenderer>();
    renderer->put_Field(L"POP");
    renderer->put_MinimumBreak(1000);
    renderer->put_BreakCount(2);
    // Classes run from the minimum or the previous break up to their own break. City B with 1500
    // lies between 1000 and 2500 and gets the first symbol. A and E lie outside the whole range
    // and get none.
    renderer->put_Break(0, 2500);
    renderer->put_Symbol(0, marker(1));
    renderer->put_Break(1, 4000);
    renderer->put_Symbol(1, marker(2));
    EXPECT_EQ(
        colors(renderer),
        (std::map<std::wstring, std::wstring>{{L"A", L"-"}, {L"B", L"1"}, {L"C", L"1"}, {L"D", L"2"}, {L"E", L"-"}}));
    auto filter = gdb::new_query_filter();
    filter->put_SubFields(L"NAME");
    // Set only after the colours are checked, so the classes above use the plain field value.
    renderer->put_NormField(L"OBJECTID");
    renderer->PrepareFilter(cities_, filter);
    // The fields the renderer needs are added behind those already asked for, which stay in place.
    EXPECT_EQ(filter->SubFields(), L"NAME,POP,OBJECTID");
    // Two breaks have the indexes 0 and 1, so 2 is out of range.
    EXPECT_THROW(renderer->Break(2), _com_error);
}

TEST_F(RendererTest, FieldReferencesAreReachedThroughTheirInterfaces)
{
    // Every renderer class with the interfaces its field references sit behind.
    auto simple = com::make<SimpleRenderer>();
    auto unique = com::make<UniqueValueRenderer>();
    auto breaks = com::make<ClassBreaksRenderer>();
    auto proportional = com::make<ProportionalSymbolRenderer>();
    auto chart = com::make<ChartRenderer>();
    auto dots = com::make<DotDensityRenderer>();
    // The flags say which interfaces each class must offer; a missing one counts as much as a
    // present one, since callers decide by the query what a renderer can do.
    const struct {
        IFeatureRendererPtr renderer;
        bool rotation, transparency, exclusion, fields;
    } cases[] = {
        {simple, true, true, false, false},
        {unique, true, true, false, false},
        {breaks, true, false, true, false},
        {proportional, true, false, true, false},
        {chart, false, false, true, true},
        {dots, false, false, true, true},
        {com::make<FixedSymbolRenderer>(), false, false, false, false},
    };
    for (const auto& c : cases) {
        // Querying for an interface the object lacks gives a null pointer and does not throw, so
        // the result can be compared directly.
        EXPECT_EQ(IRotationRendererPtr(c.renderer) != nullptr, c.rotation);
        EXPECT_EQ(ITransparencyRendererPtr(c.renderer) != nullptr, c.transparency);
        EXPECT_EQ(IDataExclusionPtr(c.renderer) != nullptr, c.exclusion);
        EXPECT_EQ(IRendererFieldsPtr(c.renderer) != nullptr, c.fields);
        if (IRotationRendererPtr rotation{c.renderer})
            rotation->put_RotationField(L"ANGLE");
        if (IDataExclusionPtr exclusion{c.renderer})
            exclusion->put_ExclusionClause(L"POP < 0");
        if (IRendererFieldsPtr fields{c.renderer}) {
            fields->AddField(L"POP", L"People");
            fields->AddField(L"AREA", L"");
            // Replaces the field name AREA in place, so the count stays at two.
            fields->put_Field(1, L"SIZE");
        }
        auto loaded = through_stream(c.renderer);
        // Compares the whole state, which also covers the exclusion clause that is not read back
        // by itself below.
        EXPECT_TRUE(IClonePtr(loaded)->IsEqual(IClonePtr(c.renderer)));
        if (IRotationRendererPtr rotation{loaded}) {
            EXPECT_EQ(rotation->RotationField(), L"ANGLE");
        }
        if (IRendererFieldsPtr fields{loaded}) {
            ASSERT_EQ(fields->FieldCount(), 2);
            EXPECT_EQ(fields->Field(1), L"SIZE");
            EXPECT_EQ(fields->FieldAlias(0), L"People");
        }
    }
    // The table holds pointers to the same objects, so this chart already carries the fields added
    // in the loop.
    IChartSizeRendererPtr(chart)->put_SizeField(L"POP");
    IChartLabelRendererPtr(chart)->put_LabelField(L"NAME");
    EXPECT_EQ(IChartSizeRendererPtr(through_stream(chart))->SizeField(), L"POP");
}

TEST_F(RendererTest, CompositeRenderersHoldTheirPartsAndLegends)
{
    auto main = com::make<UniqueValueRenderer>();
    main->put_Field(0, L"NAME");
    main->AddValue(L"A", L"", marker(1));
    auto variation = com::make<SimpleRenderer>();
    variation->put_Symbol(marker(2));
    auto bivariate = com::make<BivariateRenderer>();
    bivariate->putref_MainRenderer(main);
    bivariate->putref_VariationRenderer(variation);
    // One legend group comes from each of the two parts.
    EXPECT_EQ(ILegendInfoPtr(bivariate)->LegendGroupCount(), 2);
    // The colour 1 is that of the main renderer, not the 2 of the variation.
    EXPECT_EQ(colors(through_stream(bivariate))[L"A"], L"1");

    auto scales = com::make<ScaleDependentRenderer>();
    scales->AddRenderer(main);
    scales->AddRenderer(variation);
    scales->put_Break(0, 50000);
    auto loaded = IScaleDependentRendererPtr(through_stream(scales));
    ASSERT_EQ(loaded->RendererCount(), 2);
    EXPECT_EQ(loaded->Break(0), 50000);
    EXPECT_TRUE(IUniqueValueRendererPtr(loaded->Renderer(0)));
    // Takes the renderer object, not an index. It has to be the loaded one, because main belongs
    // to the renderer that was saved.
    loaded->RemoveRenderer(loaded->Renderer(0));
    EXPECT_EQ(loaded->RendererCount(), 1);

    auto proportional = com::make<ProportionalSymbolRenderer>();
    proportional->put_Field(L"POP");
    proportional->put_MinSymbol(marker(5, 4));
    proportional->put_MinDataValue(500);
    auto cursor = cities_->Search(where(L"NAME = 'E'"), false);
    auto feature = cursor->NextFeature();
    // Three times the smallest size of 4, so the symbol is scaled by the city's value and not just
    // handed out as set.
    EXPECT_DOUBLE_EQ(IMarkerSymbolPtr(proportional->SymbolByFeature(feature))->Size(), 12);
}

// Each query succeeds only for the symbol kind that fits the geometry; a wrong kind gives null and
// fails the check.
TEST_F(RendererTest, DefaultRendererFollowsTheShapeType)
{
    EXPECT_TRUE(IMarkerSymbolPtr(ISimpleRendererPtr(make_default_renderer(esriGeometryPoint))->Symbol()));
    EXPECT_TRUE(ILineSymbolPtr(ISimpleRendererPtr(make_default_renderer(esriGeometryPolyline))->Symbol()));
    EXPECT_TRUE(IFillSymbolPtr(ISimpleRendererPtr(make_default_renderer(esriGeometryPolygon))->Symbol()));
}

}  // namespace
}  // namespace carto::test

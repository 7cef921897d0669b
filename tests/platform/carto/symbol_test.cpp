#include <gtest/gtest.h>

#include "platform/carto/arrow_marker_symbol.h"
#include "platform/carto/rgb_color.h"
#include "platform/carto/simple_fill_symbol.h"
#include "platform/carto/simple_line_symbol.h"
#include "platform/carto/simple_marker_symbol.h"
#include "platform/carto/text_symbol.h"
#include "platform/com/memory_stream.h"
#include "platform/com/ole_stream.h"

namespace {

TEST(RgbColor, KeepsRedInTheLowByteAndRefusesOutOfRangeComponents)
{
    auto color = carto::make_rgb_color(255, 0, 0);
    EXPECT_EQ(color->RGB(), 255);
    EXPECT_EQ(color->Transparency(), 255);
    color->put_RGB(0x00336699);
    EXPECT_EQ(color->Red(), 0x99);
    EXPECT_EQ(color->Green(), 0x66);
    EXPECT_EQ(color->Blue(), 0x33);
    for (const long bad : {-1L, 256L}) {
        try {
            color->put_Green(bad);
            ADD_FAILURE() << bad;
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), E_INVALIDARG);
        }
    }
    EXPECT_EQ(color->RGB(), 0x00336699);
}

TEST(Symbols, HandOutAndTakeCopiesOfColoursAndOutlines)
{
    auto fill = com::make<carto::SimpleFillSymbol>();
    auto red = carto::make_rgb_color(255, 0, 0);
    fill->put_Color(red);
    red->put_RGB(0x00FF00);
    EXPECT_EQ(fill->Color()->RGB(), 255);
    fill->Color()->put_RGB(0x0000FF);
    EXPECT_EQ(fill->Color()->RGB(), 255);

    auto outline = com::make<carto::SimpleLineSymbol>();
    outline->put_Width(2);
    fill->put_Outline(outline);
    outline->put_Width(5);
    EXPECT_EQ(fill->Outline()->Width(), 2);
    fill->put_Outline(nullptr);
    EXPECT_EQ(fill->Outline(), nullptr);
}

TEST(Symbols, CloneIsEqualAndSurvivesAnObjectStream)
{
    auto marker = com::make<carto::SimpleMarkerSymbol>();
    marker->put_Style(esriSMSDiamond);
    marker->put_Size(6);
    marker->put_Color(carto::make_rgb_color(255, 0, 0));
    marker->put_ROP2(esriROPNotXOrPen);
    auto line = com::make<carto::SimpleLineSymbol>();
    line->put_Style(esriSLSDashDot);
    auto fill = com::make<carto::SimpleFillSymbol>();
    fill->put_Style(esriSFSHollow);
    fill->put_Outline(line);
    auto text = com::make<carto::TextSymbol>();
    text->put_FontName(L"Serif");
    text->put_Bold(true);
    auto arrow = com::make<carto::ArrowMarkerSymbol>();
    arrow->put_Length(12);

    const IClonePtr symbols[] = {marker, line, fill, text, arrow};
    for (const auto& symbol : symbols) {
        auto copy = symbol->Clone();
        EXPECT_FALSE(copy.same_object(symbol));
        EXPECT_TRUE(copy->IsEqual(symbol));

        auto stream = com::make<com::MemoryStream>();
        OleSaveToStream(IPersistStreamPtr(symbol), stream);
        stream->Seek(0, STREAM_SEEK_SET);
        IClonePtr loaded(OleLoadFromStream(stream));
        ASSERT_TRUE(loaded);
        EXPECT_TRUE(loaded->IsEqual(symbol));
    }
    auto other = IClonePtr(marker)->Clone();
    ISimpleMarkerSymbolPtr(other)->put_Size(7);
    EXPECT_FALSE(other->IsEqual(marker));
    EXPECT_FALSE(IClonePtr(line)->IsEqual(fill));
}

TEST(Symbols, RefuseValuesOutsideTheirRange)
{
    auto marker = com::make<carto::SimpleMarkerSymbol>();
    auto line = com::make<carto::SimpleLineSymbol>();
    const std::function<void()> calls[] = {
        [&] { marker->put_Size(-1); },
        [&] { marker->put_Style(static_cast<esriSimpleMarkerStyle>(9)); },
        [&] { marker->put_ROP2(static_cast<esriRasterOpCode>(0)); },
        [&] { line->put_Width(std::numeric_limits<double>::quiet_NaN()); },
        [&] { line->put_Style(static_cast<esriSimpleLineStyle>(7)); },
    };
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE();
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), E_INVALIDARG);
        }
    }
    EXPECT_EQ(marker->Size(), 8);
    EXPECT_EQ(line->Width(), 1);
}

}  // namespace

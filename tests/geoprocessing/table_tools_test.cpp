// Export Table to Text and Transfer/Convert Features.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "geoprocessing/gp_output_text_file.h"
#include "tests/geoprocessing/cancel_after.h"
#include "tests/geoprocessing/ogr_layers.h"
#include "tests/geoprocessing/read_only_folder.h"
#include "tests/geoprocessing/tool_fixture.h"

namespace gp::test {
namespace {

const std::vector<FieldSpec> attributes{{"name", OFTString}, {"num", OFTInteger}};
// Each row is a shape followed by its values in the order of the fields above. The comma in the
// second name makes the text export quote it.
const std::vector<std::vector<std::string>> squares{{"POLYGON ((0 0,0 10,10 10,10 0,0 0))", "square", "1"},
                                                    {"POLYGON ((20 0,20 2,22 2,22 0,20 0))", "small, dry", "2"},
                                                    {"POLYGON ((0 20,0 24,8 24,8 20,0 20))", "strip", "3"}};

class TableTools : public ToolFixture {
protected:
    void SetUp() override
    {
        // The same rows go into three formats, so one expected result can be checked against each.
        // Their feature ids differ, though: the transfer test expects them to start at 1 in the
        // geodatabase and at 0 in the shapefile.
        write_layer(dir_.path(), {"in.gpkg/parcels", wkbPolygon, attributes, squares});
        write_layer(dir_.path(), {"parcels.shp", wkbPolygon, attributes, squares});
        write_layer(dir_.path(), {"in.gdb/parcels", wkbPolygon, attributes, squares});
    }

    std::wstring at(const char* relative) { return path(std::wstring(relative, relative + strlen(relative))); }

    // The text of a UTF-16LE file with its byte-order mark; "?" without one.
    std::wstring text_of(const char* file)
    {
        // Binary mode keeps the bytes as they are, so line ends can be compared as written.
        std::ifstream stream(dir_ / file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
        if (bytes.size() < 2 || bytes[0] != '\xFF' || bytes[1] != '\xFE')
            return L"?";
        std::wstring text;
        // Reading starts after the mark and takes the low byte first: 41 00 becomes 'A'. The casts
        // keep bytes from 80 up from being sign-extended into the high half, and an odd byte at
        // the end is left out.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                         (static_cast<unsigned char>(bytes[i + 1]) << 8));
        return text;
    }

    // Fields are given as one text separated by semicolons. Overwriting is off unless asked for,
    // so a second export to the same name is refused by default.
    RunResult export_text(const char* input, const wchar_t* fields, const char* output, bool overwrite = false,
                          ITrackCancel* cancel = nullptr)
    {
        return run_tool(L"Table2Text", {{L"in_table", at(input)}, {L"exp_field", fields}, {L"out_file", at(output)}},
                        overwrite, cancel);
    }
};

TEST_F(TableTools, ExportsTheChosenFieldsInTheirOrder)
{
    // The columns follow the request, num before name, though the layers store name first. Only
    // the value with a comma is quoted, and the last row ends with CR LF too.
    const std::wstring expected = L"num,name\r\n1,square\r\n2,\"small, dry\"\r\n3,strip\r\n";
    for (const char* input : {"in.gpkg/parcels", "parcels.shp", "in.gdb/parcels"}) {
        SCOPED_TRACE(input);
        // Overwriting is on because all three inputs write to the same file.
        const RunResult run = export_text(input, L"num;name", "parcels.csv", true);
        // A failed run has to stop the test here, or the file left by the previous input would
        // match the expected text.
        ASSERT_TRUE(run.succeeded) << run;
        EXPECT_EQ(text_of("parcels.csv"), expected);
    }
}

TEST_F(TableTools, TheOutputFileNameIsKeptAsGiven)
{
    // Names are UTF-8 on disk, whatever the process locale.
    gputils::GpOutputTextFile file(dir_.path().wstring() + L"/r\u00E9sum\u00E9 \u5730.csv");
    ASSERT_TRUE(file.stream().is_open());
    file.stream() << "text";
    ASSERT_NO_THROW(file.keep());
    // The u8 literal spells the name in UTF-8 bytes itself, so the check doesn't lean on the
    // conversion from wide characters that it tests: U+00E9 is C3 A9 and U+5730 is E5 9C B0.
    EXPECT_TRUE(std::filesystem::exists(dir_ / u8"r\u00E9sum\u00E9 \u5730.csv"));
}

TEST_F(TableTools, AnExistingTextFileIsReplacedOnlyWhenAllowedAndOnlyByACompleteOne)
{
    ASSERT_TRUE(export_text("parcels.shp", L"name", "names.txt").succeeded);
    const std::wstring first = text_of("names.txt");

    const RunResult refused = export_text("parcels.shp", L"num", "names.txt");
    EXPECT_FALSE(refused.succeeded);
    EXPECT_TRUE(refused.has_error(L"already exists")) << refused;

    // This run exports another field than the first, so the comparison below would show even a
    // partly replaced file.
    const RunResult cancelled = export_text("parcels.shp", L"num", "names.txt", true, com::make<CancelAfter>(2));
    EXPECT_FALSE(cancelled.succeeded);
    EXPECT_TRUE(cancelled.has_error(L"Execution was cancelled by user")) << cancelled;
    EXPECT_EQ(text_of("names.txt"), first);

    ASSERT_TRUE(export_text("parcels.shp", L"num", "names.txt", true).succeeded);
    EXPECT_EQ(text_of("names.txt"), L"num\r\n1\r\n2\r\n3\r\n");
    // After a refused, a cancelled and two completed runs, no file whose name starts with a dot
    // may be left beside the output.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

TEST_F(TableTools, ExportProblems)
{
    // One unknown field among valid ones refuses the whole export, and no file is created for the
    // valid part.
    const RunResult unknown = export_text("parcels.shp", L"name;ghost", "ghost.csv");
    EXPECT_FALSE(unknown.succeeded);
    EXPECT_TRUE(unknown.has_error(L"Fields to Export: Field 'ghost' does not exist")) << unknown;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "ghost.csv"));

    // A missing output folder is an error; the tool must not create it.
    const RunResult nowhere = export_text("parcels.shp", L"name", "nowhere/names.csv");
    EXPECT_FALSE(nowhere.succeeded);
    EXPECT_TRUE(nowhere.has_error(L"Cannot create output file")) << nowhere;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "nowhere"));

    // The folder is set up before the switch of user below, since handing files over takes root's
    // rights. It also outlives that switch, so its mode is restored as root.
    ReadOnlyFolder locked(dir_.path() / "locked");
    RunResult refused;
    {
        UnprivilegedFileAccess as_user;
        // If the switch had not taken effect, root would write into the folder despite its mode,
        // and the refusal below would prove nothing.
        ASSERT_TRUE(as_user.active());
        refused = export_text("parcels.shp", L"name", "locked/names.csv");
    }
    EXPECT_FALSE(refused.succeeded);
    EXPECT_TRUE(refused.has_error(L"Cannot create output file")) << refused;
    // The folder must be quite empty, which rules out a leftover temporary file as well as the
    // output.
    EXPECT_TRUE(std::filesystem::is_empty(locked.path()));
}

TEST_F(TableTools, TransferAppendsConvertedShapesWithTheirIds)
{
    // This destination already holds a feature, which tells appending from replacing; the other
    // one starts empty.
    write_layer(dir_.path(), {"edges.shp", wkbLineString, {{"SRC", OFTInteger}}, {{"LINESTRING (5 5,6 6)", "0"}}});
    write_layer(dir_.path(), {"out.gpkg/clouds", wkbMultiPoint, {{"SRC", OFTInteger}}, {}});
    struct Case {
        const char* input;
        const char* destination;
        std::vector<std::string> added;
        std::vector<std::string> ids;
    };
    // A ring turned into a line keeps its closing vertex, so a square has five, while as a
    // multipoint it has four because the repeated point is dropped. The ids are those of the
    // source features, not of the appended ones: the first line added to the shapefile gets 1 from
    // the geodatabase.
    const Case cases[] = {
        {"in.gdb/parcels",
         "edges.shp",
         {"LINESTRING (0 0,0 10,10 10,10 0,0 0)", "LINESTRING (20 0,20 2,22 2,22 0,20 0)",
          "LINESTRING (0 20,0 24,8 24,8 20,0 20)"},
         {"1", "2", "3"}},
        {"parcels.shp",
         "out.gpkg/clouds",
         {"MULTIPOINT ((0 0),(0 10),(10 10),(10 0))", "MULTIPOINT ((20 0),(20 2),(22 2),(22 0))",
          "MULTIPOINT ((0 20),(0 24),(8 24),(8 20))"},
         {"0", "1", "2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destination);
        const std::size_t before = read_layer(dir_.path(), c.destination).features.size();
        const RunResult run = run_tool(
            L"TransferConvertFeatures",
            {{L"in_features", at(c.input)}, {L"destination_feature_class", at(c.destination)}, {L"id_field", L"SRC"}});
        ASSERT_TRUE(run.succeeded) << run;
        const LayerContents out = read_layer(dir_.path(), c.destination);
        // This has to stop the test on a mismatch, as the loop below indexes from before up to
        // this size.
        ASSERT_EQ(out.features.size(), before + c.added.size());
        for (std::size_t i = 0; i < c.added.size(); ++i) {
            EXPECT_TRUE(same_shape(out.features[before + i].wkt, c.added[i])) << out.features[before + i].wkt;
            EXPECT_EQ(out.features[before + i].values.at("SRC"), c.ids[i]);
        }
    }
}

TEST_F(TableTools, TransferRefusesAMoreComplexDestinationOrTheInputItself)
{
    write_layer(dir_.path(), {"wells.shp", wkbPoint, {}, {{"POINT (1 1)"}}});
    struct Case {
        const char* input;
        const char* destination;
        const wchar_t* error;
    };
    // A point can't be made into a polygon, so the first pair fails on geometry type; the second
    // fails because the tool would append to the layer it reads.
    const Case cases[] = {
        {"wells.shp", "parcels.shp",
         L"Destination Feature Class: Output has more complex geometry type than 'Input Features'"},
        {"parcels.shp", "parcels.shp", L"Destination Feature Class: output is same as input 'Input Features'"},
    };
    for (const auto& c : cases) {
        const RunResult run =
            run_tool(L"TransferConvertFeatures",
                     {{L"in_features", at(c.input)}, {L"destination_feature_class", at(c.destination)}});
        EXPECT_FALSE(run.succeeded);
        EXPECT_TRUE(run.has_error(c.error)) << run;
    }
    // Both refusals name this layer as the destination, so its three features show that neither
    // run appended anything.
    EXPECT_EQ(read_layer(dir_.path(), "parcels.shp").features.size(), 3u);
}

}  // namespace
}  // namespace gp::test

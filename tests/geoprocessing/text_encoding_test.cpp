// Texts of a .dbf that are not UTF-8 reach every output whole: decoded by
// the table's declared encoding, and by a stated fallback, with a warning,
// where the bytes do not fit it or the declared code page is unknown.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/geoprocessing/ogr_layers.h"
#include "tests/geoprocessing/tool_fixture.h"

namespace gp::test {
namespace {

std::string bytes_of(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

void replace_all(std::string& text, const std::string& from, const std::string& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The text of a UTF-16LE file after its byte-order mark.
std::wstring utf16_text(const std::filesystem::path& file)
{
    const std::string bytes = bytes_of(file);
    std::wstring text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return text;
}

struct Case {
    const char* folder;
    char language_byte;
    const char* code_page;  // nullptr: no .cpg
    bool warned;
};

// "€ 5 – “q”" in code page 1252, and that text.
const char* const windows_1252_bytes = "\x80 5 \x96 \x93q\x94";
const wchar_t* const windows_1252_text = L"\u20AC 5 \u2013 \u201Cq\u201D";

class NonUtf8Texts : public ToolFixture {
protected:
    // places.shp, two areas whose NAME holds "caf\xE9" and a text with bytes
    // that code page 1252 and ISO-8859-1 read apart, under the given language
    // byte and .cpg; and the GeoPackage the points go into.
    void write_places(const std::filesystem::path& folder, char language_byte, const char* code_page)
    {
        write_layer(folder, {"places.shp",
                             wkbPolygon,
                             {{"NAME", OFTString}},
                             {{"POLYGON ((0 0,0 1,1 1,1 0,0 0))", "cafX"}, {"POLYGON ((2 2,2 3,3 3,3 2,2 2))", "E_5_d_q_q"}}});
        write_layer(folder, {"out.gpkg/seed", wkbPoint, {}, {{"POINT (0 0)"}}});
        const auto dbf = folder / "places.dbf";
        std::string bytes = bytes_of(dbf);
        ASSERT_GT(bytes.size(), 32u);
        bytes[29] = language_byte;
        replace_all(bytes, "cafX", "caf\xE9");
        replace_all(bytes, "E_5_d_q_q", windows_1252_bytes);
        write_bytes(dbf, bytes);
        std::filesystem::remove(folder / "places.cpg");
        if (code_page)
            write_bytes(folder / "places.cpg", code_page);
    }
};

TEST_F(NonUtf8Texts, TextsThatAreNotUtf8AreReadWholeAndAStrayByteIsReported)
{
    // Undeclared bytes and the Windows ANSI language byte are code page 1252:
    // text in the wild never means C1 control characters.
    const Case cases[] = {
        {"no_code_page", '\0', nullptr, false},
        {"ansi_language_byte", '\x57', nullptr, false},
        {"utf8_code_page_over_1252_bytes", '\0', "UTF-8", true},
    };
    const std::wstring expected = std::wstring(L"NAME\r\ncaf\u00E9\r\n") + windows_1252_text + L"\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::filesystem::path folder = dir_.path() / c.folder;
        std::filesystem::create_directories(folder);
        write_places(folder, c.language_byte, c.code_page);
        const auto at = [&folder](const char* relative) { return (folder / relative).wstring(); };

        const RunResult text = run_tool(
            L"Table2Text",
            {{L"in_table", at("places.shp")}, {L"exp_field", L"NAME"}, {L"out_file", at("names.csv")}});
        ASSERT_TRUE(text.succeeded) << text;
        EXPECT_EQ(utf16_text(folder / "names.csv"), expected);
        EXPECT_EQ(text.has_warning(L"2 text value(s) of the input held bytes that are not valid UTF-8"), c.warned)
            << text;

        const RunResult points = run_tool(
            L"Features2Centroids",
            {{L"in_features", at("places.shp")}, {L"out_feature_class", at("out.gpkg/points")}});
        ASSERT_TRUE(points.succeeded) << points;
        EXPECT_EQ(points.has_warning(L"2 text value(s) of the input held bytes that are not valid UTF-8"), c.warned)
            << points;
        const LayerContents out = read_layer(folder, "out.gpkg/points");
        ASSERT_EQ(out.features.size(), 2u);
        EXPECT_EQ(out.features[0].values.at("NAME"), "caf\xC3\xA9");
        EXPECT_EQ(out.features[1].values.at("NAME"), "\xE2\x82\xAC 5 \xE2\x80\x93 \xE2\x80\x9Cq\xE2\x80\x9D");
    }
}

TEST_F(NonUtf8Texts, ACodePageFileNamingAnUnknownCodePageIsNamedInAWarning)
{
    const std::filesystem::path folder = dir_.path() / "unknown";
    std::filesystem::create_directories(folder);
    write_places(folder, '\0', "FOO-1234");
    const RunResult text = run_tool(L"Table2Text", {{L"in_table", (folder / "places.shp").wstring()},
                                                    {L"exp_field", L"NAME"},
                                                    {L"out_file", (folder / "names.csv").wstring()}});
    ASSERT_TRUE(text.succeeded) << text;
    EXPECT_TRUE(text.has_warning(L"'places.cpg' names 'FOO-1234', a code page that is not known; its texts were read "
                                 L"as code page 1252."))
        << text;
    EXPECT_EQ(utf16_text(folder / "names.csv"),
              std::wstring(L"NAME\r\ncaf\u00E9\r\n") + windows_1252_text + L"\r\n");
}

}  // namespace
}  // namespace gp::test

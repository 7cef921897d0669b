// The bound on what one stored shape may cost: a shape with more vertices
// (parts included) than the setting MostShapeVertices allows is refused by
// its feature and layer in whichever input it is read, and a setting that
// cannot be used as stored is named with the bound used instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

#include "core/product.h"
#include "operations/shape_bound_setting.h"
#include "platform/win/registry_api.h"
#include "tests/geoprocessing/ogr_layers.h"
#include "tests/geoprocessing/tool_fixture.h"

namespace gp::test {
namespace {

constexpr int utm33 = 32633;

std::vector<BYTE> dword_bytes(DWORD value)
{
    return {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
}

// The bound on one shape, as stored bytes of any type, for as long as it
// lives; then it is unset again.
class ShapeVerticesSetting {
public:
    explicit ShapeVerticesSetting(DWORD most) : ShapeVerticesSetting(REG_DWORD, dword_bytes(most)) {}
    ShapeVerticesSetting(DWORD type, const std::vector<BYTE>& data)
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, velkor::general_key().c_str(), 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, velkor::most_shape_vertices_setting, 0, type, data.data(),
                                 static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    ~ShapeVerticesSetting()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, velkor::general_key().c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
            return;
        RegDeleteValueW(key, velkor::most_shape_vertices_setting);
        RegCloseKey(key);
    }
    ShapeVerticesSetting(const ShapeVerticesSetting&) = delete;
    ShapeVerticesSetting& operator=(const ShapeVerticesSetting&) = delete;
};

// A straight line of `count` vertices, one unit apart.
std::string long_line(int count)
{
    std::ostringstream text;
    text << "LINESTRING (";
    for (int i = 0; i < count; ++i)
        text << (i ? "," : "") << i << " 0";
    text << ")";
    return text.str();
}

// `count` lines of two vertices each.
std::string many_parts(int count)
{
    std::ostringstream text;
    text << "MULTILINESTRING (";
    for (int i = 0; i < count; ++i)
        text << (i ? "," : "") << "(" << i << " 1," << i << " 2)";
    text << ")";
    return text.str();
}

// `count` unit squares in a row, five vertices each.
std::string many_squares(int count)
{
    std::ostringstream text;
    text << "MULTIPOLYGON (";
    for (int i = 0; i < count; ++i)
        text << (i ? "," : "") << "((" << 2 * i << " 0," << 2 * i << " 1," << 2 * i + 1 << " 1," << 2 * i + 1
             << " 0," << 2 * i << " 0))";
    text << ")";
    return text.str();
}

class ShapeVertexBound : public ToolFixture {
protected:
    void SetUp() override
    {
        write_layer(dir_.path(), {"in.gpkg/line", wkbLineString, {}, {{long_line(1500)}}, utm33});
        write_layer(dir_.path(), {"in.gpkg/parts", wkbMultiLineString, {}, {{many_parts(600)}}, utm33});
        write_layer(dir_.path(), {"in.gpkg/squares", wkbMultiPolygon, {}, {{many_squares(300)}}, utm33});
        write_layer(dir_.path(),
                    {"in.gpkg/area", wkbPolygon, {}, {{"POLYGON ((-50 -50,-50 3,20 3,20 -50,-50 -50))"}}, utm33});
        create_container(dir_.path(), "out.gpkg");
    }

    std::wstring at(const char* relative) { return path(std::wstring(relative, relative + strlen(relative))); }
    std::wstring output(const std::string& name) { return path(L"out.gpkg/" + std::wstring(name.begin(), name.end())); }
};

// Lowered below a shape's vertices, the setting refuses the shape by name
// in every input of the tools that read it, and the run leaves no output;
// at its default the same runs succeed.
TEST_F(ShapeVertexBound, AShapeWithMoreVerticesThanTheSettingIsRefusedByName)
{
    struct Case {
        const wchar_t* tool;
        std::vector<ParameterText> inputs;
        const wchar_t* refusal;
    };
    const std::wstring allows = L" vertices, more than the 1000 that the setting MostShapeVertices (under General) "
                                L"allows for one shape.";
    const Case cases[] = {
        {L"Multipart2Singlepart", {{L"in_features", at("in.gpkg/line")}}, L"Feature 1 of 'line' has 1500"},
        {L"Multipart2Singlepart", {{L"in_features", at("in.gpkg/parts")}}, L"Feature 1 of 'parts' has 1200"},
        {L"EraseFeatures",
         {{L"in_features", at("in.gpkg/line")}, {L"erase_features", at("in.gpkg/area")}},
         L"Feature 1 of 'line' has 1500"},
        {L"EraseFeatures",
         {{L"in_features", at("in.gpkg/area")}, {L"erase_features", at("in.gpkg/squares")}},
         L"Feature 1 of 'squares' has 1500"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.tool, c.tool + wcslen(c.tool)) + " " + std::to_string(i));
        const auto run_into = [&](const std::string& name) {
            std::vector<ParameterText> values = c.inputs;
            values.push_back({L"out_feature_class", output(name)});
            return run_tool(c.tool, values);
        };
        const RunResult whole = run_into("whole" + std::to_string(i));
        EXPECT_TRUE(whole.succeeded) << whole;
        const ShapeVerticesSetting setting(1000);
        const RunResult refused = run_into("refused" + std::to_string(i));
        EXPECT_FALSE(refused.succeeded) << refused;
        EXPECT_TRUE(refused.has_error(c.refusal + allows)) << refused;
        EXPECT_FALSE(layer_exists(dir_.path(), "out.gpkg/refused" + std::to_string(i)));
    }
}

// A setting that cannot be used as stored is named with the bound used
// instead, and a setting that lifts the bound is named too, once a run.
TEST_F(ShapeVertexBound, ASettingThatIsNotABoundIsNamedWithTheBoundUsed)
{
    const auto utf16 = [](const std::wstring& value) {
        std::vector<BYTE> bytes;
        for (wchar_t c : value + L'\0') {
            bytes.push_back(BYTE(c));
            bytes.push_back(BYTE(c >> 8));
        }
        return bytes;
    };
    const std::wstring unusable = L"The setting MostShapeVertices (under General) holds ";
    const std::wstring used = L", which is not a DWORD count of vertices; 20000000 is used instead.";
    struct Case {
        DWORD type;
        std::vector<BYTE> data;
        std::wstring warning;
    };
    const Case cases[] = {
        {REG_SZ, utf16(L"-1"), unusable + L"\"-1\"" + used},
        {REG_SZ, utf16(L"1000abc"), unusable + L"\"1000abc\"" + used},
        {REG_BINARY, {0x01}, unusable + L"hex:01" + used},
        {REG_QWORD, {0xe8, 0x03, 0, 0, 0, 0, 0, 0}, unusable + L"hex(11):e8,03,00,00,00,00,00,00" + used},
        {REG_DWORD, {0xe8, 0x03}, unusable + L"hex(4):e8,03" + used},
        {REG_DWORD, dword_bytes(0xFFFFFFFF),
         L"The setting MostShapeVertices (under General) is 4294967295, so the vertices of one shape are not "
         L"bounded"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        const ShapeVerticesSetting setting(c.type, c.data);
        const RunResult run = run_tool(L"EraseFeatures", {{L"in_features", at("in.gpkg/line")},
                                                          {L"erase_features", at("in.gpkg/area")},
                                                          {L"out_feature_class", output("erased" + std::to_string(i))}});
        EXPECT_TRUE(run.succeeded) << run;
        EXPECT_EQ(std::count_if(run.warnings.begin(), run.warnings.end(),
                                [&](const std::wstring& w) { return w.find(c.warning) != std::wstring::npos; }),
                  1)
            << run;
    }
    // A bound stored as it should be is used without a word.
    const ShapeVerticesSetting setting(1000);
    const RunResult refused =
        run_tool(L"Multipart2Singlepart", {{L"in_features", at("in.gpkg/line")}, {L"out_feature_class", output("refused")}});
    EXPECT_TRUE(refused.has_error(L"more than the 1000 that the setting MostShapeVertices")) << refused;
    EXPECT_TRUE(refused.warnings.empty()) << refused;
}

}  // namespace
}  // namespace gp::test

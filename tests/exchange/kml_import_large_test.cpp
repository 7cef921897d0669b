// A file of many placemarks is written placemark by placemark: every row,
// field and folder arrives as from a small file, and a damaged placemark in
// the middle is left out and named by its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/exchange/kml_file.h"
#include "tests/exchange/kml_import_fixture.h"

namespace {

using velkor::test::kml_document;
using velkor::test::KMLImportTest;
using velkor::test::write_text_file;

TEST_F(KMLImportTest, ManyPlacemarksInNestedFoldersWithADamagedOneMidFile)
{
    constexpr int folders = 4;
    constexpr int per_folder = 1500;
    constexpr int damaged = 2 * per_folder + 700;
    // One placemark a line, after the two lines kml_document begins with and
    // the Document's line; each folder takes two lines more.
    std::string content = "<Document><name>many</name>\n";
    int line = 4;
    std::vector<std::string> names;
    std::vector<std::string> descriptions;
    int damaged_line = 0;
    for (int f = 0; f < folders; ++f) {
        content += "<Folder><name>f" + std::to_string(f) + "</name><Folder>\n";
        ++line;
        for (int i = 0; i < per_folder; ++i) {
            const int n = f * per_folder + i;
            const std::string name = "p" + std::to_string(n);
            const std::string description = "d&amp;" + std::to_string(n);
            std::string coordinates = std::to_string(n % 360 - 180) + "," + std::to_string(n % 170 - 85);
            if (n == damaged) {
                coordinates = "12abc,5";
                damaged_line = line;
            } else {
                names.push_back(name);
                descriptions.push_back("d&" + std::to_string(n));
            }
            content += "<Placemark><name>" + name + "</name><description>" + description +
                "</description><Point><coordinates>" + coordinates + "</coordinates></Point></Placemark>\n";
            ++line;
        }
        content += "</Folder><Placemark><name>l" + std::to_string(f) +
            "</name><LineString><coordinates>0,0 1,1</coordinates></LineString></Placemark></Folder>\n";
        ++line;
    }
    content += "</Document>";
    run(write_text_file(in_ / "many.kml", kml_document(content)));

    EXPECT_EQ(field_values("points", "Name"), names);
    EXPECT_EQ(field_values("points", "Descr"), descriptions);
    EXPECT_EQ(field_values("lines", "Name"), (std::vector<std::string>{"l0", "l1", "l2", "l3"}));
    EXPECT_FALSE(created("polygons"));

    std::vector<std::wstring> warnings;
    for (const auto& text : tracker_.texts())
        if (text.kind == velkor::HeadlessProgressTracker::TextKind::warning)
            warnings.push_back(text.text);
    ASSERT_EQ(warnings.size(), 1u);
    const std::wstring named = L"\"p" + std::to_wstring(damaged) + L"\" (line " + std::to_wstring(damaged_line) + L")";
    EXPECT_NE(warnings[0].find(named), std::wstring::npos) << std::string(warnings[0].begin(), warnings[0].end());
}

}  // namespace

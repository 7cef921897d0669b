/*
 * Holds the checks that apply to the output of more than one tool, and reports what they find
 * through gtest. The layer checks walk the rows, gather what deviates in a Deviations with a limit
 * of 0 and assert once after the loop, so one bad row does not hide the next. Rows are matched by
 * the text of a key field, not by their position in the layer.
 */
#include "tests/host/corpus_tools/check_support.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

namespace corpus_tools::test {

// Symmetric in its arguments: 99 against 100 and 100 against 99 both give 0.01. A measure of 0
// against any other value gives 1, so a caller that passes 0 for a missing row gets a clear
// failure.
double relative_difference(double actual, double expected)
{
    const double scale = std::max(std::fabs(actual), std::fabs(expected));
    return scale == 0 ? 0 : std::fabs(actual - expected) / scale;
}

// A fatal assertion returns only from this function, so a caller that must stop has to wrap the
// call in ASSERT_NO_FATAL_FAILURE.
void expect_success(const ToolRun& run)
{
    ASSERT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
}

namespace {

using velkor::test::CorpusStore;

// Output rows invalid today for a fault reported and not yet mended. Take
// an entry out once its fault is mended.
struct KnownInvalidRows {
    // Compared with ToolRun::name, which is the name of the table's case and not that of the tool.
    const char* tool_case;
    CorpusStore store;
    // Values of whichever field the caller passes as the key.
    std::vector<std::string> keys;
    const char* finding;
};

const std::vector<KnownInvalidRows> known_invalid_rows{
    {"Identity",
     CorpusStore::shapefile,
     {"08063"},
     "Kit Carson's sliver in Kansas has a ring 10 km long and 1e-10 m wide, clockwise by its area; GDAL's "
     "orientation test at its lowest vertex reads it as a hole outside its shell. The overlays keep rings of no "
     "area, which a shapefile cannot orient."},
    {"Identity",
     CorpusStore::file_gdb,
     {"20023", "56027", "08099"},
     "Slivers of 1.7 to 2.8 km2 with spikes cross themselves once their vertices are put on the file "
     "geodatabase's 0.1 mm grid: the writer snaps a shape without simplifying it again."},
};

}  // namespace

void expect_valid_polygons(const ToolRun& run, const Layer& layer, const std::string& key)
{
    // Stays null when no entry fits this case and store; then every invalid row fails. Should two
    // entries fit, only the keys of the later one count.
    const std::vector<std::string>* known = nullptr;
    for (const KnownInvalidRows& entry : known_invalid_rows)
        if (run.name == entry.tool_case && run.store == entry.store) {
            known = &entry.keys;
            std::cout << "KNOWN FINDING: " << entry.finding << "\n";
        }
    Deviations invalid("rows GEOS finds invalid", 0);
    for (const Row& row : layer.rows) {
        if (shapeless(row.shape.get()) || row.shape->IsValid())
            continue;
        // A listed key excuses an invalid shape but does not demand one.
        if (known && std::find(known->begin(), known->end(), row.value(key)) != known->end())
            std::cout << "  invalid, as known: " << row.value(key) << "\n";
        else
            invalid.mismatch(row.value(key), "invalid");
    }
    EXPECT_TRUE(invalid.within()) << invalid;
}

void expect_rows_carried(const Layer& input, const Layer& output, const std::vector<std::string>& fields)
{
    // The loop below starts from the input rows, so only this count notices surplus output rows.
    EXPECT_EQ(output.rows.size(), input.rows.size());
    for (const std::string& field : fields)
        ASSERT_TRUE(output.has_field(field)) << "the output has no field " << field;
    // The caller must pass at least one field, since the first serves as the key.
    const std::string& key = fields.front();
    const auto outputs = output.by(key);
    Deviations carried("rows whose values were not carried over", 0);
    for (const Row& row : input.rows) {
        const auto found = outputs.find(row.value(key));
        if (found == outputs.end()) {
            carried.mismatch(row.value(key), "no output row");
            continue;
        }
        for (const std::string& field : fields)
            if (found->second->value(field) != row.value(field))
                carried.mismatch(row.value(key),
                                 field + " '" + found->second->value(field) + "', not '" + row.value(field) + "'");
    }
    EXPECT_TRUE(carried.within()) << carried;
}

}  // namespace corpus_tools::test

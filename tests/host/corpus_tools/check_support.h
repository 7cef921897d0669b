#pragma once
// What the checks of the tool table share: the tolerances, and the checks
// that every output meets.
#include <gtest/gtest.h>

#include <string>

#include "tests/host/corpus_tools/independent_measures.h"
#include "tests/host/corpus_tools/real_layer.h"
#include "tests/host/corpus_tools/tool_run.h"

namespace corpus_tools::test {

// Coordinates of the corpus reach 7,000 km from the origin of their
// projection, where a double resolves about a nanometre; a file
// geodatabase keeps them on a grid GDAL makes of 0.1 mm. A point that a tool
// computes as GEOS does lies within this of GEOS's point in every store.
inline constexpr double point_tolerance_m = 1e-3;

// Areas and lengths summed over thousands of vertices of that magnitude
// differ from GEOS's own sums in their tenth digit; the grid of a file
// geodatabase moves a county's area by its perimeter times 0.1 mm at most,
// a few millionths of it. Measures agree within this part of themselves.
inline constexpr double relative_tolerance = 1e-6;

// |actual - expected| relative to the larger of the two (0 when both are 0).
double relative_difference(double actual, double expected);

// The tool ran and said it succeeded.
void expect_success(const ToolRun& run);

// Every row with a polygon in it is valid as GEOS sees it; its key field
// names it in the failure. Rows known to be invalid for a fault not yet
// mended (check_support.cpp) are named, not failed.
void expect_valid_polygons(const ToolRun& run, const Layer& layer, const std::string& key);

// The output has one row for each input row with the same values of
// `fields` (the first one a key of the input).
void expect_rows_carried(const Layer& input, const Layer& output, const std::vector<std::string>& fields);

}  // namespace corpus_tools::test

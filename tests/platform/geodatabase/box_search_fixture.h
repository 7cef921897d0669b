#pragma once
// Shapes around one extent for the tests of extent searches by box, and the
// two ways of finding those that meet it: a full scan through GDAL and our
// own search.
#include <filesystem>
#include <set>
#include <string>

#include <ogrsf_frmts.h>

#include "tests/platform/geodatabase/workspace_fixture.h"

namespace gdb::test {

// The extent searched: (20 20, 30 30).
extern const char* const box_search_extent_wkt;

// Adds a "label" field and, labelled: an L whose box holds the extent while
// the shape misses it, squares touching its edge and its corner, one just
// outside, one inside (the sixth row), and a grid of small squares over all
// of it, enough for an index of levels. With moved, "inside" lies far away.
void add_shapes_around_extent(OGRLayer& layer, bool lines, bool moved);

// The labels of the rows whose boxes meet the extent, edges and corners
// included, by reading every row of the dataset's first layer through GDAL.
std::set<std::string> labels_meeting_extent(const std::filesystem::path& dataset);

// The labels our search for the extent's envelope finds in class "shapes";
// checks that the count of the same filter agrees.
std::set<std::string> labels_searched(Kind kind, const std::filesystem::path& workspace, const std::string& where = "");
std::set<std::string> labels_searched(IFeatureClass* shapes, const std::string& where = "");

}  // namespace gdb::test

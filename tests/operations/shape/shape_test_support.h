#pragma once
// What the shape conversion tests share: reading outputs back and comparing
// shapes by their point sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/operations/converter_fixture.h"

namespace velkor::test {

// A feature class like create_table's, with a spatial reference.
ITablePtr create_table_in(IWorkspace* workspace, const std::wstring& name, esriGeometryType geometry,
                          ISpatialReference* reference, const std::vector<ColumnSpec>& columns);

// Appends features with these shapes, each with the same values of the
// editable columns.
void add_shapes(ITable* table, const std::vector<IGeometryPtr>& shapes, const std::vector<VARIANT>& values);

// Every output row's shape compared with the WKT of the same position
// (same point set; "NULL" for no shape), in object-id order.
::testing::AssertionResult shapes_are(ITable* table, const std::vector<std::string>& expected);

// The sum of the shapes' areas (polygons) or lengths (polylines).
double total_measure(ITable* table);
// The area of every row's shape, in object-id order.
std::vector<double> shape_areas(ITable* table);

}  // namespace velkor::test

#pragma once
// Small real tables for the table operation tests.
#include <string>
#include <vector>

#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/table.h"
#include "tests/operations/table_contents.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {

using gdb::test::Kind;

struct Column {
    std::wstring name;
    esriFieldType type;
    long length = 0;
};

// A row: its shape as WKT (empty: none) and the column values in order.
struct Row {
    std::string wkt;
    std::vector<VARIANT> values;
};

// A table (esriGeometryNull) or feature class with OBJECTID, SHAPE and the
// columns, filled with the rows.
ITablePtr make_table(IWorkspace* workspace, const std::wstring& name, esriGeometryType geometry,
                     const std::vector<Column>& columns, const std::vector<Row>& rows = {},
                     ISpatialReference* spatial_reference = nullptr);

// Rows appended through one insert cursor.
void add_rows(ITable* table, const std::vector<Row>& rows);

// A fresh workspace of the kind in a temporary folder.
struct Workspace {
    explicit Workspace(Kind kind = Kind::GeoPackage) : workspace(gdb::test::create_workspace(kind, folder.path())) {}
    TempDir folder;
    IWorkspacePtr workspace;
};

}  // namespace velkor::test

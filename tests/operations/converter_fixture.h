#pragma once
// Small real datasets for the converter tests, and trackers that cancel or
// record.
#include <memory>
#include <string>
#include <vector>

#include "core/progress_tracker_headless.h"
#include "operations/table_restructurer.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/table.h"
#include "tests/operations/table_contents.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {

using gdb::test::Kind;

// A GeoPackage for the inputs and another for the outputs, in a folder of
// their own: runs read one file and write another, as the tools do.
struct GeoPackagePair {
    GeoPackagePair();
    TempDir dir;
    IWorkspacePtr input;
    IWorkspacePtr output;
};

// One column of a new table: name, type and, for text, its length.
struct ColumnSpec {
    std::wstring name;
    esriFieldType type;
    long length = 0;
};

// A table (no geometry type) or feature class named `name` with an object-id
// field first, then the shape field (when `geometry` is not esriGeometryNull)
// and the columns.
ITablePtr create_table(IWorkspace* workspace, const std::wstring& name, esriGeometryType geometry,
                       const std::vector<ColumnSpec>& columns, bool has_z = false);

// A row to add: the shape as WKT (empty: none) and the values of the
// editable columns in order (after the object id and shape).
struct RowSpec {
    std::string wkt;
    std::vector<VARIANT> values;
};

// Appends the rows through one insert cursor.
void add_rows(ITable* table, const std::vector<RowSpec>& rows);

// One rule per output field: copy the input field of the same name (the
// shape field copies the shape), -1 where the input has none.
std::vector<TableRestructurer::FieldRule> copy_rules(ITable* input, ITable* output);

// The warnings a headless tracker recorded.
std::vector<std::wstring> warnings(const HeadlessProgressTracker& tracker);

// A tracker whose progressors report "cancelled" once `rows` rows were
// counted (the run asks after each row, before it counts it). Texts go to
// a headless tracker.
class CancelAfterRowsTracker final : public ProgressTracker {
public:
    explicit CancelAfterRowsTracker(int rows) : rows_(rows) {}
    std::unique_ptr<Progressor> create_progressor() override;
    std::unique_ptr<MultiProgressor> create_multi_progressor() override { return texts.create_multi_progressor(); }
    ITrackCancelPtr track_cancel(const std::wstring& text, int maximum, int animation) override
    {
        return texts.track_cancel(text, maximum, animation);
    }
    void report_warning(const std::wstring& text) override { texts.report_warning(text); }

    HeadlessProgressTracker texts;

private:
    int rows_;
};

}  // namespace velkor::test

/*
 * Builds the small GeoPackage tables that converter tests read and write, and a progressor that
 * cancels a run after a set number of rows. A test usually opens a workspace, makes a table with
 * create_table and fills it with add_rows, which walks the table's own fields to place the values.
 * copy_rules then pairs an output table's fields with an input's by name, and warnings picks one
 * kind of text out of what a tracker recorded.
 */
#include "tests/operations/converter_fixture.h"

#include "core/progressor_simple_impl.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/interfaces.h"

namespace velkor::test {
namespace {

// Works out cancellation from its own position instead of being told. With a limit of 3 it answers
// no at positions 0 and 1 and yes at 2, which is when the third row is processed but not yet
// counted.
class CancellingProgressor final : public ProgressorSimpleImpl<Progressor> {
public:
    explicit CancellingProgressor(int rows) : rows_(rows) {}
    // Asked after a row was processed and before it is counted.
    bool cancelled() const override { return position() + 1 >= rows_; }
    void message(const std::wstring&) override {}
    void animation_type(unsigned) override {}

private:
    int rows_;
};

}  // namespace

std::unique_ptr<Progressor> CancelAfterRowsTracker::create_progressor()
{
    return std::make_unique<CancellingProgressor>(rows_);
}

GeoPackagePair::GeoPackagePair()
{
    // The folders are made before the workspaces that go into them; create_directories also makes
    // missing parents.
    std::filesystem::create_directories(dir / "in");
    std::filesystem::create_directories(dir / "out");
    input = gdb::test::create_workspace(Kind::GeoPackage, dir / "in");
    output = gdb::test::create_workspace(Kind::GeoPackage, dir / "out");
}

ITablePtr create_table(IWorkspace* workspace, const std::wstring& name, esriGeometryType geometry,
                       const std::vector<ColumnSpec>& columns, bool has_z)
{
    // The order of adding fixes the field indexes: object id 0, shape 1 if there is one, then the
    // columns. Tests that write field maps by number depend on it.
    IFieldsEditPtr fields = gdb::new_fields();
    fields->AddField(gdb::test::make_field(L"OBJECTID", esriFieldTypeOID));
    if (geometry != esriGeometryNull) {
        IGeometryDefEditPtr definition = gdb::new_geometry_def();
        definition->put_GeometryType(geometry);
        definition->put_HasZ(has_z);
        IFieldEditPtr shape = gdb::test::make_field(L"SHAPE", esriFieldTypeGeometry);
        shape->put_GeometryDef(definition);
        fields->AddField(shape);
    }
    for (const ColumnSpec& column : columns)
        fields->AddField(gdb::test::make_field(column.name, column.type, column.length));
    IFeatureWorkspacePtr features = workspace;
    if (geometry == esriGeometryNull)
        return features->CreateTable(name, fields, gdb::CLSID_Object, GUID_NULL, L"");
    // The shape field is passed by name and has to match the one added above.
    return features->CreateFeatureClass(name, fields, gdb::CLSID_Feature, GUID_NULL, esriFTSimple, L"SHAPE", L"");
}

void add_rows(ITable* table, const std::vector<RowSpec>& rows)
{
    ICursorPtr cursor = table->Insert(true);
    // One buffer serves all rows, so whatever isn't set again keeps the previous row's value. That
    // is why missing shapes and values are written as null below.
    IRowBufferPtr buffer = table->CreateRowBuffer();
    IFieldsPtr fields = table->Fields();
    for (const RowSpec& row : rows) {
        // Counts values apart from field indexes, because the object id, the shape and read-only
        // fields use up none. With one value for two columns, the second column gets null.
        std::size_t next = 0;
        for (long i = 0; i < fields->FieldCount(); ++i) {
            IFieldPtr field = fields->Field(i);
            const esriFieldType type = field->Type();
            if (type == esriFieldTypeOID || !field->Editable())
                continue;
            if (type == esriFieldTypeGeometry) {
                IFeatureBufferPtr(buffer)->putref_Shape(row.wkt.empty() ? nullptr : from_wkt(row.wkt).get());
                continue;
            }
            buffer->put_Value(i, next < row.values.size() ? row.values[next] : VARIANT::make_null());
            ++next;
        }
        cursor->InsertRow(buffer);
    }
    // Writes out rows the insert cursor may still hold in its buffer.
    cursor->Flush();
}

std::vector<TableRestructurer::FieldRule> copy_rules(ITable* input, ITable* output)
{
    std::vector<TableRestructurer::FieldRule> rules;
    IFieldsPtr fields = output->Fields();
    for (long i = 0; i < fields->FieldCount(); ++i)
        rules.emplace_back(input->FindField(fields->Field(i)->Name()));
    return rules;
}

std::vector<std::wstring> warnings(const HeadlessProgressTracker& tracker)
{
    std::vector<std::wstring> result;
    for (const auto& text : tracker.texts())
        if (text.kind == HeadlessProgressTracker::TextKind::warning)
            result.push_back(text.text);
    return result;
}

}  // namespace velkor::test

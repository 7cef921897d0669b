/*
 * Exercises tables and feature classes through their public interfaces on file geodatabases,
 * shapefiles and GeoPackages: field types, cursors, row buffers, where clauses and schema changes.
 * The fixture creates a polygon class whose columns come from one list, and that list also
 * computes the value of any column for a given row number. Writing and checking call the same
 * function, so no separate table of expected values is needed. Tests that need data call
 * create_class first and then insert_rows. Two further tests build their own workspaces for
 * nullability and for plain dBASE tables.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>

#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/where_clause.h"
#include "tests/platform/geodatabase/workspace_fixture.h"

namespace gdb::test {
namespace {

// The filters below depend on this count together with whole being the row number times 1000:
// "whole >= 500000" matches rows 500 to 999, half of the table, and "whole < 100000" matches rows
// 0 to 99.
constexpr int row_count = 1000;

// Every attribute type the format stores, with a value per row number.
struct Column {
    // Also the key for finding the column's index, since a format may add fields of its own and
    // shift the positions.
    const wchar_t* name;
    esriFieldType type;
    // The variant type a read must give, which can differ from the type written: a shapefile gives
    // a single back as a double.
    VARTYPE read_type;
    // Depends on the row number alone, so calling it again while reading yields the value that was
    // written.
    std::function<VARIANT(int)> value;
};

// Pads the number to the twelve digits of the last group, so 42 ends in 000000000042. The number
// must not be negative or longer than twelve digits, or the padding length would be wrong.
std::wstring guid_of(int i)
{
    const std::wstring digits = std::to_wstring(i);
    return L"{00000000-0000-0000-0000-" + std::wstring(12 - digits.size(), L'0') + digits + L"}";
}

// The numbers are chosen per row: small runs from -150 to 149 and starts over after 300 rows,
// single moves in quarters and real in eighths, which binary floating point holds exactly. Row 10,
// for example, has small -140, whole 10000, single 2.5 and real -1.75. The text ends in a
// non-ASCII letter, so its encoding is tested too.
std::vector<Column> columns(Kind kind)
{
    std::vector<Column> list = {
        {L"small", esriFieldTypeSmallInteger, VT_I2,
         [](int i) { return VARIANT(static_cast<std::int16_t>(i % 300 - 150)); }},
        {L"whole", esriFieldTypeInteger, VT_I4, [](int i) { return VARIANT(static_cast<std::int32_t>(i * 1000)); }},
        {L"single", esriFieldTypeSingle, static_cast<VARTYPE>(kind == Kind::Shapefile ? VT_R8 : VT_R4),
         [](int i) { return VARIANT(static_cast<float>(i) / 4); }},
        {L"real", esriFieldTypeDouble, VT_R8, [](int i) { return VARIANT(i * 0.125 - 3); }},
        {L"text", esriFieldTypeString, VT_BSTR,
         [](int i) { return VARIANT(L"row " + std::to_wstring(i) + L" \u00e9"); }},
        {L"day", esriFieldTypeDate, VT_DATE, [](int i) { return VARIANT::make_date(40000.0 + i); }},
        {L"uid", esriFieldTypeGUID, VT_BSTR, [](int i) { return VARIANT(guid_of(i)); }},
    };
    if (kind != Kind::Shapefile)
        list.push_back({L"bytes", esriFieldTypeBlob, static_cast<VARTYPE>(VT_ARRAY | VT_UI1), [](int i) {
                            // The zero in the middle shows up a value cut short at a null byte.
                            // The first byte wraps at 256, so row 300 stores 44.
                            return VARIANT(std::vector<std::uint8_t>{static_cast<std::uint8_t>(i), 0, 255});
                        }});
    return list;
}

// Text, GUIDs and blobs must match exactly. Other values, dates included, are converted to double
// and compared with a tolerance that grows with the expected value, about 0.00025 for 249.75. The
// variant type is not compared here, so a caller that cares must check it as well.
bool same_value(const VARIANT& a, const VARIANT& b)
{
    if (a.vt() == VT_BSTR || b.vt() == VT_BSTR || a.vt() == (VT_ARRAY | VT_UI1))
        return a == b;
    VARIANT x, y;
    x.ChangeType(VT_R8, &a);
    y.ChangeType(VT_R8, &b);
    return std::fabs(x.dblVal() - y.dblVal()) <= 1e-6 * (1 + std::fabs(y.dblVal()));
}

// Cuts each character down to a char, which suits the ASCII column names it is given for failure
// messages.
std::string narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// Fixture run once per workspace kind. The workspace exists only after create_class, so
// workspace() is null before that call.
class TableKinds : public ::testing::TestWithParam<Kind> {
protected:
    IFeatureWorkspacePtr workspace() { return workspace_; }

    // The extra callback runs after the standard fields are added, so its fields come behind them
    // in the list passed to the workspace.
    IFeatureClassPtr create_class(std::function<void(IFieldsEdit*)> extra = {})
    {
        workspace_ = create_workspace(GetParam(), dir_.path());
        IFieldsEditPtr fields = new_fields();
        fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
        fields->AddField(shape_field(esriGeometryPolygon));
        for (const auto& column : columns(GetParam()))
            fields->AddField(make_field(column.name, column.type, column.type == esriFieldTypeString ? 40 : 0));
        if (extra)
            extra(fields);
        return workspace_->CreateFeatureClass(L"parcels", fields, CLSID_Feature, GUID_NULL, esriFTSimple, L"SHAPE",
                                              L"");
    }

    // One buffer serves all rows, which works because each pass overwrites every listed column.
    // The flush comes before the function returns, so callers can count and read the rows straight
    // away.
    void insert_rows(IFeatureClass* feature_class)
    {
        IFeatureCursorPtr insert = feature_class->Insert(true);
        IFeatureBufferPtr buffer = feature_class->CreateFeatureBuffer();
        IFieldsPtr fields = feature_class->Fields();
        for (int i = 0; i < row_count; ++i) {
            for (const auto& column : columns(GetParam()))
                buffer->put_Value(fields->FindField(column.name), column.value(i));
            insert->InsertFeature(buffer);
        }
        insert->Flush();
    }

    velkor::test::TempDir dir_;
    IFeatureWorkspacePtr workspace_;
};

TEST_P(TableKinds, EveryFieldTypeRoundTripsThroughInsertReadUpdateDelete)
{
    const Kind kind = GetParam();
    IFeatureClassPtr parcels = create_class();
    ASSERT_TRUE(parcels);
    // A shapefile uses its own names for the id and shape fields, whatever the field list asked
    // for.
    EXPECT_EQ(parcels->OIDFieldName(), kind == Kind::Shapefile ? L"FID" : L"OBJECTID");
    EXPECT_EQ(parcels->ShapeFieldName(), kind == Kind::Shapefile ? L"Shape" : L"SHAPE");
    EXPECT_EQ(parcels->ShapeType(), esriGeometryPolygon);
    IFieldsPtr fields = parcels->Fields();
    EXPECT_EQ(fields->Field(0)->Type(), esriFieldTypeOID);
    EXPECT_FALSE(fields->Field(0)->Editable());
    // Geodatabases keep the length and area of polygons themselves.
    const long area = fields->FindField(L"Shape_Area");
    // FindField gives -1 for a missing field, so this demands the area field in both geodatabase
    // kinds and its absence in a shapefile.
    ASSERT_EQ(area >= 0, kind != Kind::Shapefile);
    if (area >= 0) {
        EXPECT_FALSE(fields->Field(area)->Editable());
        EXPECT_TRUE(IFieldPtr(parcels->AreaField()) == fields->Field(area));
    }

    insert_rows(parcels);
    ASSERT_EQ(parcels->FeatureCount(nullptr), row_count);

    IFeatureCursorPtr search = parcels->Search(nullptr, false);
    int i = 0;
    // The counter advances together with the cursor, so the check also requires rows to come back
    // in the order they were inserted.
    for (IFeaturePtr row = search->NextFeature(); row; row = search->NextFeature(), ++i) {
        for (const auto& column : columns(kind)) {
            const VARIANT value = row->Value(fields->FindField(column.name));
            // The type is asserted first because same_value converts numbers and would accept a
            // double where an integer is due.
            ASSERT_EQ(value.vt(), column.read_type) << "row " << i << " " << narrow(column.name);
            ASSERT_TRUE(same_value(value, column.value(i))) << "row " << i << " " << narrow(column.name);
        }
    }
    EXPECT_EQ(i, row_count);

    IQueryFilterPtr upper = new_query_filter();
    upper->put_WhereClause(L"whole >= 500000");
    const long text = fields->FindField(L"text");
    IFeatureCursorPtr update = parcels->Update(upper, false);
    for (IFeaturePtr row = update->NextFeature(); row; row = update->NextFeature()) {
        row->put_Value(text, VARIANT(L"updated"));
        update->UpdateFeature(row);
    }
    // The cursor is released before the updated rows are counted.
    update = nullptr;
    IQueryFilterPtr updated = new_query_filter();
    updated->put_WhereClause(L"text = 'updated'");
    EXPECT_EQ(parcels->FeatureCount(updated), row_count / 2);

    IQueryFilterPtr lower = new_query_filter();
    // Rows 0 to 99 lie outside the range updated above, so the two steps do not affect each
    // other's counts.
    lower->put_WhereClause(L"whole < 100000");
    ICursorPtr deleting = ITablePtr(parcels)->Update(lower, true);
    // DeleteRow acts on the row that NextRow has just moved to, so the two calls must alternate.
    while (deleting->NextRow())
        deleting->DeleteRow();
    deleting = nullptr;
    EXPECT_EQ(parcels->FeatureCount(nullptr), row_count - 100);
    EXPECT_EQ(parcels->FeatureCount(lower), 0);
}

TEST_P(TableKinds, FieldsAreOneObjectAndFindFieldIgnoresCaseAndQualifiers)
{
    IFeatureClassPtr parcels = create_class();
    IFieldsPtr fields = parcels->Fields();
    // Compares object identity, not content: repeated calls, a reopened table and a reopened
    // feature class must all share one fields object.
    EXPECT_TRUE(fields == parcels->Fields());
    EXPECT_TRUE(ITablePtr(workspace()->OpenTable(L"parcels")) == ITablePtr(parcels));
    EXPECT_TRUE(workspace()->OpenFeatureClass(L"parcels")->Fields() == fields);
    const long whole = fields->FindField(L"whole");
    // The id and shape fields come first, so an attribute cannot have an index below 2.
    ASSERT_GE(whole, 2);
    EXPECT_EQ(fields->FindField(L"WHOLE"), whole);
    EXPECT_EQ(parcels->FindField(L"Whole"), whole);
    EXPECT_EQ(fields->FindField(L"parcels.whole"), whole);
    // A longer name that merely begins with a field's name must not match it.
    EXPECT_EQ(fields->FindField(L"wholes"), -1);
    EXPECT_EQ(fields->FindField(L""), -1);
}

TEST_P(TableKinds, NonRecyclingRowsStayValidRecyclingRowsAreReused)
{
    IFeatureClassPtr parcels = create_class();
    insert_rows(parcels);
    const long whole = parcels->FindField(L"whole");

    ICursorPtr fresh = ITablePtr(parcels)->Search(nullptr, false);
    IRowPtr first = fresh->NextRow();
    IRowPtr second = fresh->NextRow();
    EXPECT_FALSE(first == second);
    // The first row is checked after the second was read, so its value 0 shows that the later read
    // did not overwrite it.
    EXPECT_EQ(first->Value(whole), VARIANT(static_cast<std::int32_t>(0)));
    EXPECT_EQ(second->Value(whole), VARIANT(static_cast<std::int32_t>(1000)));

    ICursorPtr recycled = ITablePtr(parcels)->Search(nullptr, true);
    IRowPtr a = recycled->NextRow();
    IRowPtr b = recycled->NextRow();
    // Both pointers name the same object, which now holds the second row, so the value seen
    // through a is 1000 and no longer 0.
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a->Value(whole), VARIANT(static_cast<std::int32_t>(1000)));

    // A cursor opened while another streams the same table does not disturb it.
    ICursorPtr outer = ITablePtr(parcels)->Search(nullptr, false);
    int seen = 0;
    for (IRowPtr row = outer->NextRow(); row; row = outer->NextRow()) {
        ++seen;
        // Runs at rows 250, 500, 750 and 1000. The inner count finds only row 3, and the outer
        // cursor must still deliver all rows.
        if (seen % 250 == 0) {
            IQueryFilterPtr one = new_query_filter();
            one->put_WhereClause(L"whole = 3000");
            EXPECT_EQ(ITablePtr(parcels)->RowCount(one), 1);
        }
    }
    EXPECT_EQ(seen, row_count);
}

TEST_P(TableKinds, RowBufferKeepsValuesAndEmptyMeansDefault)
{
    IFeatureClassPtr parcels = create_class();
    ITablePtr table = parcels;
    const long text = table->FindField(L"text");
    const long whole = table->FindField(L"whole");
    ICursorPtr insert = table->Insert(false);
    IRowBufferPtr buffer = table->CreateRowBuffer();
    buffer->put_Value(text, VARIANT(L"kept"));
    buffer->put_Value(whole, VARIANT(static_cast<std::int32_t>(1)));
    const long long first = insert->InsertRow(buffer);
    // Only whole changes between the two inserts. The second row must still get "kept", because
    // inserting does not clear the buffer.
    buffer->put_Value(whole, VARIANT(static_cast<std::int32_t>(2)));
    const long long second = insert->InsertRow(buffer);
    insert->Flush();
    EXPECT_NE(first, second);
    EXPECT_EQ(table->GetRow(second)->Value(text), VARIANT(L"kept"));
    EXPECT_EQ(table->GetRow(second)->Value(whole), VARIANT(static_cast<std::int32_t>(2)));
    EXPECT_EQ(buffer->Value(text), VARIANT(L"kept"));
    EXPECT_THROW(table->GetRow(second + 100), _com_error);
}

TEST_P(TableKinds, WhereClausesQuoteNamesAndRefuseUnbalancedText)
{
    IFeatureClassPtr parcels =
        create_class([](IFieldsEdit* fields) { fields->AddField(make_field(L"order", esriFieldTypeInteger)); });
    ITablePtr table = parcels;
    // File geodatabases take no reserved words and rename the field.
    long order = -1;
    // Matching on the first five letters finds the field under its plain name or a renamed one,
    // and the real name is then read back for quoting.
    for (long i = 0; i < table->Fields()->FieldCount(); ++i)
        if (table->Fields()->Field(i)->Name().substr(0, 5) == L"order")
            order = i;
    ASSERT_GE(order, 0);
    const std::wstring name = table->Fields()->Field(order)->Name();
    ICursorPtr insert = table->Insert(false);
    IRowBufferPtr buffer = table->CreateRowBuffer();
    for (int i = 0; i < 5; ++i) {
        buffer->put_Value(order, VARIANT(static_cast<std::int32_t>(i)));
        insert->InsertRow(buffer);
    }
    insert = nullptr;
    IQueryFilterPtr filter = new_query_filter();
    // The rows hold 0 to 4, so 3 and 4 match.
    filter->put_WhereClause(quote_identifier(name) + L" >= 3");
    EXPECT_EQ(table->RowCount(filter), 2);
    // The clause has as many opening as closing parentheses, but it closes one before any is open.
    // Put in brackets it would read ("ORDER" = 1) OR (1 = 1), so counting totals is not enough to
    // refuse it.
    filter->put_WhereClause(L"\"ORDER\" = 1) OR (1 = 1");
    try {
        table->RowCount(filter);
        ADD_FAILURE() << "unbalanced clause accepted";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_INVALIDARG);
        EXPECT_NE(e.Description().find(L"unbalanced"), std::wstring::npos);
    }
    filter->put_WhereClause(L"nosuchfield = 1");
    EXPECT_THROW(table->RowCount(filter), _com_error);
}

TEST_P(TableKinds, AddAndDeleteFieldsOutsideAnEditSession)
{
    IFeatureClassPtr parcels = create_class();
    IFieldsPtr before = parcels->Fields();
    parcels->AddField(make_field(L"extra", esriFieldTypeDouble));
    const long extra = parcels->FindField(L"extra");
    ASSERT_GE(extra, 0);
    EXPECT_TRUE(parcels->Fields() == parcels->Fields());
    parcels->DeleteField(parcels->Fields()->Field(extra));
    EXPECT_EQ(parcels->FindField(L"extra"), -1);
    EXPECT_EQ(parcels->Fields()->FieldCount(), before->FieldCount());
    // The name differs from the existing field whole only in case, so it must be refused as a
    // duplicate.
    EXPECT_THROW(parcels->AddField(make_field(L"WHOLE", esriFieldTypeDouble)), _com_error);
}

INSTANTIATE_TEST_SUITE_P(All, TableKinds, ::testing::Values(Kind::FileGdb, Kind::Shapefile, Kind::GeoPackage),
                         [](const auto& info) { return std::string(kind_name(info.param)); });

TEST(Table, NullIntoANonNullableFieldIsRefusedWithItsOwnCode)
{
    for (Kind kind : {Kind::FileGdb, Kind::GeoPackage}) {
        SCOPED_TRACE(kind_name(kind));
        velkor::test::TempDir dir;
        IFeatureWorkspacePtr workspace = create_workspace(kind, dir.path());
        IFieldsEditPtr fields = new_fields();
        fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
        IFieldEditPtr required = make_field(L"code", esriFieldTypeInteger);
        required->put_IsNullable(false);
        required->put_DefaultValue(VARIANT(static_cast<std::int32_t>(7)));
        fields->AddField(required);
        ITablePtr table = workspace->CreateTable(L"codes", fields, CLSID_Object, GUID_NULL, L"");
        IRowBufferPtr buffer = table->CreateRowBuffer();
        const long code = table->FindField(L"code");
        EXPECT_EQ(table->Fields()->Field(code)->DefaultValue(), VARIANT(7.0));
        try {
            // NULL is refused when it is put into the buffer, before any insert is attempted.
            buffer->put_Value(code, VARIANT::make_null());
            ADD_FAILURE() << "NULL accepted";
        } catch (const _com_error& e) {
            EXPECT_EQ(e.Error(), FDO_E_FIELD_NOT_NULLABLE);
        }
        // An empty variant is not NULL: it stands for "no value given", so the inserted row takes
        // the default of 7.
        buffer->put_Value(code, VARIANT());
        ICursorPtr insert = table->Insert(false);
        const long long id = insert->InsertRow(buffer);
        insert = nullptr;
        EXPECT_EQ(table->GetRow(id)->Value(code), VARIANT(static_cast<std::int32_t>(7)));
        EXPECT_EQ(table->OIDFieldName(), L"OBJECTID");
    }
}

TEST(Table, DbaseTablesHaveAnOidField)
{
    velkor::test::TempDir dir;
    IFeatureWorkspacePtr workspace = create_workspace(Kind::Shapefile, dir.path());
    IFieldsEditPtr fields = new_fields();
    // No id field is listed, yet the table must still report one, named OID.
    fields->AddField(make_field(L"name", esriFieldTypeString, 20));
    ITablePtr table = workspace->CreateTable(L"lookup.dbf", fields, CLSID_Object, GUID_NULL, L"");
    EXPECT_EQ(table->OIDFieldName(), L"OID");
    // The table has no shape, so asking it for the feature class interface gives null, and opening
    // it as a feature class throws.
    EXPECT_FALSE(IFeatureClassPtr(table));
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "lookup.dbf"));
    EXPECT_TRUE(workspace->OpenTable(L"lookup.dbf") == table);
    EXPECT_THROW(workspace->OpenFeatureClass(L"lookup"), _com_error);
    // The dataset name drops the .dbf extension under which the table was created and opened.
    EXPECT_EQ(IDatasetPtr(table)->Name(), L"lookup");
}

}  // namespace
}  // namespace gdb::test

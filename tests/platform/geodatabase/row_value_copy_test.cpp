// Numbers copied straight from a row into a buffer are what put_Value of
// the row's Value puts; anything else is left to put_Value.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/geodatabase/row_value_copy.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/support/temp_dir.h"

namespace gdb::test {
namespace {

// Builds the same five columns for the source and the target, so a field name can be looked up in
// both and a case can pair equal or differing column types. The string column takes a length of
// 20.
ITablePtr create_table(IFeatureWorkspace* workspace, const std::wstring& name)
{
    IFieldsEditPtr fields = new_fields();
    fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
    fields->AddField(make_field(L"count", esriFieldTypeInteger));
    fields->AddField(make_field(L"share", esriFieldTypeDouble));
    fields->AddField(make_field(L"name", esriFieldTypeString, 20));
    fields->AddField(make_field(L"small", esriFieldTypeSmallInteger));
    return workspace->CreateTable(name, fields, CLSID_Object, GUID_NULL, L"");
}

TEST(RowValueCopy, NumbersGoStraightAndEverythingElseIsLeftToPutValue)
{
    velkor::test::TempDir folder;
    IFeatureWorkspacePtr workspace = create_workspace(Kind::GeoPackage, folder.path());
    ITablePtr source = create_table(workspace, L"source");
    ITablePtr target = create_table(workspace, L"target");
    IRowPtr full = source->CreateRow();
    full->put_Value(source->FindField(L"count"), VARIANT(static_cast<std::int32_t>(-7)));
    full->put_Value(source->FindField(L"share"), VARIANT(0.1));
    full->put_Value(source->FindField(L"name"), VARIANT(L"north"));
    full->put_Value(source->FindField(L"small"), VARIANT(static_cast<std::int16_t>(3)));
    full->Store();
    // Nothing is put in this row before it is stored, so its count and share stand for number
    // fields without a number to copy.
    IRowPtr empty = source->CreateRow();
    empty->Store();
    const long long full_id = full->OID(), empty_id = empty->OID();

    struct Case {
        const wchar_t* from;
        const wchar_t* to;
        long long row;
        // The expected return of copy_number_value: true when it did the copy itself, false when
        // the caller still has to use put_Value.
        bool straight;
    };
    // Only integer to integer and double to double go straight. Small integers are refused even
    // between like columns, as are the object id and a double paired with an integer.
    const Case cases[] = {
        {L"count", L"count", full_id, true},     {L"share", L"share", full_id, true},
        {L"count", L"count", empty_id, false},   {L"share", L"share", empty_id, false},
        {L"name", L"name", full_id, false},      {L"small", L"small", full_id, false},
        {L"share", L"count", full_id, false},    {L"count", L"share", full_id, false},
        {L"OBJECTID", L"count", full_id, false},
    };
    IRowBufferPtr buffer = target->CreateRowBuffer();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.from) + L" to " + c.to);
        IRowPtr row = source->GetRow(c.row);
        const long from = source->FindField(c.from), to = target->FindField(c.to);
        // One buffer serves all cases, so earlier values stay in it. After the first case count
        // holds -7, and the empty row's refusal must leave that -7 there, not clear it.
        const VARIANT before = buffer->Value(to);
        ASSERT_EQ(copy_number_value(row, from, buffer, to), c.straight);
        if (c.straight) {
            EXPECT_EQ(buffer->Value(to), row->Value(from));
        } else {
            EXPECT_EQ(buffer->Value(to), before);
        }
    }
    // A stored row is written through put_Value, which notes what changed.
    IRowBufferPtr other_row = source->GetRow(full_id);
    // The same -7 went straight into a created buffer in the first case, so the refusal here comes
    // from the destination being a row, even behind a buffer pointer.
    EXPECT_FALSE(copy_number_value(source->GetRow(full_id), source->FindField(L"count"), other_row,
                                   source->FindField(L"count")));
}

}  // namespace
}  // namespace gdb::test

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/stored_distinct_values.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace gdb::test {
namespace {

using velkor::test::from_wkt;

// The values a pass over every row gives, as text, NULL as "<null>".
std::wstring text_of(const VARIANT& value)
{
    if (value.vt() == VT_NULL)
        return L"<null>";
    VARIANT text;
    return SUCCEEDED(VariantChangeType(text, value, 0, VT_BSTR)) ? std::wstring(text.bstrVal()) : L"?";
}

TEST(StoredDistinctValues, AreTheValuesEveryRowGives)
{
    velkor::test::TempDir dir;
    IFeatureWorkspacePtr workspace = create_workspace(Kind::GeoPackage, dir.path());
    IFieldsEditPtr fields = new_fields();
    fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
    fields->AddField(shape_field(esriGeometryPoint));
    fields->AddField(make_field(L"label", esriFieldTypeString, 20));
    fields->AddField(make_field(L"whole", esriFieldTypeInteger));
    fields->AddField(make_field(L"real", esriFieldTypeDouble));
    IFeatureClassPtr points =
        workspace->CreateFeatureClass(L"points", fields, CLSID_Feature, GUID_NULL, esriFTSimple, L"SHAPE", L"");
    const wchar_t* labels[] = {L"b", L"a", L"b", nullptr, L"a b"};
    {
        IFeatureCursorPtr insert = points->Insert(true);
        IFeatureBufferPtr buffer = points->CreateFeatureBuffer();
        for (int i = 0; i < 5; ++i) {
            buffer->putref_Shape(from_wkt("POINT (" + std::to_string(i) + " 0)"));
            buffer->put_Value(points->FindField(L"label"), labels[i] ? VARIANT(labels[i]) : VARIANT::make_null());
            buffer->put_Value(points->FindField(L"whole"), VARIANT(long(i % 2)));
            buffer->put_Value(points->FindField(L"real"), VARIANT(i == 3 ? 0.1 : 2.5));
            insert->InsertFeature(buffer);
        }
        insert->Flush();
    }
    for (const wchar_t* name : {L"label", L"whole", L"real"}) {
        SCOPED_TRACE(std::wstring(name));
        const long field = points->FindField(name);
        std::set<std::wstring> scanned;
        IFeatureCursorPtr cursor = points->Search(nullptr, true);
        for (IFeaturePtr row = cursor->NextFeature(); row; row = cursor->NextFeature())
            scanned.insert(text_of(row->Value(field)));
        const auto stored = read_stored_distinct_values(ITablePtr(points), field, 10);
        ASSERT_TRUE(stored);
        std::set<std::wstring> read;
        for (const VARIANT& value : *stored)
            read.insert(text_of(value));
        EXPECT_EQ(read, scanned);
        EXPECT_EQ(stored->size(), scanned.size());
        // More values than asked for leave the choice to a pass over the rows.
        EXPECT_FALSE(read_stored_distinct_values(ITablePtr(points), field, scanned.size() - 1));
    }
}

}  // namespace
}  // namespace gdb::test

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

// For each format: text in two cases and with a space, NULL, whole and
// real numbers (one with no short decimal form); afterwards the layer gives
// whole rows again.
TEST(StoredDistinctValues, AreTheValuesEveryRowGives)
{
    for (const Kind kind : {Kind::GeoPackage, Kind::Shapefile, Kind::FileGdb}) {
        SCOPED_TRACE(kind_name(kind));
        velkor::test::TempDir dir;
        IFeatureWorkspacePtr workspace = create_workspace(kind, dir.path());
        IFieldsEditPtr fields = new_fields();
        fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
        fields->AddField(shape_field(esriGeometryPoint));
        fields->AddField(make_field(L"label", esriFieldTypeString, 20));
        fields->AddField(make_field(L"whole", esriFieldTypeInteger));
        fields->AddField(make_field(L"real", esriFieldTypeDouble));
        IFeatureClassPtr points =
            workspace->CreateFeatureClass(L"points", fields, CLSID_Feature, GUID_NULL, esriFTSimple, L"SHAPE", L"");
        const wchar_t* labels[] = {L"b", L"a", L"b", nullptr, L"a b", L"A", L"B"};
        const double reals[] = {2.5, 2.5, 1.0 / 3, 0.1, -7.25, 2.5, 1e-3};
        {
            IFeatureCursorPtr insert = points->Insert(true);
            IFeatureBufferPtr buffer = points->CreateFeatureBuffer();
            for (int i = 0; i < 7; ++i) {
                buffer->putref_Shape(from_wkt("POINT (" + std::to_string(i) + " 0)"));
                buffer->put_Value(points->FindField(L"label"), labels[i] ? VARIANT(labels[i]) : VARIANT::make_null());
                buffer->put_Value(points->FindField(L"whole"),
                                  i == 4 ? VARIANT::make_null() : VARIANT(long(i % 3 - 1)));
                buffer->put_Value(points->FindField(L"real"), VARIANT(reals[i]));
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
        IFeatureCursorPtr cursor = points->Search(nullptr, true);
        IFeaturePtr first = cursor->NextFeature();
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->Shape());
        EXPECT_EQ(text_of(first->Value(points->FindField(L"label"))), L"b");
        EXPECT_EQ(text_of(first->Value(points->FindField(L"real"))), text_of(VARIANT(2.5)));
    }
}

}  // namespace
}  // namespace gdb::test

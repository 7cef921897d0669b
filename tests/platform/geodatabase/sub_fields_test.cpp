/*
 * Checks searches whose filter names only some fields: the named ones come back filled, the others
 * null or empty, and the shape counts as a field like the rest. The fixture stores three known
 * squares per format, and each test compares what a cursor returns with those values by way of the
 * saved ids. Further tests cover spatial filters, storing partly read rows, and several cursors
 * open on one layer at the same time.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/value_access.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace gdb::test {
namespace {

using velkor::test::from_wkt;
using velkor::test::same_shape;

// Squares are 5 by 5 and start 10 apart, so they never touch: square(1) runs from x 10 to 15 and
// square(7) from 70 to 75, both with y from 0 to 5.
std::string square(int i)
{
    const std::string a = std::to_string(i * 10), b = std::to_string(i * 10 + 5);
    return "POLYGON ((" + a + " 0," + a + " 5," + b + " 5," + b + " 0," + a + " 0))";
}

// SetUp stores no nulls, so a null or empty value can only mean that the field was not read.
bool unread(const VARIANT& value)
{
    return is_null(value) || is_empty(value);
}

// Three squares side by side with a number, a text and a real.
class SubFields : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        workspace_ = create_workspace(GetParam(), dir_.path());
        IFieldsEditPtr fields = new_fields();
        fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
        fields->AddField(shape_field(esriGeometryPolygon));
        fields->AddField(make_field(L"num", esriFieldTypeInteger));
        fields->AddField(make_field(L"name", esriFieldTypeString, 20));
        fields->AddField(make_field(L"real", esriFieldTypeDouble));
        parcels_ =
            workspace_->CreateFeatureClass(L"parcels", fields, CLSID_Feature, GUID_NULL, esriFTSimple, L"SHAPE", L"");
        for (int i = 0; i < 3; ++i) {
            IFeaturePtr feature = parcels_->CreateFeature();
            feature->putref_Shape(from_wkt(square(i)));
            feature->put_Value(field(L"num"), VARIANT(static_cast<std::int32_t>(i)));
            feature->put_Value(field(L"name"), VARIANT(L"n" + std::to_wstring(i)));
            feature->put_Value(field(L"real"), VARIANT(i + 0.5));
            feature->Store();
            // The ids are taken from the stored rows because their first number depends on the
            // format.
            ids_.push_back(feature->OID());
        }
    }

    long field(const wchar_t* name) { return parcels_->FindField(name); }

    IQueryFilterPtr filter(const std::wstring& sub_fields, const std::wstring& where = L"")
    {
        IQueryFilterPtr result = new_query_filter();
        result->put_SubFields(sub_fields);
        result->put_WhereClause(where);
        return result;
    }

    // Declared first and so destroyed last, after the workspace and class pointers that use the
    // folder are released.
    velkor::test::TempDir dir_;
    IFeatureWorkspacePtr workspace_;
    IFeatureClassPtr parcels_;
    std::vector<long long> ids_;
};

TEST_P(SubFields, OnlyTheNamedFieldsAreRead)
{
    struct Case {
        const wchar_t* sub_fields;
        const wchar_t* where;
        bool num, name, real, shape;
        int rows;
    };
    // "NAME, Shape" differs in case from the names created above and has a blank after the comma,
    // so neither may matter when names are matched. An empty list counts as all fields, as "*"
    // does.
    const Case cases[] = {
        {L"num", L"", true, false, false, false, 3},
        {L"NAME, Shape", L"", false, true, false, true, 3},
        {L"@oid,num", L"", true, false, false, false, 3},
        // A field the where clause uses is read for the test.
        {L"num", L"\"real\" > 1", true, false, true, false, 2},
        {L"*", L"", true, true, true, true, 3},
        {L"", L"", true, true, true, true, 3},
        // A name the table lacks: everything is read rather than guessed at.
        {L"num,nope", L"", true, true, true, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sub_fields, c.sub_fields + wcslen(c.sub_fields)));
        std::wstring sub_fields = c.sub_fields;
        // The object id column is named by the format, so the case table holds a placeholder that
        // is swapped for the real name. With a column called OBJECTID, "@oid,num" becomes
        // "OBJECTID,num".
        if (sub_fields.rfind(L"@oid", 0) == 0)
            sub_fields.replace(0, 4, parcels_->OIDFieldName());
        // A recycling cursor may reuse one row object, so values left over from an earlier row
        // would show here as well.
        for (bool recycling : {true, false}) {
            IFeatureCursorPtr cursor = parcels_->Search(filter(sub_fields, c.where), recycling);
            int rows = 0;
            while (IFeaturePtr feature = cursor->NextFeature()) {
                // The position comes from the id, not from a row counter, because a where clause
                // can skip rows: with real at 0.5, 1.5 and 2.5, "real > 1" starts at i = 1.
                const long long i = feature->OID() - ids_.front();
                EXPECT_EQ(feature->OID(), ids_[static_cast<std::size_t>(i)]);
                EXPECT_EQ(!unread(feature->Value(field(L"num"))), c.num);
                EXPECT_EQ(!unread(feature->Value(field(L"name"))), c.name);
                EXPECT_EQ(!unread(feature->Value(field(L"real"))), c.real);
                IGeometryPtr shape = feature->Shape();
                // A missing shape and an empty one both count as not read.
                EXPECT_EQ(shape && !shape->IsEmpty(), c.shape);
                if (c.num) {
                    EXPECT_EQ(feature->Value(field(L"num")), VARIANT(static_cast<std::int32_t>(i)));
                }
                ++rows;
            }
            EXPECT_EQ(rows, c.rows);
        }
    }
}

TEST_P(SubFields, ASpatialSearchStillTestsTheShape)
{
    ISpatialFilterPtr near_second = new_spatial_filter();
    // Lies wholly inside the second square, x 10 to 15, and clear of the others, so exactly one
    // row may match. The sub-fields leave the shape out, yet the search still has to load it for
    // the test.
    near_second->putref_Geometry(from_wkt("POLYGON ((11 1,12 1,12 2,11 2,11 1))"));
    near_second->put_SubFields(L"num");
    IFeatureCursorPtr cursor = parcels_->Search(near_second, true);
    IFeaturePtr found = cursor->NextFeature();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->OID(), ids_[1]);
    EXPECT_FALSE(cursor->NextFeature());
}

TEST_P(SubFields, StoringARowKeepsWhatItDidNotRead)
{
    {
        IFeatureCursorPtr cursor = parcels_->Search(filter(L"num"), false);
        while (IFeaturePtr feature = cursor->NextFeature()) {
            // Name, real and shape were not read into this row. Storing it must leave them alone
            // in the table instead of writing nulls over them.
            feature->put_Value(field(L"num"), VARIANT(static_cast<std::int32_t>(100)));
            feature->Store();
        }
    }
    // A row that read its shape and is given another stores the new one.
    IFeaturePtr moved = parcels_->Search(filter(L"name,SHAPE"), false)->NextFeature();
    moved->putref_Shape(from_wkt(square(7)));
    moved->Store();
    for (std::size_t i = 0; i < ids_.size(); ++i) {
        IFeaturePtr stored = parcels_->GetFeature(ids_[i]);
        EXPECT_EQ(stored->Value(field(L"num")), VARIANT(static_cast<std::int32_t>(100)));
        EXPECT_EQ(stored->Value(field(L"name")), VARIANT(L"n" + std::to_wstring(i)));
        EXPECT_EQ(stored->Value(field(L"real")), VARIANT(i + 0.5));
        // The moved row is recognised by its id, so the check does not depend on which row the
        // search returned first.
        EXPECT_TRUE(same_shape(stored->Shape(), square(stored->OID() == moved->OID() ? 7 : static_cast<int>(i))));
        // Kept measures follow the stored shape, not the shape the row did not read.
        if (const long area = field(L"Shape_Area"); area >= 0) {
            // Every square has area 5 * 5 = 25, the moved one included, so one number serves all
            // rows. A class without this field gives a negative index and skips the check.
            EXPECT_EQ(stored->Value(area), VARIANT(25.0));
        }
    }
}

TEST_P(SubFields, OtherReadersOfTheLayerGetWholeRows)
{
    // Stays open through the whole test, so its narrowed field list is in force while the other
    // readers work on the layer.
    IFeatureCursorPtr narrow = parcels_->Search(filter(L"num"), false);
    IFeaturePtr first = narrow->NextFeature();
    ASSERT_TRUE(first);
    EXPECT_TRUE(unread(first->Value(field(L"name"))));
    // A fresh read, a whole search and an update cursor on the same layer.
    EXPECT_EQ(parcels_->GetFeature(ids_[2])->Value(field(L"name")), VARIANT(L"n2"));
    IFeatureCursorPtr whole = parcels_->Search(nullptr, false);
    EXPECT_EQ(whole->NextFeature()->Value(field(L"name")), VARIANT(L"n0"));
    // Names only num as well, but an update cursor is expected to deliver the full row, shape
    // included.
    IFeatureCursorPtr update = parcels_->Update(filter(L"num"), false);
    IFeaturePtr updated = update->NextFeature();
    EXPECT_EQ(updated->Value(field(L"name")), VARIANT(L"n0"));
    EXPECT_TRUE(same_shape(updated->Shape(), square(0)));
    // The narrow search goes on with the rows still to come.
    int rest = 0;
    while (IFeaturePtr feature = narrow->NextFeature()) {
        // One row was already taken, so the count is raised before it is used: the loop meets
        // ids_[1], then ids_[2], and leaves rest at 2.
        EXPECT_EQ(feature->OID(), ids_[static_cast<std::size_t>(++rest)]);
        EXPECT_EQ(feature->Value(field(L"num")), VARIANT(static_cast<std::int32_t>(rest)));
    }
    EXPECT_EQ(rest, 2);
    // The whole search also kept its own place while the narrow one ran to its end.
    EXPECT_EQ(whole->NextFeature()->Value(field(L"name")), VARIANT(L"n1"));
}

INSTANTIATE_TEST_SUITE_P(All, SubFields, ::testing::Values(Kind::FileGdb, Kind::Shapefile, Kind::GeoPackage),
                         [](const auto& info) { return std::string(kind_name(info.param)); });

}  // namespace
}  // namespace gdb::test

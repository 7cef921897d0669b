// Writing stored rows back: an update of attributes alone keeps the shape
// and the spatial index; a changed shape moves the row in the index.
#include <gtest/gtest.h>

#include <vector>

#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/support/ogrinfo.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace gdb::test {
namespace {

using velkor::test::from_wkt;
using velkor::test::same_shape;

const char* const squares[] = {"POLYGON ((0 0,0 1,1 1,1 0,0 0))", "POLYGON ((10 10,10 12,12 12,12 10,10 10))",
                               "POLYGON ((20 0,20 3,23 3,23 0,20 0))"};

class RowUpdateKinds : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        workspace_ = create_workspace(GetParam(), dir_.path());
        areas_ = create_feature_class(IFeatureWorkspacePtr(workspace_), L"areas", esriGeometryPolygon);
        label_ = areas_->FindField(L"label");
        for (const char* wkt : squares) {
            IFeaturePtr feature = areas_->CreateFeature();
            feature->putref_Shape(from_wkt(wkt));
            feature->put_Value(label_, VARIANT(std::wstring(L"old")));
            feature->Store();
            ids_.push_back(feature->OID());
        }
    }

    // The ids of the rows whose shapes meet the box.
    std::vector<long long> found_in(const char* box) const
    {
        ISpatialFilterPtr filter = new_spatial_filter();
        filter->putref_Geometry(from_wkt(box));
        std::vector<long long> ids;
        IFeatureCursorPtr cursor = areas_->Search(filter, false);
        for (IFeaturePtr f = cursor->NextFeature(); f; f = cursor->NextFeature())
            ids.push_back(f->OID());
        return ids;
    }

    velkor::test::TempDir dir_;
    IWorkspacePtr workspace_;
    IFeatureClassPtr areas_;
    long label_ = -1;
    std::vector<long long> ids_;
};

TEST_P(RowUpdateKinds, AttributeUpdatesKeepShapesAndTheirIndex)
{
    IFeatureCursorPtr cursor = areas_->Update(nullptr, false);
    for (IFeaturePtr f = cursor->NextFeature(); f; f = cursor->NextFeature()) {
        // Labels of the stored length: a longer row moves in a file geodatabase.
        f->put_Value(label_, VARIANT(L"nw" + std::to_wstring(f->OID())));
        cursor->UpdateFeature(f);
    }
    cursor = nullptr;
    IFeaturePtr stored = areas_->GetFeature(ids_[2]);
    stored->put_Value(label_, VARIANT(std::wstring(L"sto")));
    stored->Store();

    for (std::size_t i = 0; i < ids_.size(); ++i) {
        IFeaturePtr f = areas_->GetFeature(ids_[i]);
        EXPECT_TRUE(same_shape(f->Shape(), squares[i])) << i;
        EXPECT_EQ(f->Value(label_).bstrVal(), i == 2 ? L"sto" : L"nw" + std::to_wstring(ids_[i]));
        const long area = areas_->FindField(L"Shape_Area");
        if (area >= 0) {
            EXPECT_DOUBLE_EQ(f->Value(area).dblVal(), IAreaPtr(f->Shape())->Area());
        }
    }
    EXPECT_EQ(found_in("POLYGON ((10.5 10.5,10.5 11,11 11,11 10.5,10.5 10.5))"), std::vector<long long>{ids_[1]});
    EXPECT_EQ(found_in("POLYGON ((21 1,21 2,22 2,22 1,21 1))"), std::vector<long long>{ids_[2]});
}

TEST_P(RowUpdateKinds, ChangedShapesMoveInTheIndex)
{
    IFeatureCursorPtr cursor = areas_->Update(nullptr, false);
    for (IFeaturePtr f = cursor->NextFeature(); f; f = cursor->NextFeature()) {
        if (f->OID() == ids_[1]) {
            f->putref_Shape(from_wkt("POLYGON ((50 50,50 51,51 51,51 50,50 50))"));
            f->put_Value(label_, VARIANT(std::wstring(L"moved")));
            cursor->UpdateFeature(f);
        }
    }
    cursor = nullptr;
    EXPECT_EQ(areas_->GetFeature(ids_[1])->Value(label_).bstrVal(), L"moved");
    EXPECT_TRUE(found_in("POLYGON ((10.5 10.5,10.5 11,11 11,11 10.5,10.5 10.5))").empty());
    EXPECT_EQ(found_in("POLYGON ((50.2 50.2,50.2 50.8,50.8 50.8,50.8 50.2,50.2 50.2))"),
              std::vector<long long>{ids_[1]});

    // A shape object changed in place counts as a changed shape too.
    IFeatureClassPtr points = create_feature_class(IFeatureWorkspacePtr(workspace_), L"points", esriGeometryPoint);
    IFeaturePtr point = points->CreateFeature();
    point->putref_Shape(from_wkt("POINT (1 1)"));
    point->Store();
    cursor = points->Update(nullptr, false);
    IFeaturePtr row = cursor->NextFeature();
    IPointPtr(row->Shape())->PutCoords(30, 30);
    row->put_Value(label_, VARIANT(std::wstring(L"moved")));
    cursor->UpdateFeature(row);
    cursor = nullptr;
    EXPECT_TRUE(same_shape(points->GetFeature(point->OID())->Shape(), "POINT (30 30)"));
    ISpatialFilterPtr filter = new_spatial_filter();
    filter->putref_Geometry(from_wkt("POLYGON ((29 29,29 31,31 31,31 29,29 29))"));
    EXPECT_EQ(points->FeatureCount(filter), 1);
}

// A row keeps its id for as long as the class is open: deleting one row,
// counting and searching in between, never moves another row's id.
TEST_P(RowUpdateKinds, DeletingARowLeavesTheOtherRowsUnderTheirIds)
{
    // Read from disk, as the map and the Editor meet a class.
    const std::wstring path = workspace_->PathName();
    areas_ = nullptr;
    workspace_ = nullptr;
    workspace_ = factory_for(GetParam())->OpenFromFile(path);
    areas_ = IFeatureWorkspacePtr(workspace_)->OpenFeatureClass(L"areas");

    areas_->GetFeature(ids_[0])->Delete();
    EXPECT_EQ(areas_->FeatureCount(nullptr), 2);
    EXPECT_EQ(found_in("POLYGON ((-1 -1,-1 30,30 30,30 -1,-1 -1))"), (std::vector<long long>{ids_[1], ids_[2]}));
    IFeaturePtr second = areas_->GetFeature(ids_[1]);
    EXPECT_TRUE(same_shape(second->Shape(), squares[1]));
    second->Delete();
    EXPECT_EQ(areas_->FeatureCount(nullptr), 1);
    EXPECT_TRUE(same_shape(areas_->GetFeature(ids_[2])->Shape(), squares[2]));

    // Once the class is let go, another program reads the one row left,
    // the deleted records packed out of a shapefile's files.
    second = nullptr;
    areas_ = nullptr;
    workspace_ = nullptr;
    if (GetParam() == Kind::Shapefile) {
        const std::string info = velkor::test::ogrinfo(dir_.path() / "data" / "areas.shp", "-al -so");
        EXPECT_NE(info.find("Feature Count: 1\n"), std::string::npos) << info;
    }
}

TEST_P(RowUpdateKinds, StoringARowDeletedMeanwhileFailsAndLeavesItDeleted)
{
    // Each row read twice before anything is deleted: one object deletes the
    // record, the other is stored late, with new attributes or a new shape.
    struct {
        IFeaturePtr stale, deleting;
        bool new_shape;
    } cases[] = {{areas_->GetFeature(ids_[1]), areas_->GetFeature(ids_[1]), false},
                 {areas_->GetFeature(ids_[2]), areas_->GetFeature(ids_[2]), true}};
    for (auto& c : cases) {
        c.deleting->Delete();
        c.stale->put_Value(label_, VARIANT(std::wstring(L"late")));
        if (c.new_shape)
            c.stale->putref_Shape(from_wkt("POLYGON ((30 30,30 31,31 31,31 30,30 30))"));
        EXPECT_THROW(c.stale->Store(), _com_error) << c.new_shape;
    }
    EXPECT_EQ(areas_->FeatureCount(nullptr), 1);
}

TEST_P(RowUpdateKinds, AnAbortedOperationUndoesOnlyItsAttributeUpdates)
{
    IWorkspaceEditPtr edit = workspace_;
    if (!edit)
        GTEST_SKIP() << "no edit sessions";
    auto relabel = [&](const wchar_t* label) {
        IFeatureCursorPtr cursor = areas_->Update(nullptr, false);
        for (IFeaturePtr f = cursor->NextFeature(); f; f = cursor->NextFeature()) {
            f->put_Value(label_, VARIANT(std::wstring(label)));
            cursor->UpdateFeature(f);
        }
    };
    edit->StartEditing(false);
    edit->StartEditOperation();
    relabel(L"one");
    edit->StopEditOperation();
    edit->StartEditOperation();
    relabel(L"two");
    EXPECT_EQ(areas_->GetFeature(ids_[0])->Value(label_).bstrVal(), L"two");
    edit->AbortEditOperation();
    edit->StopEditing(true);
    for (long long id : ids_)
        EXPECT_EQ(areas_->GetFeature(id)->Value(label_).bstrVal(), L"one");
    EXPECT_EQ(found_in("POLYGON ((10.5 10.5,10.5 11,11 11,11 10.5,10.5 10.5))"), std::vector<long long>{ids_[1]});
}

INSTANTIATE_TEST_SUITE_P(All, RowUpdateKinds, ::testing::Values(Kind::FileGdb, Kind::Shapefile, Kind::GeoPackage),
                         [](const auto& info) { return std::string(kind_name(info.param)); });

}  // namespace
}  // namespace gdb::test

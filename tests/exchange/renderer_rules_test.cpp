// Renderers carried over to a copied table: field references re-pointed to
// the new names, renderers that cannot follow dropped, per renderer kind.
#include <gtest/gtest.h>

#include "core/exception.h"
#include "exchange/table_transformation_info.h"
#include "platform/carto/class_breaks_renderer.h"
#include "platform/carto/proportional_symbol_renderer.h"
#include "platform/carto/scale_dependent_renderer.h"
#include "platform/carto/simple_renderer.h"
#include "platform/carto/unique_value_renderer.h"
#include "tests/operations/converter_fixture.h"

namespace velkor::test {
namespace {

// Source OBJECTID, SHAPE, POPULATION, AREA_KM, LANDUSE; the copy keeps
// OBJECTID and SHAPE, renames POPULATION to POP and LANDUSE to LAND_USE,
// and drops AREA_KM.
class RendererRules : public testing::Test {
protected:
    void SetUp() override
    {
        IWorkspacePtr gpkg = gdb::test::create_workspace(Kind::GeoPackage, dir_.path());
        source_ = create_table(gpkg.get(), L"src", esriGeometryPolygon,
                               {{L"POPULATION", esriFieldTypeInteger},
                                {L"AREA_KM", esriFieldTypeDouble},
                                {L"LANDUSE", esriFieldTypeString, 8}});
        target_ = create_table(gpkg.get(), L"dst", esriGeometryPolygon,
                               {{L"POP", esriFieldTypeInteger}, {L"LAND_USE", esriFieldTypeString, 8}});
        // Entry i names the source field that target field i is filled from: POP at 2 takes source
        // 2, LAND_USE at 3 takes source 4. Index 3, AREA_KM, is in no entry, which is what makes
        // it a dropped field.
        info_ = std::make_unique<TableTransformationInfo>(source_.get(), target_.get(), std::vector<int>{0, 1, 2, 4});
    }

    // Members are destroyed in reverse order, so info_, built from the raw table pointers, goes
    // before the tables, and the tables before the directory they were created in.
    TempDir dir_;
    ITablePtr source_;
    ITablePtr target_;
    std::unique_ptr<TableTransformationInfo> info_;
};

TEST_F(RendererRules, SourceFieldsMapToTheirNewNamesIgnoringCaseAndDroppedOnesToNothing)
{
    // The last two rows reach the empty name in different ways: AREA_KM is in the source but not
    // mapped, NONE is in neither table.
    const struct {
        const wchar_t* source;
        const wchar_t* target;
    } cases[] = {
        {L"POPULATION", L"POP"}, {L"population", L"POP"}, {L"LANDUSE", L"LAND_USE"}, {L"AREA_KM", L""}, {L"NONE", L""}};
    for (const auto& c : cases)
        EXPECT_EQ(info_->map_field_name(c.source), c.target) << c.source;
    EXPECT_TRUE(info_->has_changed_field_names());
    // Nine entries cannot pair with four target fields; the constructor must throw for that, as it
    // must for a null source table.
    EXPECT_THROW(TableTransformationInfo(source_.get(), target_.get(), std::vector<int>(9, 0)), velkor::exception);
    EXPECT_THROW(TableTransformationInfo(nullptr, target_.get(), {}), velkor::exception);
}

TEST_F(RendererRules, ClassBreaksFollowTheValueFieldAndFailWhenAFieldWasDropped)
{
    // An empty norm does not stop the copy, but a set one counts as much as the value field:
    // POPULATION with AREA_KM is lost although POPULATION maps to POP. The last row has one field
    // in both roles, and both must be renamed.
    const struct {
        const wchar_t* field;
        const wchar_t* norm;
        bool carried;
        const wchar_t* new_field;
        const wchar_t* new_norm;
    } cases[] = {{L"POPULATION", L"", true, L"POP", L""},
                 {L"POPULATION", L"AREA_KM", false, L"", L""},
                 {L"AREA_KM", L"", false, L"", L""},
                 {L"POPULATION", L"POPULATION", true, L"POP", L"POP"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.field) + L"/" + c.norm));
        auto breaks = com::make<carto::ClassBreaksRenderer>();
        breaks->put_Field(c.field);
        breaks->put_NormField(c.norm);
        // A null result leaves copy empty, which is how a renderer that cannot follow shows here.
        IClassBreaksRendererPtr copy{extract_renderer(IFeatureRendererPtr(breaks).get(), *info_)};
        EXPECT_EQ(static_cast<bool>(copy), c.carried);
        if (copy) {
            EXPECT_EQ(copy->Field(), c.new_field);
            EXPECT_EQ(copy->NormField(), c.new_norm);
            EXPECT_NE(copy.get(), IClassBreaksRendererPtr(breaks).get()) << "a copy, not the source's renderer";
        }
        // Checked for the refused rows too: a failed extraction must not leave the source half
        // renamed.
        EXPECT_EQ(breaks->Field(), c.field) << "the source renderer is untouched";
    }
}

TEST_F(RendererRules, UniqueValuesNeedAllTheirFieldsAndSimpleRenderersAlwaysFollow)
{
    auto one = com::make<carto::UniqueValueRenderer>();
    one->put_FieldCount(1);
    one->put_Field(0, L"LANDUSE");
    // Rotation is secondary to the symbols: with LANDUSE mapped, the loss of AREA_KM costs only
    // the rotation, not the renderer.
    one->put_RotationField(L"AREA_KM");
    IUniqueValueRendererPtr carried{extract_renderer(IFeatureRendererPtr(one).get(), *info_)};
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->Field(0), L"LAND_USE");
    EXPECT_EQ(IRotationRendererPtr(carried)->RotationField(), L"") << "the dropped rotation field is cleared";

    // One mapped field of two is not enough: values keyed on both fields could no longer be
    // matched, so the result is null.
    auto two = com::make<carto::UniqueValueRenderer>();
    two->put_FieldCount(2);
    two->put_Field(0, L"LANDUSE");
    two->put_Field(1, L"AREA_KM");
    EXPECT_FALSE(extract_renderer(IFeatureRendererPtr(two).get(), *info_));

    auto simple = com::make<carto::SimpleRenderer>();
    simple->put_RotationField(L"POPULATION");
    IRotationRendererPtr simple_copy{extract_renderer(IFeatureRendererPtr(simple).get(), *info_)};
    ASSERT_TRUE(simple_copy);
    EXPECT_EQ(simple_copy->RotationField(), L"POP");
}

TEST_F(RendererRules, ScaleRangesKeepTheRenderersThatCanFollow)
{
    auto ranges = com::make<carto::ScaleDependentRenderer>();
    auto good = com::make<carto::ClassBreaksRenderer>();
    good->put_Field(L"POPULATION");
    auto bad = com::make<carto::ClassBreaksRenderer>();
    bad->put_Field(L"AREA_KM");
    // The renderer that fails goes in first, so the survivor must move from index 1 to 0 and the
    // count fall to 1.
    ranges->AddRenderer(IFeatureRendererPtr(bad).get());
    ranges->AddRenderer(IFeatureRendererPtr(good).get());
    IScaleDependentRendererPtr copy{extract_renderer(IFeatureRendererPtr(ranges).get(), *info_)};
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->RendererCount(), 1);
    EXPECT_EQ(IClassBreaksRendererPtr(copy->Renderer(0))->Field(), L"POP");
}

}  // namespace
}  // namespace velkor::test

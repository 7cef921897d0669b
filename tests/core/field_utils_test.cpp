/*
 * Checks the functions that turn a source's fields into those of an output dataset: name rules and
 * error texts, type conversion, geometry copies, object ID and measure fields, and the map from
 * output positions back to source indexes. Most tests work on field collections built in memory;
 * RealFields uses a polygon class in a GeoPackage, because it needs fields that the workspace
 * maintains. ShapefileSourceInto chains the steps for three kinds of target, feeding each result
 * into the next: create_output_fields, make_unique_field_name, check_output_fields,
 * create_feature_class_at_path.
 */
#include <gtest/gtest.h>

#include <QString>

#include "core/field_utils.h"
#include "core/field_utils_check.h"
#include "core/field_utils_output.h"
#include "core/output_dataset.h"
#include "platform/geodatabase/workspace_factory.h"
#include "tests/core/output_dataset_fixture.h"

namespace velkor::test {
namespace {

using Names = std::vector<std::wstring>;

TEST(FieldTexts, NameErrorsReadAsTheStringTableSays)
{
    // Codes without a text of their own, here 7 and -1, must keep their number in the message.
    const std::pair<int, const wchar_t*> field_errors[] = {
        {0, L"No field error"},
        {1, L"Field name is a SQL Reserved word"},
        {2, L"Field name is a duplicate of another field name"},
        {3, L"Field name contains invalid character"},
        {4, L"Field name is too long"},
        {7, L"Unknown field name error type:7"},
        {-1, L"Unknown field name error type:-1"},
    };
    for (const auto& [error, text] : field_errors)
        EXPECT_EQ(utils::field_name_error_text(error), text) << error;
    // These codes are not interchangeable with the field codes: 2 is an invalid character here but
    // a duplicate name there, and 3 gets only the general text.
    const std::pair<int, const wchar_t*> table_errors[] = {
        {0, L"No table error"},
        {1, L"Table name is a SQL reserved word"},
        {2, L"Table name contains an invalid character"},
        {4, L"Table name has an invalid starting character"},
        {3, L"Invalid table name"},
    };
    for (const auto& [error, text] : table_errors)
        EXPECT_EQ(utils::table_name_error_text(error), text) << error;
}

TEST(FieldNames, ValidNamesAreAsciiLettersDigitsAndUnderscores)
{
    // Digits and underscores are accepted inside or at the end of a name, but not at its start;
    // letters outside ASCII are refused anywhere.
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"", false},          {L"1st", false}, {L"_id", false},   {L"land-use", false}, {L"land use", false},
        {L"n\u00e4me", false}, {L"x", true},    {L"Area_2", true}, {L"trailing_", true},
    };
    // The wide name is converted so that a failure message can print it as narrow text.
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(utils::is_valid_field_name(name), valid) << QString::fromWCharArray(name).toStdString();
    // The limit is inclusive: 10 characters pass with a limit of 10, and 11 do not.
    EXPECT_TRUE(utils::is_valid_field_name(L"abcdefghij", 10));
    EXPECT_FALSE(utils::is_valid_field_name(L"abcdefghijk", 10));
}

TEST(FieldLookup, FirstFieldOfATypeFromAStart)
{
    // The indexes are OID 0, A 1, the shape 2 and B 3. Starting at 2 therefore skips A and finds
    // B, while a type that does not occur, or null fields, give -1.
    IFieldsPtr fields = fields_of({field(L"OID", esriFieldTypeOID), field(L"A", esriFieldTypeInteger),
                                   shape(esriGeometryPoint), field(L"B", esriFieldTypeInteger)});
    EXPECT_EQ(utils::find_field_by_type(fields, esriFieldTypeInteger), 1);
    EXPECT_EQ(utils::find_field_by_type(fields, esriFieldTypeInteger, 2), 3);
    EXPECT_EQ(utils::find_field_by_type(fields, esriFieldTypeGeometry), 2);
    EXPECT_EQ(utils::find_field_by_type(fields, esriFieldTypeGUID), -1);
    EXPECT_EQ(utils::find_field_by_type(nullptr, esriFieldTypeOID), -1);
}

TEST(FieldNames, UniqueNamesKeepMeasureNamesForTheGeodatabase)
{
    IFieldsPtr output = fields_of({field(L"NAME", esriFieldTypeString), field(L"Shape_Area0", esriFieldTypeDouble)});
    // A taken name gets the first free number: NAME becomes NAME0. Ordinary names are compared
    // with case, so "name" stays. Shape and the measure names count as taken in any case, even
    // when the output lacks them: shape_length becomes shape_length0, and Shape_Area becomes
    // Shape_Area1 because Shape_Area0 is in use.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"VALUE", L"VALUE"},
        {L"NAME", L"NAME0"},
        {L"name", L"name"},
        {L"shape_length", L"shape_length0"},
        {L"Shape_Area", L"Shape_Area1"},
        {L"Shape", L"Shape0"},
    };
    for (const auto& [name, unique] : cases) {
        IFieldEditPtr copy = field(name, esriFieldTypeDouble);
        // Changes the field in place, name and alias together, and does not add it to output, so
        // each case starts from the same two fields.
        utils::make_unique_field_name(output, copy);
        EXPECT_EQ(copy->Name(), unique);
        EXPECT_EQ(copy->AliasName(), unique);
    }
}

// A polygon class in a GeoPackage, with the length and area fields the
// GeoPackage keeps itself.
class RealFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        IFeatureWorkspacePtr workspace = make_workspace(Kind::GeoPackage, dir_.path());
        // Alias, nullability and length are set explicitly to give the conversion test values it
        // can recognize in the copies.
        IFieldEditPtr name = gdb::test::make_field(L"NAME", esriFieldTypeString, 40);
        name->put_AliasName(L"Parcel name");
        name->put_IsNullable(false);
        parcels_ = workspace->CreateFeatureClass(
            L"parcels", fields_of({field(L"OBJECTID", esriFieldTypeOID), name, shape(esriGeometryPolygon)}), GUID_NULL,
            GUID_NULL, esriFTSimple, L"SHAPE", L"");
    }
    // The name must exist in parcels_, because the index found is passed to Field() unchecked.
    IFieldPtr field_named(const wchar_t* name) const { return parcels_->Fields()->Field(parcels_->FindField(name)); }

    TempDir dir_;
    IFeatureClassPtr parcels_;
};

TEST_F(RealFields, ConvertedFieldsCarryWhatTheirNewTypeAllows)
{
    IFieldPtr name = field_named(L"NAME");
    // Name and alias survive a change of type, but the length of 40 belongs to text: it becomes 0
    // for an object ID or a double and stays 40 for a string.
    IFieldPtr as_oid = utils::convert_field(name, esriFieldTypeOID);
    EXPECT_EQ(as_oid->Type(), esriFieldTypeOID);
    EXPECT_EQ(as_oid->Name(), L"NAME");
    EXPECT_EQ(as_oid->AliasName(), L"Parcel name");
    EXPECT_EQ(as_oid->Length(), 0);
    IFieldPtr as_double = utils::convert_field(name, esriFieldTypeDouble);
    EXPECT_EQ(as_double->Type(), esriFieldTypeDouble);
    EXPECT_FALSE(as_double->IsNullable());
    EXPECT_EQ(as_double->Length(), 0);
    EXPECT_EQ(utils::convert_field(name, esriFieldTypeString)->Length(), 40);

    // The maintained area comes back as a plain field the output can write.
    IFieldPtr area = parcels_->AreaField();
    ASSERT_TRUE(area);
    // If the source field were editable, the check on the copy below would prove nothing.
    ASSERT_FALSE(area->Editable());
    // Without a type argument the type is kept, yet the copy loses what marks a maintained field:
    // it becomes editable and is no longer required.
    IFieldPtr copy = utils::convert_field(area);
    EXPECT_EQ(copy->Name(), area->Name());
    EXPECT_EQ(copy->Type(), esriFieldTypeDouble);
    EXPECT_TRUE(copy->Editable());
    EXPECT_FALSE(copy->Required());
    EXPECT_EQ(utils::convert_field(field_named(L"OBJECTID"))->Type(), esriFieldTypeOID);
}

TEST_F(RealFields, GeometryFieldCopiesAreNamedShape)
{
    long index = 0;
    // The requested polyline type applies to the copy only, and index receives the position of the
    // field in the source.
    IFieldPtr copy = utils::geometry_field_copy(L"", parcels_->Fields(), esriGeometryPolyline, &index);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Name(), L"SHAPE");
    EXPECT_EQ(index, parcels_->FindField(L"SHAPE"));
    EXPECT_EQ(copy->GeometryDef()->GeometryType(), esriGeometryPolyline);
    // The source must still say polygon, which shows that the copy does not share its geometry
    // definition.
    EXPECT_EQ(field_named(L"SHAPE")->GeometryDef()->GeometryType(), esriGeometryPolygon);

    // With no geometry type given, the copy keeps the polygon type of the source.
    copy = utils::output_geometry_field(parcels_, std::nullopt, &index);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GeometryDef()->GeometryType(), esriGeometryPolygon);
    EXPECT_FALSE(utils::geometry_field_copy(L"missing", parcels_->Fields(), std::nullopt, &index));
    EXPECT_EQ(index, -1);
    // Reset, so that the -1 checked below must come from the next call and not from the previous
    // one.
    index = 0;
    // Given the field collection instead of the feature class, the function returns null and sets
    // the index to -1.
    EXPECT_FALSE(utils::output_geometry_field(parcels_->Fields(), std::nullopt, &index));
    EXPECT_EQ(index, -1);
}

TEST(OutputFields, NewObjectIdAndMeasureFieldsFollowTheTarget)
{
    TempDir dir;
    IWorkspaceNamePtr folder = IDatasetPtr(make_workspace(Kind::Shapefile, dir.path()))->FullName();
    IWorkspaceNamePtr file_gdb = IDatasetPtr(make_workspace(Kind::FileGdb, dir.path()))->FullName();
    IWorkspaceNamePtr personal = IDatasetPtr(make_workspace(Kind::GeoPackage, dir.path()))->FullName();
    IWorkspaceNamePtr server = gdb::new_workspace_name(gdb::new_sde_workspace_factory(), L"server");
    struct Case {
        IDatasetNamePtr name;
        esriGeometryType shape_type;
        bool has_area;
        const wchar_t* oid;
        Names added;
    };
    // None of these datasets is created; the functions get only the name of the target and the
    // fields. For GeoPackage classes a polygon gets area and length, a polyline length only, and
    // points and tables nothing. The server uses dotted names. The file geodatabase gets nothing
    // added here, yet the ShapefileSourceInto case shows both measure fields in the class once it
    // is created.
    const Case cases[] = {
        {gdb::new_feature_class_name(folder, L"out.shp"), esriGeometryPolygon, false, L"FID", {}},
        {gdb::new_table_name(folder, L"out.dbf"), esriGeometryPolygon, false, L"OID", {}},
        {gdb::new_feature_class_name(file_gdb, L"out"), esriGeometryPolygon, false, L"OBJECTID", {}},
        {gdb::new_feature_class_name(personal, L"out"),
         esriGeometryPolygon,
         false,
         L"OBJECTID",
         {L"Shape_Area", L"Shape_Length"}},
        {gdb::new_feature_class_name(personal, L"out"), esriGeometryPolygon, true, L"OBJECTID", {L"Shape_Length"}},
        {gdb::new_feature_class_name(personal, L"out"), esriGeometryPolyline, false, L"OBJECTID", {L"Shape_Length"}},
        {gdb::new_feature_class_name(personal, L"out"), esriGeometryPoint, false, L"OBJECTID", {}},
        {gdb::new_table_name(personal, L"out"), esriGeometryPolygon, false, L"OBJECTID", {}},
        {gdb::new_feature_class_name(server, L"out"),
         esriGeometryPolygon,
         false,
         L"OBJECTID",
         {L"SHAPE.area", L"SHAPE.len"}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        EXPECT_EQ(utils::create_oid_field(c.name)->Name(), c.oid);
        IFieldsEditPtr fields = fields_of({field(L"OBJECTID", esriFieldTypeOID), shape(c.shape_type)});
        // A Shape_Area that is already there must not be added twice, so this case expects
        // Shape_Length alone.
        if (c.has_area)
            fields->AddField(field(L"Shape_Area", esriFieldTypeDouble));
        // New fields are appended, so everything from this position on was added by the call
        // below.
        const long before = fields->FieldCount();
        utils::add_shape_measure_fields(fields, c.name);
        const Names all = names_of(fields);
        const Names added(all.begin() + before, all.end());
        EXPECT_EQ(added, c.added);
        // Measure fields are marked as maintained: not nullable, required and not editable, the
        // opposite of what convert_field makes of such a field.
        for (long f = before; f < fields->FieldCount(); ++f) {
            IFieldPtr measure = fields->Field(f);
            EXPECT_EQ(measure->Type(), esriFieldTypeDouble);
            EXPECT_FALSE(measure->IsNullable());
            EXPECT_TRUE(measure->Required());
            EXPECT_FALSE(measure->Editable());
        }
    }
}

TEST(OutputFields, SourcesWithoutObjectIdGetANewOne)
{
    // Filled with junk to show that the map is cleared even when there are no source fields.
    std::vector<int> map{9, 9};
    EXPECT_FALSE(utils::create_output_fields(nullptr, 1, std::nullopt, &map));
    EXPECT_TRUE(map.empty());

    IFieldsPtr table = fields_of({field(L"NAME", esriFieldTypeString), field(L"VALUE", esriFieldTypeInteger)});
    // Entry i of the map is the source index of output field i, and -1 marks a field with no
    // source. The new OID comes first, so the map is -1, 0, 1.
    IFieldsPtr output = utils::create_output_fields(table, 1, std::nullopt, &map);
    EXPECT_EQ(names_of(output), (Names{L"OID", L"NAME", L"VALUE"}));
    EXPECT_EQ(output->Field(0)->Type(), esriFieldTypeOID);
    EXPECT_EQ(map, (std::vector<int>{-1, 0, 1}));

    IFieldsPtr features = fields_of({field(L"NAME", esriFieldTypeString), shape(esriGeometryMultipoint)});
    // A source with a geometry gets FID instead of OID, and the geometry moves ahead of the other
    // fields. SHAPE was at 1 and NAME at 0, hence -1, 1, 0.
    output = utils::create_output_fields(features, 3, esriGeometryPoint, &map);
    EXPECT_EQ(names_of(output), (Names{L"FID", L"SHAPE", L"NAME"}));
    EXPECT_EQ(map, (std::vector<int>{-1, 1, 0}));
    EXPECT_EQ(output->Field(1)->GeometryDef()->GeometryType(), esriGeometryPoint);
    // Asking for points must not alter the multipoint definition of the source.
    EXPECT_EQ(features->Field(1)->GeometryDef()->GeometryType(), esriGeometryMultipoint);
}

TEST(OutputFields, PersonalGeodatabasesLeaveOutTheSourcesMeasureFieldsInAnyCase)
{
    // The names mix upper and lower case, underscores and dots. Shape_Leng is close to a measure
    // name but is not one, so it stays for every kind.
    IFieldsPtr source =
        fields_of({field(L"OBJECTID", esriFieldTypeOID), shape(esriGeometryPolygon),
                   field(L"SHAPE_LENGTH", esriFieldTypeDouble), field(L"shape.area", esriFieldTypeDouble),
                   field(L"Shape.Len", esriFieldTypeDouble), field(L"Shape_Leng", esriFieldTypeDouble)});
    // Kind 2 drops the three measure fields; kinds 1 and 3 keep all six fields in source order.
    const std::pair<int, Names> cases[] = {
        {2, {L"OBJECTID", L"SHAPE", L"Shape_Leng"}},
        {1, {L"OBJECTID", L"SHAPE", L"SHAPE_LENGTH", L"shape.area", L"Shape.Len", L"Shape_Leng"}},
        {3, {L"OBJECTID", L"SHAPE", L"SHAPE_LENGTH", L"shape.area", L"Shape.Len", L"Shape_Leng"}},
    };
    for (const auto& [kind, names] : cases)
        EXPECT_EQ(names_of(utils::create_output_fields(source, kind)), names) << kind;
    // Without a geometry field nothing is left out.
    IFieldsPtr table = fields_of({field(L"Shape_Area", esriFieldTypeDouble)});
    EXPECT_EQ(names_of(utils::create_output_fields(table, 2)), (Names{L"OID", L"Shape_Area"}));
}

// The expected state after each step of one run, in the order in which the test reaches the steps.
struct TargetCase {
    Kind kind;
    // Passed to create_output_fields and has to agree with kind: 1 goes with Shapefile, 2 with
    // GeoPackage and 3 with FileGdb.
    int storage_kind;
    Names output_fields;
    std::vector<int> source_indexes;
    Names after_unique_names;
    const wchar_t* check_report;
    Names created_fields;
};

// The feature-class output dialogs' sequence over a shapefile of parcels:
// output fields, unique names, the field check, and the created class.
class ShapefileSourceInto : public ::testing::TestWithParam<TargetCase> {};

TEST_P(ShapefileSourceInto, TargetGetsTheFieldsItsKindAsksFor)
{
    const TargetCase& c = GetParam();
    TempDir source_dir;
    TempDir target_dir;
    IFeatureWorkspacePtr shapes = make_workspace(Kind::Shapefile, source_dir.path());
    IFeatureClassPtr parcels = shapes->CreateFeatureClass(
        L"parcels.shp",
        fields_of({field(L"FID", esriFieldTypeOID), shape(esriGeometryPolygon),
                   gdb::test::make_field(L"NAME", esriFieldTypeString, 20), field(L"Shape_Area", esriFieldTypeDouble)}),
        GUID_NULL, GUID_NULL, esriFTSimple, L"Shape", L"");
    // An assertion that stops the test, because the source indexes expected later count on exactly
    // this order.
    ASSERT_EQ(names_of(parcels->Fields()), (Names{L"FID", L"Shape", L"NAME", L"Shape_Area"}));

    std::vector<int> map;
    IFieldsPtr output = utils::create_output_fields(parcels->Fields(), c.storage_kind, std::nullopt, &map);
    EXPECT_EQ(names_of(output), c.output_fields);
    EXPECT_EQ(map, c.source_indexes);

    // Grows field by field, so each name is compared only with those already accepted.
    IFieldsEditPtr unique = gdb::new_fields();
    for (long i = 0; i < output->FieldCount(); ++i) {
        // A clone, because make_unique_field_name renames the field it is given and output should
        // stay as it was.
        IFieldEditPtr copy = output->Field(i)->Clone();
        // Object ID and geometry keep their names. Without this exception the geometry field Shape
        // would turn into Shape0, since that name counts as taken.
        if (copy->Type() != esriFieldTypeOID && copy->Type() != esriFieldTypeGeometry)
            utils::make_unique_field_name(unique, copy);
        unique->AddField(copy);
    }
    EXPECT_EQ(names_of(unique), c.after_unique_names);

    const std::wstring target = IWorkspacePtr(make_workspace(c.kind, target_dir.path()))->PathName() + L"/out";
    IFieldsPtr checked;
    // Besides the report, the call fills checked with the corrected fields. The class must be
    // created from those, not from unique, or the dBASE correction would be lost.
    EXPECT_EQ(utils::check_output_fields(target, unique, checked), c.check_report);
    utils::staged_output created = utils::create_feature_class_at_path(target, checked, false);
    ASSERT_TRUE(created);
    EXPECT_EQ(names_of(created.table()->Fields()), c.created_fields);
}

// The source's Shape_Area takes a different way in each case. In the file geodatabase it lives on
// as Shape_Area0 beside the maintained Shape_Area. For the GeoPackage the first step already drops
// it, so the map ends at 2 and the created class has only the maintained pair.
INSTANTIATE_TEST_SUITE_P(Targets, ShapefileSourceInto,
                         ::testing::Values(
                             // dBASE names hold 10 characters: the check cuts the number off again.
                             TargetCase{
                                 Kind::Shapefile,
                                 1,
                                 {L"FID", L"Shape", L"NAME", L"Shape_Area"},
                                 {0, 1, 2, 3},
                                 {L"FID", L"Shape", L"NAME", L"Shape_Area0"},
                                 L"Bad field: 'Shape_Area0' (Field name is too long)\nCorrected field: 'Shape_Area'\n",
                                 {L"FID", L"Shape", L"NAME", L"Shape_Area"}},
                             TargetCase{Kind::FileGdb,
                                        3,
                                        {L"FID", L"Shape", L"NAME", L"Shape_Area"},
                                        {0, 1, 2, 3},
                                        {L"FID", L"Shape", L"NAME", L"Shape_Area0"},
                                        L"",
                                        {L"FID", L"Shape", L"NAME", L"Shape_Area0", L"Shape_Length", L"Shape_Area"}},
                             TargetCase{Kind::GeoPackage,
                                        2,
                                        {L"FID", L"Shape", L"NAME"},
                                        {0, 1, 2},
                                        {L"FID", L"Shape", L"NAME"},
                                        L"",
                                        {L"FID", L"Shape", L"NAME", L"Shape_Length", L"Shape_Area"}}),
                         [](const auto& info) { return std::string(gdb::test::kind_name(info.param.kind)); });

}  // namespace
}  // namespace velkor::test

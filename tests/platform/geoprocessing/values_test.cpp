// Values read from the texts a command line gives.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geoprocessing/gp_data_element.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "platform/geoprocessing/gp_values.h"
#include "tests/support/temp_dir.h"

namespace {

// One row of the table in ReadFromText. The type is kept as a pointer to a factory function, so
// the table holds no COM object and a data type is made only when its row runs.
struct Case {
    const char* what;
    IGPDataTypePtr (*type)();
    const wchar_t* text;
    // The value's text; null when the text holds no such value.
    const wchar_t* read_back;
};

// Builds the list type inside a function without parameters, so that it fits the type pointer of
// Case.
IGPDataTypePtr field_list()
{
    return gp::new_multi_value_type(gp::new_field_type());
}

TEST(Values, ReadFromText)
{
    // The expected text is the normalised form, not the input: " TRUE " loses its blanks and
    // capitals, "1e3" becomes "1000", "1 Foot" takes the unit's plural name, and "a; b ;;c" drops
    // its blanks and the empty entry. "4294967296" is 2^32, so a reader that kept just the low 32
    // bits would give 0 instead of refusing it.
    const Case cases[] = {
        {"boolean", gp::new_boolean_type, L" TRUE ", L"true"},
        {"boolean no", gp::new_boolean_type, L"no", L"false"},
        {"boolean other", gp::new_boolean_type, L"maybe", nullptr},
        {"double", gp::new_double_type, L"-0.25", L"-0.25"},
        {"double exponent", gp::new_double_type, L"1e3", L"1000"},
        {"double with comma", gp::new_double_type, L"0,5", nullptr},
        {"long", gp::new_long_type, L" 42 ", L"42"},
        {"long fraction", gp::new_long_type, L"4.2", nullptr},
        {"long too large", gp::new_long_type, L"4294967296", nullptr},
        {"string", gp::new_string_type, L"any text", L"any text"},
        {"distance", gp::new_linear_unit_type, L"100 Meters", L"100 Meters"},
        {"distance lower case", gp::new_linear_unit_type, L"2.5 decimal degrees", L"2.5 DecimalDegrees"},
        {"distance singular", gp::new_linear_unit_type, L"1 Foot", L"1 Feet"},
        {"distance without unit", gp::new_linear_unit_type, L"100", L"100 Unknown"},
        {"distance of an unknown unit", gp::new_linear_unit_type, L"12 Parsecs", nullptr},
        {"distance without number", gp::new_linear_unit_type, L"Meters", nullptr},
        {"field", gp::new_field_type, L"NAME", L"NAME"},
        {"field list", field_list, L"a; b ;;c", L"a;b;c"},
        {"feature class", gp::new_de_feature_class_type, L"data.gdb/roads", L"data.gdb/roads"},
        {"folder", gp::new_de_folder_type, L"/tmp", L"/tmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A row passes in one of two ways: the text is accepted and read_back is set, or
        // _com_error is thrown and read_back is null. For "4.2" as a long, CreateValue throws, the
        // checks in the handler run and the loop goes on with the next row.
        try {
            IGPValuePtr value = c.type()->CreateValue(c.text);
            // A fatal check, because the comparisons below would otherwise work with a null
            // read_back when a bad text is accepted.
            ASSERT_TRUE(c.read_back) << "read a value";
            EXPECT_EQ(value->GetAsText(), c.read_back);
            // A valid value also yields a message, an informative one, so the result can be
            // dereferenced without a null test.
            EXPECT_EQ(c.type()->ValidateValue(value, nullptr)->Type(), esriGPMessageTypeInformative);
            EXPECT_EQ(value->Clone()->GetAsText(), c.read_back);
        } catch (const _com_error& error) {
            EXPECT_FALSE(c.read_back) << "refused";
            EXPECT_EQ(error.Error(), E_INVALIDARG);
            EXPECT_FALSE(error.Description().empty());
        }
    }
}

TEST(Values, ADataTypeRefusesValuesOfAnotherType)
{
    // A mismatch comes back as a message and not as an exception. Its description quotes the
    // value's text and names the expected type.
    IGPMessagePtr message = gp::new_long_type()->ValidateValue(gp::new_string(L"abc"), nullptr);
    EXPECT_EQ(message->Type(), esriGPMessageTypeError);
    EXPECT_EQ(message->Description(), L"'abc' is not a valid Long.");
    // Validation goes by compatibility, not by identical types: a feature class will do as a table
    // view, but a plain table will not do as a feature layer. The test creates no x.gdb, so the
    // first check passes without the data.
    EXPECT_TRUE(
        gp::new_table_view_type()->ValidateValue(gp::new_de_feature_class(L"x.gdb/a"), nullptr)->IsInformational());
    EXPECT_TRUE(gp::new_feature_layer_type()->ValidateValue(gp::new_de_table(L"x.gdb/a"), nullptr)->IsError());
}

TEST(Values, DistancesConvertBetweenUnits)
{
    IGPLinearUnitPtr distance = gp::new_linear_unit_type()->CreateValue(L"1000 Meters");
    // 1000 / 0.3048 = 3280.8399, well within the tolerance.
    EXPECT_NEAR(distance->ConvertValue(esriFeet), 3280.84, 0.01);
    EXPECT_NEAR(distance->ConvertValue(esriKilometers), 1.0, 1e-12);
    // Across length and angle by the Earth's mean radius.
    EXPECT_NEAR(distance->ConvertValue(esriDecimalDegrees), 0.008993, 1e-6);
    // The value is set after the unit, so the object means 1 degree however put_Units treats the
    // old number. With a mean radius of about 6371008.8 m, one degree is 6371008.8 * pi / 180 =
    // 111195.08 m; the 0.008993 above is 1000 divided by that.
    distance->put_Units(esriDecimalDegrees);
    distance->put_Value(1.0);
    EXPECT_NEAR(distance->ConvertValue(esriMeters), 111195.08, 0.01);
    // Unknown units have no factor to convert with, so the call must throw rather than hand back
    // the unchanged number.
    distance->put_Units(esriUnknownUnits);
    EXPECT_THROW(distance->ConvertValue(esriMeters), _com_error);
}

TEST(Values, CoordinateSystemsFromCodesTextAndFiles)
{
    velkor::test::TempDir dir;
    IGPDataTypePtr type = gp::new_coordinate_system_type();
    IGPCoordinateSystemPtr geographic = type->CreateValue(L"EPSG:4326");
    // The pointer conversion asks the object for the interface; the result is null, and the check
    // fails, when the system is not a geographic one.
    EXPECT_TRUE(IGeographicCoordinateSystemPtr(geographic->SpatialReference()));

    // The value's text reads back as the same system.
    const std::wstring wkt = IGPValuePtr(geographic)->GetAsText();
    IGPCoordinateSystemPtr again = type->CreateValue(wkt);
    EXPECT_TRUE(again->SpatialReference()->IsEqual(geographic->SpatialReference()));

    // The unnamed stream is destroyed at the end of this statement, which flushes and closes
    // web.prj before CreateValue reads it. A named stream would still be open at that point.
    std::ofstream(dir / "web.prj") << com::utf8_from_wide(
        IESRISpatialReferencePtr(create_spatial_reference_environment()->CreateSpatialReference(3857))
            ->exportToESRISpatialReference());
    IGPCoordinateSystemPtr projected = type->CreateValue((dir / "web.prj").wstring());
    EXPECT_TRUE(IProjectedCoordinateSystemPtr(projected->SpatialReference()));

    const std::wstring missing = (dir / "missing.prj").wstring();
    // A prefix without a code, an unknown code, free text and a path to a file that does not exist
    // must each end in an exception, not in a null or empty value.
    for (const std::wstring& bad :
         {std::wstring(L"EPSG:"), std::wstring(L"EPSG:99999999"), std::wstring(L"not a coordinate system"), missing})
        EXPECT_THROW(type->CreateValue(bad), _com_error);
}

}  // namespace

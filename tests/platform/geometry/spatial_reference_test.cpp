/*
 * Builds spatial references from factory codes, from ESRI or OGC text and from OGR objects, and
 * checks the kind, name, unit, domain and equality of what comes back. from_code supplies most of
 * the subjects, kind_of sorts an object by the interfaces it answers to, and error_of turns a
 * thrown _com_error into its HRESULT so that refusals can be compared like values. The code table
 * serves both the factory test and the text round trip. XY, Z and M precision are separate
 * settings, and equality is expected to ignore a difference in XY precision.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include <ogr_spatialref.h>

#include "platform/com/com_error.h"
#include "platform/geometry/ogr_spatial_reference.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/units.h"

namespace {

enum class Kind { projected, geographic, unknown };

// Asks the object for each of the three interfaces; a conversion it does not support gives a null
// pointer. The kind is therefore read from behaviour, not from a name or code.
Kind kind_of(ISpatialReference* sr)
{
    const bool projected = IProjectedCoordinateSystemPtr(sr) != nullptr;
    const bool geographic = IGeographicCoordinateSystemPtr(sr) != nullptr;
    const bool unknown = IUnknownCoordinateSystemPtr(sr) != nullptr;
    // The bools add up as 0 or 1, so this fails both for an object of no kind and for one of two
    // kinds. The check is not fatal: a value is still returned, with projected tried first and
    // unknown as the fallback.
    EXPECT_EQ(projected + geographic + unknown, 1);
    return projected ? Kind::projected : geographic ? Kind::geographic : Kind::unknown;
}

// Runs the call and gives S_OK if nothing is thrown. Only _com_error is caught; another exception
// type passes through and fails the test. Each refusal checked this way must also carry a
// description.
HRESULT error_of(const std::function<void()>& call)
{
    try {
        call();
    } catch (const _com_error& e) {
        EXPECT_FALSE(e.Description().empty()) << std::hex << e.Error();
        return e.Error();
    }
    return S_OK;
}

// A code that cannot be resolved throws instead of giving null, so the refusal tests wrap such
// calls in error_of.
ISpatialReferencePtr from_code(long code)
{
    return create_spatial_reference_environment()->CreateSpatialReference(code);
}

struct CodeCase {
    long code;
    Kind kind;
    const wchar_t* name;
    const wchar_t* unit_name;
    double unit_factor;  // metres or radians per unit
};

// Two tests walk this table, so a new row has to satisfy both: its code must resolve to the given
// kind, name and unit, and the unit name must survive export to ESRI text and import again.
const CodeCase code_cases[] = {
    {4326, Kind::geographic, L"WGS 84", L"Degree", std::numbers::pi / 180.0},
    {4269, Kind::geographic, L"NAD83", L"Degree", std::numbers::pi / 180.0},
    {54027, Kind::projected, L"World_Equidistant_Conic", L"Meter", 1.0},
    {32633, Kind::projected, L"WGS 84 / UTM zone 33N", L"Meter", 1.0},
    {26918, Kind::projected, L"NAD83 / UTM zone 18N", L"Meter", 1.0},
    {2222, Kind::projected, L"NAD83 / Arizona East (ft)", L"Foot", 0.3048},
    // Units outside our table keep the definition's name.
    {2249, Kind::projected, L"NAD83 / Massachusetts Mainland (ftUS)", L"US survey foot", 1200.0 / 3937.0},
};

TEST(SpatialReference, FactoryCodesGiveTheirKindNameAndUnit)
{
    for (const auto& c : code_cases) {
        SCOPED_TRACE(c.code);
        ISpatialReferencePtr sr = from_code(c.code);
        ASSERT_TRUE(sr);
        EXPECT_EQ(kind_of(sr), c.kind);
        EXPECT_EQ(sr->Name(), c.name);
        EXPECT_EQ(sr->FactoryCode(), c.code);

        // The helper must pick the unit interface that fits the kind. The branches below read the
        // factor from the coordinate system itself and check that this unit does not also answer
        // to the other unit interface.
        IUnitPtr unit = utils::get_spatial_reference_units(sr);
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit->Name(), c.unit_name);
        if (c.kind == Kind::projected) {
            ILinearUnitPtr linear = IProjectedCoordinateSystemPtr(sr)->CoordinateUnit();
            ASSERT_TRUE(linear);
            // Tight enough to tell the two feet apart: 0.3048 and 1200 / 3937 = 0.3048006096
            // differ by about 6e-7.
            EXPECT_NEAR(linear->MetersPerUnit(), c.unit_factor, 1e-12);
            EXPECT_FALSE(IAngularUnitPtr(unit));
        } else {
            IAngularUnitPtr angular = IGeographicCoordinateSystemPtr(sr)->CoordinateUnit();
            ASSERT_TRUE(angular);
            EXPECT_NEAR(angular->RadiansPerUnit(), c.unit_factor, 1e-15);
            EXPECT_FALSE(ILinearUnitPtr(unit));
        }
    }
}

TEST(SpatialReference, TypedFactoryCallsRefuseOtherKindsAndUnknownCodes)
{
    ISpatialReferenceFactoryPtr factory = create_spatial_reference_environment();
    EXPECT_TRUE(factory->CreateGeographicCoordinateSystem(4269));
    EXPECT_TRUE(factory->CreateProjectedCoordinateSystem(54027));
    // A code that exists but names the other kind is refused with the same error as a code that
    // does not exist, so callers cannot tell the two apart by HRESULT.
    EXPECT_EQ(error_of([&] { factory->CreateGeographicCoordinateSystem(32633); }), E_INVALIDARG);
    EXPECT_EQ(error_of([&] { factory->CreateProjectedCoordinateSystem(4326); }), E_INVALIDARG);
    for (long code : {0L, -4326L, 999999L, 5773L /* a vertical system */})
        EXPECT_EQ(error_of([&] { factory->CreateSpatialReference(code); }), E_INVALIDARG) << code;
}

TEST(SpatialReference, UnknownCoordinateSystemHasNoUnitAndNoPrecisionUntilSet)
{
    IUnknownCoordinateSystemPtr unknown = create_unknown_coordinate_system();
    EXPECT_EQ(kind_of(unknown), Kind::unknown);
    EXPECT_EQ(unknown->Name(), L"Unknown");
    EXPECT_EQ(unknown->FactoryCode(), 0);
    EXPECT_FALSE(utils::get_spatial_reference_units(unknown));
    EXPECT_FALSE(utils::get_spatial_reference_units(nullptr));

    EXPECT_FALSE(unknown->HasXYPrecision());
    double xmin, xmax, ymin, ymax;
    // Without precision there is no domain to report, and the call throws instead of filling the
    // four values. They are uninitialised here and are read only after the later successful call.
    EXPECT_EQ(error_of([&] { unknown->GetDomain(&xmin, &xmax, &ymin, &ymax); }), E_FAIL);

    // The third argument is the number of grid steps per coordinate unit. The domain then starts
    // at the false origin and is spatial_reference_grid_steps / 100000 wide, and the resolution is
    // the inverse, 1 / 100000 = 1e-5.
    unknown->SetFalseOriginAndUnits(-10000, -10000, 100000);
    ASSERT_TRUE(unknown->HasXYPrecision());
    unknown->GetDomain(&xmin, &xmax, &ymin, &ymax);
    EXPECT_EQ(xmin, -10000);
    EXPECT_EQ(ymin, -10000);
    EXPECT_DOUBLE_EQ(xmax, -10000 + spatial_reference_grid_steps / 100000);
    EXPECT_DOUBLE_EQ(ymax, xmax);
    double false_x, false_y, units;
    unknown->GetFalseOriginAndUnits(&false_x, &false_y, &units);
    EXPECT_EQ(false_x, -10000);
    EXPECT_EQ(false_y, -10000);
    EXPECT_EQ(units, 100000);
    EXPECT_DOUBLE_EQ(unknown->XYResolution(), 1e-5);
}

TEST(SpatialReference, DomainAndFalseOriginStayConsistentAndRefuseBadValues)
{
    ISpatialReferencePtr sr = from_code(32633);
    sr->SetDomain(1000, 3000, -500, 500);
    double xmin, xmax, ymin, ymax;
    sr->GetDomain(&xmin, &xmax, &ymin, &ymax);
    // The wider range decides the units; the domain is square.
    EXPECT_EQ(xmin, 1000);
    // The x range is 2000 and the y range 1000, so 2000 is used for both axes: ymax becomes -500 +
    // 2000 = 1500 instead of the 500 passed in.
    EXPECT_EQ(ymin, -500);
    EXPECT_NEAR(xmax, 3000, 1e-9);
    EXPECT_NEAR(ymax, 1500, 1e-9);
    double false_x, false_y, units;
    sr->GetFalseOriginAndUnits(&false_x, &false_y, &units);
    EXPECT_DOUBLE_EQ(units, spatial_reference_grid_steps / 2000);

    // NaN compares false with everything, so a plain test for max <= min would let it through; it
    // needs its own cases.
    const double nan = std::nan("");
    // The lambdas share one object and run in turn. They cover an empty range, a reversed one,
    // NaN, units of zero and below, an infinite origin, and the Z and M setters.
    const std::function<void()> refused[] = {
        [&] { sr->SetDomain(10, 10, 0, 1); },
        [&] { sr->SetDomain(10, 0, 0, 1); },
        [&] { sr->SetDomain(nan, 1, 0, 1); },
        [&] { sr->SetFalseOriginAndUnits(0, 0, 0); },
        [&] { sr->SetFalseOriginAndUnits(0, 0, -5); },
        [&] { sr->SetFalseOriginAndUnits(INFINITY, 0, 1000); },
        [&] { sr->SetZDomain(5, 5); },
        [&] { sr->SetMFalseOriginAndUnits(0, nan); },
    };
    for (const auto& call : refused)
        EXPECT_EQ(error_of(call), E_INVALIDARG);
    // A refused call changes nothing.
    sr->GetDomain(&xmin, &xmax, &ymin, &ymax);
    // The refused calls carried 10, NaN, 0 or infinity as the x origin, so storing any of them
    // would show here.
    EXPECT_EQ(xmin, 1000);

    // A missing output pointer has its own error, E_POINTER, distinct from the E_INVALIDARG of a
    // bad value. One null among valid pointers is enough.
    EXPECT_EQ(error_of([&] { sr->GetDomain(nullptr, &xmax, &ymin, &ymax); }), E_POINTER);
    EXPECT_EQ(error_of([&] { sr->GetFalseOriginAndUnits(&false_x, nullptr, &units); }), E_POINTER);
    EXPECT_EQ(error_of([&] { sr->GetZDomain(&xmin, nullptr); }), E_POINTER);
}

TEST(SpatialReference, ZAndMDomainsAreKeptApart)
{
    IUnknownCoordinateSystemPtr sr = create_unknown_coordinate_system();
    EXPECT_FALSE(sr->HasZPrecision());
    EXPECT_FALSE(sr->HasMPrecision());
    // Z is set by its range and M by origin and units, so a mix-up between the two stores would
    // show in the values read back. XY is left alone and must still report no precision at the
    // end.
    sr->SetZDomain(-100, 900);
    sr->SetMFalseOriginAndUnits(0, 1000);
    double low, high, origin, units;
    sr->GetZDomain(&low, &high);
    EXPECT_EQ(low, -100);
    EXPECT_NEAR(high, 900, 1e-9);
    sr->GetMDomain(&low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_DOUBLE_EQ(high, spatial_reference_grid_steps / 1000);
    sr->GetMFalseOriginAndUnits(&origin, &units);
    EXPECT_EQ(units, 1000);
    EXPECT_FALSE(sr->HasXYPrecision());
}

TEST(SpatialReference, OpenedDatasetsReportADomainAroundTheirArea)
{
    struct AreaCase {
        const char* definition;  // null: a dataset without a spatial reference
        // The order here is both minima, then both maxima, whereas GetDomain returns xmin, xmax,
        // ymin, ymax.
        double xmin, ymin, xmax, ymax;  // coordinates the system's data reaches
        // Given in the system's own units. The projected systems expect a tenth of a millimetre,
        // which in US survey feet is 1e-4 / 0.3048006 = about 3.28e-4.
        double resolution;
    };
    const AreaCase cases[] = {
        {"EPSG:4326", -180, -90, 180, 90, 1e-9},
        {"EPSG:32633", 166021, 0, 833978, 9329005, 1e-4},
        {"EPSG:2249", 33000, 2800000, 1000000, 3100000, 1e-4 / 0.3048006096012192},
        {"ESRI:54027", -20037508, -10018754, 20037508, 10018754, 1e-4},
        {nullptr, -1e6, -1e6, 1e6, 1e6, 1e-4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition ? c.definition : "none");
        OGRSpatialReference srs;
        if (c.definition) {
            ASSERT_EQ(srs.SetFromUserInput(c.definition), OGRERR_NONE);
        }
        // A null pointer stands for a dataset without a reference. It must still give an object,
        // of the unknown kind and with XY, Z and M precision already set.
        ISpatialReferencePtr sr = spatial_reference_from_ogr(c.definition ? &srs : nullptr);
        ASSERT_TRUE(sr);
        EXPECT_EQ(kind_of(sr) == Kind::unknown, c.definition == nullptr);
        ASSERT_TRUE(sr->HasXYPrecision());
        EXPECT_TRUE(sr->HasZPrecision());
        EXPECT_TRUE(sr->HasMPrecision());
        double xmin, xmax, ymin, ymax;
        sr->GetDomain(&xmin, &xmax, &ymin, &ymax);
        EXPECT_LT(xmin, c.xmin);
        EXPECT_LT(ymin, c.ymin);
        EXPECT_GT(xmax, c.xmax);
        EXPECT_GT(ymax, c.ymax);
        // The tolerance is relative because the resolutions run from 1e-9 to about 3e-4. The check
        // after it takes the gap between neighbouring doubles at the far x offset, which for a
        // 1e-4 system has to stay below 1e-6.
        EXPECT_NEAR(sr->XYResolution(), c.resolution, c.resolution * 1e-9);
        // Near enough to the data that snapped coordinates keep the resolution.
        EXPECT_LT(std::nextafter(c.xmax - xmin, INFINITY) - (c.xmax - xmin), sr->XYResolution() / 100);
    }
}

TEST(SpatialReference, GeographicSystemOfAProjectedOne)
{
    // Each projected code is paired with the code of the system it is based on; the NAD83 zone
    // must lead to 4269 and not to WGS 84.
    const std::pair<long, long> cases[] = {{32633, 4326}, {54027, 4326}, {26918, 4269}};
    for (const auto& [projected, geographic] : cases) {
        IProjectedCoordinateSystemPtr pcs = from_code(projected);
        ASSERT_TRUE(pcs);
        IGeographicCoordinateSystemPtr gcs = pcs->GeographicCoordinateSystem();
        ASSERT_TRUE(gcs);
        EXPECT_EQ(kind_of(gcs), Kind::geographic);
        EXPECT_TRUE(gcs->IsEqual(from_code(geographic))) << projected;
        // The derived system arrives with a domain of its own, without a setter having been
        // called.
        EXPECT_TRUE(gcs->HasXYPrecision());
    }
}

TEST(SpatialReference, IsEqualComparesCoordinateSystemsOnly)
{
    ISpatialReferencePtr wgs84 = from_code(4326);
    ISpatialReferencePtr other_precision = from_code(4326);
    // Only the precision of this second WGS 84 object changes, so the first comparison below shows
    // that it plays no part in equality.
    other_precision->SetFalseOriginAndUnits(0, 0, 10);
    IUnknownCoordinateSystemPtr unknown = create_unknown_coordinate_system();

    EXPECT_TRUE(wgs84->IsEqual(other_precision));
    EXPECT_FALSE(wgs84->IsEqual(from_code(4269)));
    EXPECT_FALSE(wgs84->IsEqual(from_code(32633)));
    EXPECT_FALSE(wgs84->IsEqual(unknown));
    EXPECT_FALSE(unknown->IsEqual(wgs84));
    EXPECT_TRUE(unknown->IsEqual(create_unknown_coordinate_system()));
    // Null is an ordinary unequal operand here: the answer is false, and an exception would fail
    // the test.
    EXPECT_FALSE(wgs84->IsEqual(nullptr));
    EXPECT_FALSE(unknown->IsEqual(nullptr));
}

TEST(SpatialReference, CloneIsADeepCopyOfTheSameKind)
{
    // One object of each kind. The last is converted explicitly because the elements of a braced
    // list must share one type.
    for (ISpatialReferencePtr original :
         {from_code(32633), from_code(4269), ISpatialReferencePtr(create_unknown_coordinate_system())}) {
        SCOPED_TRACE(original->Name());
        original->SetFalseOriginAndUnits(-100, -200, 1000);
        ISpatialReferencePtr copy = original->Clone();
        ASSERT_TRUE(copy);
        EXPECT_FALSE(copy == original);
        EXPECT_EQ(kind_of(copy), kind_of(original));
        EXPECT_EQ(copy->Name(), original->Name());
        EXPECT_TRUE(copy->IsEqual(original));

        // Changes the copy after the comparison; the original must keep -100, -200 and 1000, which
        // shows that the two share no precision state.
        copy->SetFalseOriginAndUnits(5, 5, 10);
        double false_x, false_y, units;
        original->GetFalseOriginAndUnits(&false_x, &false_y, &units);
        EXPECT_EQ(false_x, -100);
        EXPECT_EQ(false_y, -200);
        EXPECT_EQ(units, 1000);
    }
}

TEST(SpatialReference, EsriTextRoundTrips)
{
    for (const auto& c : code_cases) {
        SCOPED_TRACE(c.code);
        ISpatialReferencePtr sr = from_code(c.code);
        IESRISpatialReferencePtr esri = sr;
        ASSERT_TRUE(esri);
        const std::wstring text = esri->exportToESRISpatialReference();
        EXPECT_EQ(esri->ESRISpatialReferenceSize(), static_cast<long>(text.size()));
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(text.rfind(c.kind == Kind::projected ? L"PROJCS[" : L"GEOGCS[", 0), 0u) << text;
        // The text carries no authority code, so the import below has to rebuild an equal system
        // from the definition alone. The factory code is therefore not compared on the way back.
        EXPECT_EQ(text.find(L"AUTHORITY"), std::wstring::npos) << text;

        ISpatialReferencePtr back = create_spatial_reference_environment()->CreateESRISpatialReference(text);
        ASSERT_TRUE(back);
        EXPECT_EQ(kind_of(back), c.kind);
        EXPECT_TRUE(back->IsEqual(sr));
        EXPECT_TRUE(back->HasXYPrecision());
        EXPECT_EQ(utils::get_spatial_reference_units(back)->Name(), c.unit_name);
        // Exporting again must give the identical text, so repeated round trips do not drift.
        EXPECT_EQ(IESRISpatialReferencePtr(back)->exportToESRISpatialReference(), text);
    }
    IESRISpatialReferencePtr unknown = create_unknown_coordinate_system();
    EXPECT_EQ(unknown->exportToESRISpatialReference(), L"");
    EXPECT_EQ(unknown->ESRISpatialReferenceSize(), 0);
}

TEST(SpatialReference, ImportsOgcWktAndRefusesOtherText)
{
    ISpatialReferenceFactoryPtr factory = create_spatial_reference_environment();
    OGRSpatialReference nad83;
    ASSERT_EQ(nad83.importFromEPSG(4269), OGRERR_NONE);
    for (const char* format : {"FORMAT=WKT1", "FORMAT=WKT2_2019"}) {
        // GDAL allocates this buffer and the caller frees it with CPLFree, so the text is copied
        // into a std::string first.
        char* wkt = nullptr;
        const char* const options[] = {format, nullptr};
        ASSERT_EQ(nad83.exportToWkt(&wkt, options), OGRERR_NONE);
        const std::string text = wkt;
        CPLFree(wkt);
        // Widens character by character, which is correct only for ASCII text such as this
        // definition.
        ISpatialReferencePtr sr = factory->CreateESRISpatialReference(std::wstring(text.begin(), text.end()));
        EXPECT_EQ(kind_of(sr), Kind::geographic) << format;
        // Unlike the ESRI text, the standard WKT written here identifies the system, so its code
        // has to be recovered in both formats.
        EXPECT_EQ(sr->FactoryCode(), 4269) << format;
        EXPECT_TRUE(sr->IsEqual(from_code(4269))) << format;
    }

    // A local system declares no projection.
    EXPECT_EQ(kind_of(factory->CreateESRISpatialReference(
                  LR"(LOCAL_CS["site grid",LOCAL_DATUM["none",32767],UNIT["metre",1]])")),
              Kind::unknown);

    // Text is never taken as a file name, a URL or a code.
    for (const wchar_t* text : {L"", L"   ", L"GEOGCS[", L"not a spatial reference", L"/usr/share/proj/proj.db",
                                L"EPSG:4326", L"http://localhost/4326.prj"})
        EXPECT_EQ(error_of([&] { factory->CreateESRISpatialReference(text); }), E_INVALIDARG) << text;
}

TEST(SpatialReference, RemarksComeFromTheDefinition)
{
    // The pieces join into a single WKT2 definition. The name is taken from the first string of
    // GEOGCRS and the remark from its REMARK element.
    ISpatialReferencePtr sr = create_spatial_reference_environment()->CreateESRISpatialReference(
        LR"(GEOGCRS["Survey base",DATUM["World Geodetic System 1984",ELLIPSOID["WGS 84",6378137,298.257223563]],)"
        LR"(CS[ellipsoidal,2],AXIS["longitude",east,ANGLEUNIT["degree",0.0174532925199433]],)"
        LR"(AXIS["latitude",north,ANGLEUNIT["degree",0.0174532925199433]],REMARK["Grid of the 1998 survey"]])");
    EXPECT_EQ(sr->Name(), L"Survey base");
    EXPECT_EQ(sr->Remarks(), L"Grid of the 1998 survey");
    EXPECT_EQ(from_code(32633)->Remarks(), L"");
    EXPECT_EQ(create_unknown_coordinate_system()->Remarks(), L"");
}

TEST(OgrSpatialReference, ConvertsBothWays)
{
    // Null and the unknown system have no OGR counterpart, so the result is an empty pointer and
    // callers must test it before use.
    EXPECT_FALSE(spatial_reference_to_ogr(nullptr));
    EXPECT_FALSE(spatial_reference_to_ogr(create_unknown_coordinate_system()));

    for (long code : {4326L, 32633L, 54027L}) {
        SCOPED_TRACE(code);
        std::unique_ptr<OGRSpatialReference> srs = spatial_reference_to_ogr(from_code(code));
        ASSERT_TRUE(srs);
        // EPSG defines 4326 with latitude first. The traditional order keeps x as longitude and y
        // as latitude; without it coordinates would be swapped in transformations.
        EXPECT_EQ(srs->GetAxisMappingStrategy(), OAMS_TRADITIONAL_GIS_ORDER);
        ISpatialReferencePtr back = spatial_reference_from_ogr(srs.get());
        EXPECT_TRUE(back->IsEqual(from_code(code)));
        EXPECT_EQ(back->FactoryCode(), code);
    }

    OGRSpatialReference empty;
    // An OGR object with no definition is treated like a null one and gives the unknown kind.
    EXPECT_EQ(kind_of(spatial_reference_from_ogr(&empty)), Kind::unknown);
}

}  // namespace

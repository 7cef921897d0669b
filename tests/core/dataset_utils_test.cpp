/*
 * Exercises the utils helpers for dataset paths, Z values, spatial indexes, the host version,
 * object cloning and coordinate domains. Datasets builds a shapefile folder and a file geodatabase
 * for the first three. ObjectClone redirects TMPDIR during a test, so that its TearDown can check
 * that cloning left nothing behind. The domain test passes an envelope that the helper changes in
 * place, then compares the spatial reference with it.
 */
#include <gtest/gtest.h>

#include <QString>

#include <cstdlib>
#include <filesystem>

#include "core/dataset_utils.h"
#include "core/exception.h"
#include "core/object_clone.h"
#include "core/registry.h"
#include "platform/com/com_error.h"
#include "platform/com/property_set.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/win/registry_api.h"
#include "tests/core/output_dataset_fixture.h"

namespace velkor::test {
namespace {

// Roads (polyline, with Z) and an owners table in a shapefile folder, and
// parcels in a file geodatabase.
class Datasets : public ::testing::Test {
protected:
    void SetUp() override
    {
        shapes_ = make_workspace(Kind::Shapefile, dir_.path());
        roads_ = shapes_->CreateFeatureClass(
            L"roads.shp", fields_of({field(L"FID", esriFieldTypeOID), shape(esriGeometryPolyline, true)}), GUID_NULL,
            GUID_NULL, esriFTSimple, L"Shape", L"");
        owners_ = shapes_->CreateTable(
            L"owners.dbf", fields_of({field(L"OID", esriFieldTypeOID), field(L"value", esriFieldTypeInteger)}),
            GUID_NULL, GUID_NULL, L"");
        city_ = make_workspace(Kind::FileGdb, dir_.path());
        parcels_ = city_->CreateFeatureClass(
            L"parcels", fields_of({field(L"OBJECTID", esriFieldTypeOID), shape(esriGeometryPolygon)}), GUID_NULL,
            GUID_NULL, esriFTSimple, L"SHAPE", L"");
    }

    // Declared first and so destroyed last, after the workspaces and datasets that live in the
    // folder have been released.
    TempDir dir_;
    IFeatureWorkspacePtr shapes_;
    IFeatureWorkspacePtr city_;
    IFeatureClassPtr roads_;
    ITablePtr owners_;
    IFeatureClassPtr parcels_;
};

TEST_F(Datasets, PathsNameTheWorkspaceAndTheDataset)
{
    const std::wstring folder = IWorkspacePtr(shapes_)->PathName();
    const std::wstring gdb = IWorkspacePtr(city_)->PathName();
    // The flag drops the extension of a shapefile or dBASE table; a geodatabase class has none to
    // drop. A field collection is an object but no dataset, and like null it gives an empty path.
    const struct {
        IUnknownPtr object;
        bool with_extension;
        std::wstring path;
    } cases[] = {
        {IUnknownPtr(roads_), true, folder + L"/roads.shp"},
        {IUnknownPtr(roads_), false, folder + L"/roads"},
        {IUnknownPtr(owners_), true, folder + L"/owners.dbf"},
        {IUnknownPtr(owners_), false, folder + L"/owners"},
        {IUnknownPtr(parcels_), true, gdb + L"/parcels"},
        {IUnknownPtr(roads_->Fields()), true, L""},
        {nullptr, true, L""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(utils::get_dataset_path(cases[i].object, cases[i].with_extension), cases[i].path) << i;
}

TEST_F(Datasets, ZAwareness)
{
    EXPECT_TRUE(utils::has_z(roads_));
    EXPECT_FALSE(utils::has_z(parcels_));
    // Null is a valid argument and counts as having no Z.
    EXPECT_FALSE(utils::has_z(nullptr));
}

TEST_F(Datasets, SpatialIndexIsAddedOnce)
{
    EXPECT_FALSE(utils::has_spatial_index(nullptr));
    EXPECT_NO_THROW(utils::create_spatial_index(nullptr));
    EXPECT_FALSE(utils::has_spatial_index(roads_));
    utils::create_spatial_index(roads_);
    EXPECT_TRUE(utils::has_spatial_index(roads_));
    // The count is taken after the first call, so the comparison shows that a second call neither
    // adds another index nor fails.
    const long indexes = roads_->Indexes()->IndexCount();
    EXPECT_NO_THROW(utils::create_spatial_index(roads_));
    EXPECT_EQ(roads_->Indexes()->IndexCount(), indexes);
}

class DesktopVersion : public ::testing::Test {
protected:
    void TearDown() override { RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\ESRI"); }
};

TEST_F(DesktopVersion, ReadsMajorAndMinorUntilAPartIsNoNumber)
{
    // Starting at 0 shows that the function writes -1 itself when there is no version to read.
    int major = 0, minor = 0;
    utils::get_host_version(major, minor);
    EXPECT_EQ(major, -1);
    EXPECT_EQ(minor, -1);
    // Parts are read from the left and reading stops at the first that is no plain number: "9.x"
    // keeps the 9, while "x.2" never gets to its 2. The blank in "9 .2" spoils the major part. A
    // third part is ignored, and a lone "10" leaves the minor at -1.
    const struct {
        const wchar_t* text;
        int major, minor;
    } cases[] = {
        {L"9.2", 9, 2},   {L"9.3.1", 9, 3}, {L"10", 10, -1},   {L"9.x", 9, -1},
        {L"x.2", -1, -1}, {L"", -1, -1},    {L"9 .2", -1, -1}, {L"10.0", 10, 0},
    };
    for (const auto& c : cases) {
        RegistryWrite(HKEY_LOCAL_MACHINE, L"Software\\VelkorMap\\Desktop\\8.0").write_string(L"RealVersion", c.text);
        // Both variables still hold the previous case's numbers, so a part that cannot be read has
        // to be set to -1 and not merely skipped.
        utils::get_host_version(major, minor);
        EXPECT_EQ(major, c.major) << QString::fromWCharArray(c.text).toStdString();
        EXPECT_EQ(minor, c.minor) << QString::fromWCharArray(c.text).toStdString();
    }
}

// An object whose class no library registers, or whose saving fails.
class Unloadable final : public com::Object<IPersistStream> {
public:
    explicit Unloadable(bool save_fails) : save_fails_(save_fails) {}
    CLSID GetClassID() override { return com::guid_literal("{0F6C2D1E-7B4A-4C59-9E21-3A8D5B7C6E10}"); }
    HRESULT IsDirty() override { return S_FALSE; }
    void Load(IStream*) override {}
    void Save(IStream*, bool) override
    {
        // Without this error the save succeeds but writes nothing, and the clone then fails at
        // loading, because the class id is not registered.
        if (save_fails_)
            _com_issue_errorex(E_FAIL, L"disk full");
    }
    std::uint64_t GetSizeMax() override { return 0; }

private:
    bool save_fails_;
};

class ObjectClone : public ::testing::Test {
protected:
    // Scratch folders go into a folder of the test's own.
    void SetUp() override
    {
        // The old value is copied into a string before setenv, which may invalidate the pointer
        // from getenv. An empty copy makes TearDown remove the variable.
        if (const char* old = std::getenv("TMPDIR"))
            old_tmpdir_ = old;
        ::setenv("TMPDIR", scratch_.path().c_str(), 1);
    }
    void TearDown() override
    {
        if (old_tmpdir_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", old_tmpdir_.c_str(), 1);
        // Runs after failed clones too, so scratch files must be gone on the error paths as well.
        EXPECT_TRUE(std::filesystem::is_empty(scratch_.path()));
    }

    static std::wstring failure_of(IPersistStream* object)
    {
        try {
            // An exception of another type is not caught here and fails the test; an empty result
            // means that cloning succeeded.
            utils::clone_object(object);
        } catch (const velkor::exception& error) {
            return error.message();
        }
        return L"";
    }

    TempDir scratch_;
    std::string old_tmpdir_;
};

TEST_F(ObjectClone, CopiesAreNewObjectsWithTheSameState)
{
    auto original = com::make<com::PropertySet>();
    original->SetProperty(L"DATABASE", VARIANT(L"/data/city.gdb"));
    original->SetProperty(L"count", VARIANT(std::int32_t(3)));
    IPropertySetPtr copy = utils::clone_object(original.get());
    ASSERT_TRUE(copy);
    // Compares object identity, so returning the original with an added reference would fail even
    // though the properties match.
    EXPECT_FALSE(copy.same_object(IPropertySetPtr(original.get())));
    EXPECT_TRUE(copy->GetProperty(L"DATABASE") == VARIANT(L"/data/city.gdb"));
    EXPECT_TRUE(copy->GetProperty(L"count") == VARIANT(std::int32_t(3)));
}

TEST_F(ObjectClone, FailuresNameTheStepThatFailed)
{
    // The temporary object lives until the end of the full expression, so the raw pointer stays
    // valid throughout the call.
    EXPECT_EQ(failure_of(com::make<Unloadable>(true).get()), L"OleSaveToStream failed");
    EXPECT_EQ(failure_of(com::make<Unloadable>(false).get()), L"OleLoadFromStream failed");
}

TEST(SpatialReferenceDomain, FitsTheProjectedExtentAndTheMRange)
{
    ISpatialReferenceFactoryPtr environment = create_spatial_reference_environment();
    ISpatialReferencePtr utm = environment->CreateProjectedCoordinateSystem(32633);
    IEnvelopePtr extent = create_geometry(esriGeometryEnvelope);
    // One degree each way in longitude and latitude. The eastern edge, 15 degrees, is the central
    // meridian of UTM zone 33, so the projected x values run from about 428334 to about 500000.
    extent->PutCoords(14.0, 50.0, 15.0, 51.0);
    extent->put_MMin(5.0);
    extent->put_MMax(105.0);
    extent->put_SpatialReference(environment->CreateGeographicCoordinateSystem(4326));
    // Remembered because the Z domain must come out unchanged.
    double zmin_before = 0, zmax_before = 0;
    utm->GetZDomain(&zmin_before, &zmax_before);

    utils::fit_spatial_reference_domain(utm, extent);

    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    extent->QueryCoords(&xmin, &ymin, &xmax, &ymax);
    EXPECT_NEAR(xmin, 428333.6, 1.0);  // projected in place
    double dxmin = 0, dxmax = 0, dymin = 0, dymax = 0;
    utm->GetDomain(&dxmin, &dxmax, &dymin, &dymax);
    // The lower corner of the domain is the extent's own. The upper one may lie beyond the extent,
    // so it is checked as a bound and not for equality.
    EXPECT_DOUBLE_EQ(dxmin, xmin);
    EXPECT_DOUBLE_EQ(dymin, ymin);
    EXPECT_GE(dxmax, xmax);
    EXPECT_GE(dymax, ymax);
    // Stops here if no M domain was set, since the values read next would mean nothing.
    ASSERT_TRUE(utm->HasMPrecision());
    double mmin = 0, mmax = 0;
    utm->GetMDomain(&mmin, &mmax);
    EXPECT_DOUBLE_EQ(mmin, 5.0);
    EXPECT_GE(mmax, 105.0);
    // The envelope has no Z range: that step changes nothing.
    double zmin = 0, zmax = 0;
    utm->GetZDomain(&zmin, &zmax);
    EXPECT_EQ(zmin, zmin_before);
    EXPECT_EQ(zmax, zmax_before);
    // Either argument may be null; the call then returns without an error.
    EXPECT_NO_THROW(utils::fit_spatial_reference_domain(nullptr, extent));
    EXPECT_NO_THROW(utils::fit_spatial_reference_domain(utm, nullptr));
}

}  // namespace
}  // namespace velkor::test

/*
 * Checks raster datasets as files in a folder workspace: creating, opening, replacing, renaming,
 * copying and deleting them, and the errors for bad names and arguments. The workspace hands out
 * datasets, which hand out their bands, and both the dataset and a band keep the open file alive.
 * Tests therefore release their pointers, often by ending a scope, before they reopen a raster or
 * look at the folder. Many compare the folder's full listing, so that a leftover temporary or side
 * file fails the test as surely as a wrong pixel. Two short tests cover folder workspaces
 * themselves and the error raised for TINs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <set>

#include "platform/geodatabase/name.h"
#include "platform/geodatabase/workspace.h"
#include "platform/raster/tin.h"
#include "tests/platform/raster/raster_fixture.h"

namespace {

using namespace raster_test;
namespace fs = std::filesystem;

// The names directly inside the folder, subfolders included, as a set, since the order of a
// directory listing is not defined.
std::set<std::string> files_in(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The first count bytes of the file. If the file is shorter or missing, the rest stays zero bytes,
// so a comparison with the expected text fails instead of matching a prefix.
std::string file_start(const fs::path& path, std::size_t count)
{
    std::ifstream in(path, std::ios::binary);
    std::string start(count, '\0');
    in.read(start.data(), static_cast<std::streamsize>(count));
    return start;
}

struct FormatCase {
    const wchar_t* name;
    const wchar_t* format;
    const char* magic;  // first bytes of the file written
};

const FormatCase format_cases[] = {
    {L"dem.tif", L"TIFF", "II*"},
    {L"dem.img", L"IMAGINE Image", "EHFA_HEADER_TAG"},
    // GRID is written as a GeoTIFF under the very name the user chose.
    {L"dem", L"GRID", "II*"},
};

class RasterDataset : public RasterFolder {};

TEST_F(RasterDataset, EachFormatIsWrittenPlacedAndReadBackNorthUp)
{
    ISpatialReferencePtr utm = create_spatial_reference_environment()->CreateSpatialReference(32633);
    for (const FormatCase& c : format_cases) {
        SCOPED_TRACE(testing::Message() << fs::path(c.name));
        {
            // The point is the lower left corner, so 3 columns of 10 and 2 rows of 5 span 1000 to
            // 1030 and 2000 to 2010, as checked below.
            IRasterDatasetPtr dataset = workspace()->CreateRasterDataset(c.name, c.format, point(1000.0, 2000.0), 3, 2,
                                                                         10.0, 5.0, 1, PT_FLOAT, utm, true);
            // Band order: the top (northern) row is 1, 2, 3.
            fill_band(first_band(dataset), [](long column, long row) { return 1.0 + row * 3 + column; });
        }
        const fs::path file = folder / c.name;
        // The bytes on disk are compared, not the reported format, because the GRID case differs
        // in the two.
        EXPECT_EQ(file_start(file, std::strlen(c.magic)), c.magic);

        IRasterDatasetPtr dataset = reopen(c.name);
        // A raster created as GRID still reports GRID after reopening, although its bytes are
        // those of a TIFF.
        EXPECT_EQ(dataset->Format(), c.format);
        EXPECT_EQ(fs::path(dataset->CompleteName()), file);
        IRasterPropsPtr props(dataset);
        EXPECT_EQ(props->Width(), 3);
        EXPECT_EQ(props->Height(), 2);
        IEnvelopePtr extent = props->Extent();
        EXPECT_DOUBLE_EQ(extent->XMin(), 1000.0);
        EXPECT_DOUBLE_EQ(extent->YMin(), 2000.0);
        EXPECT_DOUBLE_EQ(extent->XMax(), 1030.0);
        EXPECT_DOUBLE_EQ(extent->YMax(), 2010.0);
        EXPECT_TRUE(extent->SpatialReference()->IsEqual(utm));
        EXPECT_DOUBLE_EQ(IGeoDatasetPtr(dataset)->Extent()->Width(), 30.0);
        EXPECT_DOUBLE_EQ(props->MeanCellSize().X, 10.0);
        EXPECT_DOUBLE_EQ(props->MeanCellSize().Y, 5.0);
        EXPECT_TRUE(props->SpatialReference()->IsEqual(utm));
        EXPECT_EQ(props->PixelType(), PT_FLOAT);

        IRasterBandPtr band = first_band(dataset);
        // Row 0 is the northern row in the file as well: pixel (2, 1) is 1 + 1 * 3 + 2 = 6. Had
        // the rows been flipped on the way, pixel (0, 0) would read 4.
        EXPECT_EQ(pixel(band, 0, 0), 1.0);
        EXPECT_EQ(pixel(band, 2, 0), 3.0);
        EXPECT_EQ(pixel(band, 0, 1), 4.0);
        EXPECT_EQ(pixel(band, 2, 1), 6.0);
    }
}

TEST_F(RasterDataset, WithoutSpatialReferenceTheRasterReportsTheUnknownSystem)
{
    create(L"plain.tif", 2, 2);
    // The raster was created with a null reference, yet it reports an object for the unknown
    // system, so callers need not expect null here.
    EXPECT_TRUE(IUnknownCoordinateSystemPtr(IRasterPropsPtr(reopen(L"plain.tif"))->SpatialReference()));
}

TEST_F(RasterDataset, BandsComeInOrderUnderTheirNamesAsTheSameObjects)
{
    IRasterBandCollectionPtr bands(create(L"three.tif", 2, 2, PT_UCHAR, 3));
    ASSERT_EQ(bands->Count(), 3);
    // Asking twice gives the same band object, not two wrappers around one band; the enumeration
    // below hands out these same objects.
    EXPECT_TRUE(bands->Item(1) == bands->Item(1));

    IEnumRasterBandPtr each = bands->Bands();
    for (long i = 0; i < 3; ++i) {
        IRasterBandPtr band = each->Next();
        ASSERT_TRUE(band);
        EXPECT_TRUE(band == bands->Item(i));
        // Names count from 1 while indexes count from 0: Item(0) is Band_1.
        EXPECT_EQ(band->Name(), L"Band_" + std::to_wstring(i + 1));
    }
    // The end of the enumeration is a null pointer, not an error, and Reset starts again at the
    // first band.
    EXPECT_FALSE(each->Next());
    each->Reset();
    EXPECT_TRUE(each->Next() == bands->Item(0));

    EXPECT_EQ(error_of([&] { bands->Item(3); }), E_INVALIDARG);
    EXPECT_EQ(error_of([&] { bands->Item(-1); }), E_INVALIDARG);
}

TEST_F(RasterDataset, AnExistingRasterIsReplacedWithNothingLeftBehind)
{
    {
        // The scope releases the old raster before it is replaced, so no open object still refers
        // to the file.
        IRasterDatasetPtr old = create(L"dem.tif", 2, 2);
        fill_band(first_band(old), [](long, long) { return 5.0; });
    }
    IRasterDatasetPtr replaced = create(L"dem.tif", 4, 3);
    EXPECT_EQ(IRasterPropsPtr(replaced)->Width(), 4);
    // New cells start at 0; a 5 here would mean that pixels of the old raster had come through.
    EXPECT_EQ(pixel(first_band(replaced), 0, 0), 0.0);
    // The new dataset stays writable after the swap.
    fill_band(first_band(replaced), [](long, long) { return 7.0; });
    // Releasing the dataset closes the file, so the listing and the reopened raster show its final
    // state.
    replaced = nullptr;

    EXPECT_EQ(files_in(folder.path()), std::set<std::string>{"dem.tif"});
    IRasterDatasetPtr reopened = reopen(L"dem.tif");
    EXPECT_EQ(IRasterPropsPtr(reopened)->Height(), 3);
    EXPECT_EQ(pixel(first_band(reopened), 3, 2), 7.0);
}

TEST_F(RasterDataset, AFileThatIsNoRasterIsNeverReplaced)
{
    const fs::path notes = folder / "notes.tif";
    std::ofstream(notes) << "my notes";
    std::wstring description;
    // Replacing is meant for rasters. A file that cannot be read as one raises an error that names
    // it, and its contents and the folder stay as they were.
    EXPECT_EQ(error_of([&] { create(L"notes.tif", 2, 2); }, &description), E_FAIL);
    EXPECT_NE(description.find(L"notes.tif"), std::wstring::npos);
    EXPECT_EQ(file_start(notes, 8), "my notes");
    EXPECT_EQ(files_in(folder.path()), std::set<std::string>{"notes.tif"});
}

TEST_F(RasterDataset, BadArgumentsLeaveAnExistingRasterAsItWas)
{
    create(L"dem.tif", 2, 2);
    IRasterWorkspace2Ptr ws = workspace();
    // The name is that of the existing raster, so arguments have to be checked before the old file
    // is touched. Format, column count, cell size and pixel type are varied one at a time from a
    // valid call.
    auto create_with = [&](const wchar_t* format, long columns, double cell, rstPixelType type) {
        return error_of([&] {
            ws->CreateRasterDataset(L"dem.tif", format, point(0, 0), columns, 2, cell, cell, 1, type, nullptr, true);
        });
    };
    EXPECT_EQ(create_with(L"PNG", 2, 1.0, PT_FLOAT), E_INVALIDARG);
    EXPECT_EQ(create_with(L"TIFF", 0, 1.0, PT_FLOAT), E_INVALIDARG);
    EXPECT_EQ(create_with(L"TIFF", 2, -1.0, PT_FLOAT), E_INVALIDARG);
    // Complex and one-bit pixels are refused when a raster is created, although rstPixelType has
    // values for them.
    EXPECT_EQ(create_with(L"TIFF", 2, 1.0, PT_COMPLEX), E_INVALIDARG);
    EXPECT_EQ(create_with(L"TIFF", 2, 1.0, PT_U1), E_INVALIDARG);
    EXPECT_EQ(error_of([&] {
                  ws->CreateRasterDataset(L"dem.tif", L"TIFF", nullptr, 2, 2, 1, 1, 1, PT_FLOAT, nullptr, true);
              }),
              E_POINTER);
    EXPECT_EQ(error_of([&] {
                  // A new point has no coordinates until they are put. It is refused as a bad
                  // argument, while a null point above raises E_POINTER.
                  IPointPtr empty = create_geometry(esriGeometryPoint);
                  ws->CreateRasterDataset(L"dem.tif", L"TIFF", empty, 2, 2, 1, 1, 1, PT_FLOAT, nullptr, true);
              }),
              E_INVALIDARG);
    EXPECT_EQ(IRasterPropsPtr(reopen(L"dem.tif"))->Width(), 2);
    EXPECT_EQ(files_in(folder.path()), std::set<std::string>{"dem.tif"});
}

TEST_F(RasterDataset, ARasterThatIsNotPermanentGoesWithItsLastReference)
{
    // The last argument, false, makes the raster temporary: its file is deleted when the last
    // object that uses it is released.
    IRasterDatasetPtr scratch =
        workspace()->CreateRasterDataset(L"scratch.tif", L"TIFF", point(0, 0), 2, 2, 1, 1, 1, PT_FLOAT, nullptr, false);
    // The band keeps the dataset alive, so dropping the dataset pointer alone must not delete the
    // file.
    IRasterBandPtr band = first_band(scratch);
    scratch = nullptr;
    EXPECT_TRUE(fs::exists(folder / "scratch.tif"));  // the band still holds it
    band = nullptr;
    EXPECT_FALSE(fs::exists(folder / "scratch.tif"));
}

TEST_F(RasterDataset, BadPathsAndNamesRaiseClearErrors)
{
    std::ofstream(folder / "readme.txt") << "not a raster";
    fs::create_directory(folder / "sub");
    IRasterWorkspace2Ptr ws = workspace();
    // A name has to be a plain file name. Both the slash and the backslash count as separators, so
    // "sub\dem.tif" is refused as a path, whether or not such a file exists, and so is the empty
    // name. An existing file or folder that is no raster gives E_FAIL instead.
    struct Case {
        const wchar_t* name;
        HRESULT expected;
    } const cases[] = {
        {L"missing.tif", STG_E_FILENOTFOUND}, {L"readme.txt", E_FAIL},         {L"sub", E_FAIL},
        {L"../escape.tif", E_INVALIDARG},     {L"sub\\dem.tif", E_INVALIDARG}, {L"", E_INVALIDARG},
    };
    for (const Case& c : cases) {
        std::wstring description;
        EXPECT_EQ(error_of([&] { ws->OpenRasterDataset(c.name); }, &description), c.expected) << fs::path(c.name);
        // The empty name has no text to look for in the description; the other errors must mention
        // the file they are about.
        if (*c.name) {
            EXPECT_NE(description.find(fs::path(c.name).filename().wstring()), std::wstring::npos) << description;
        }
    }
    EXPECT_EQ(error_of([&] {
                  ws->CreateRasterDataset(L"../out.tif", L"TIFF", point(0, 0), 1, 1, 1, 1, 1, PT_FLOAT, nullptr, true);
              }),
              E_INVALIDARG);
    // The refused name pointed to the folder above, so that is where a stray file would have
    // appeared.
    EXPECT_FALSE(fs::exists(folder.path().parent_path() / "out.tif"));
}

TEST_F(RasterDataset, IsADatasetOfItsFolderWorkspace)
{
    create(L"dem.tif", 2, 2);
    IRasterWorkspace2Ptr ws = workspace();
    IWorkspacePtr as_workspace(ws);
    ASSERT_TRUE(as_workspace);
    EXPECT_EQ(as_workspace->Type(), esriFileSystemWorkspace);
    // The paths are compared by the folder they lead to, not by spelling, since a separator or a
    // symbolic link may make the texts differ.
    EXPECT_TRUE(fs::equivalent(fs::path(as_workspace->PathName()), folder.path()));

    IDatasetPtr dataset(ws->OpenRasterDataset(L"dem.tif"));
    EXPECT_EQ(dataset->Name(), L"dem.tif");
    EXPECT_EQ(dataset->Type(), esriDTRasterDataset);
    EXPECT_EQ(dataset->Category(), L"TIFF Raster Dataset");
    EXPECT_TRUE(fs::equivalent(fs::path(dataset->Workspace()->PathName()), folder.path()));
    // A raster dataset has no subsets, but it still returns an enumerator, which is empty, and not
    // null.
    EXPECT_FALSE(dataset->Subsets()->Next());

    // The name object describes the dataset and can open it again by itself, without going through
    // the workspace pointer.
    INamePtr name = dataset->FullName();
    EXPECT_EQ(IDatasetNamePtr(name)->Name(), L"dem.tif");
    EXPECT_EQ(IDatasetNamePtr(name)->Type(), esriDTRasterDataset);
    IRasterDatasetPtr reopened(name->Open());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(fs::path(reopened->CompleteName()), folder / "dem.tif");
}

TEST_F(RasterDataset, DeleteRenameAndCopyMoveTheFilesWithTheirSideFiles)
{
    {
        IRasterDatasetPtr dataset = create(L"dem.tif", 2, 2);
        fill_band(first_band(dataset), [](long column, long) { return column; });
    }
    // The raster is reopened first, because statistics of a raster opened to read go into a side
    // file; that file has to follow the raster in the steps below.
    first_band(reopen(L"dem.tif"))->ComputeStatsAndHist();  // statistics beside the file

    IDatasetPtr dataset(reopen(L"dem.tif"));
    dataset->Rename(L"height.tif");
    EXPECT_EQ(dataset->Name(), L"height.tif");
    // The same object goes on working after the rename and reads from the new file: column 1 holds
    // 1.
    EXPECT_EQ(pixel(first_band(dataset), 1, 0), 1.0);
    // The statistics are still there, so the side file was renamed along with the raster.
    EXPECT_TRUE(first_band(dataset)->HasStatistics());

    fs::create_directory(folder / "copies");
    IWorkspacePtr copies(raster::open_raster_workspace((folder / "copies").wstring()));
    INamePtr copy = dataset->Copy(L"copy.tif", copies);
    EXPECT_EQ(pixel(first_band(IRasterDatasetPtr(copy->Open())), 1, 1), 1.0);
    // Copying does not replace a raster that is already there under that name, unlike creating
    // one.
    EXPECT_EQ(error_of([&] { dataset->Copy(L"copy.tif", copies); }), E_INVALIDARG);
    EXPECT_EQ(error_of([&] { dataset->Rename(L"../up.tif"); }), E_INVALIDARG);

    // The band is taken before the deletion, to check that a pointer still held raises E_FAIL
    // afterwards and does not read on from a file that is gone.
    IRasterBandPtr band = first_band(dataset);
    dataset->Delete();
    // Just the subfolder is left: neither the raster nor its statistics file remains.
    EXPECT_EQ(files_in(folder.path()), std::set<std::string>{"copies"});
    EXPECT_EQ(error_of([&] { pixel(band, 0, 0); }), E_FAIL);
}

TEST(RasterWorkspace, IsAFolderGivenWithEitherSeparator)
{
    velkor::test::TempDir folder;
    EXPECT_TRUE(raster::is_raster_workspace(folder.path().wstring()));
    EXPECT_FALSE(raster::is_raster_workspace((folder / "none").wstring()));
    EXPECT_EQ(error_of([&] { raster::open_raster_workspace((folder / "none").wstring()); }), STG_E_FILENOTFOUND);

    // A trailing backslash on the parent folder is accepted, and the new folder is created inside
    // it.
    IRasterWorkspace2Ptr created = raster::create_raster_workspace(folder.path().wstring() + L"\\", L"rasters");
    EXPECT_TRUE(fs::is_directory(folder / "rasters"));
    created->CreateRasterDataset(L"a.tif", L"TIFF", point(0, 0), 1, 1, 1, 1, 1, PT_UCHAR, nullptr, true);
    std::wstring backslashed = (folder / "rasters").wstring();
    // With the separators turned round, the same folder must still be found, so paths written in
    // the Windows way work where the system uses slashes.
    std::replace(backslashed.begin(), backslashed.end(), L'/', L'\\');
    EXPECT_EQ(raster::open_raster_workspace(backslashed)->OpenRasterDataset(L"a.tif")->Format(), L"TIFF");

    // The parent folder must exist already; it is not created along the way. The name of the new
    // folder follows the rule for raster names and may not lead out of the parent.
    EXPECT_EQ(error_of([&] { raster::create_raster_workspace((folder / "none").wstring(), L"x"); }),
              STG_E_FILENOTFOUND);
    EXPECT_EQ(error_of([&] { raster::create_raster_workspace(folder.path().wstring(), L"../x"); }), E_INVALIDARG);
}

TEST(Tin, OpeningOneSaysTinsAreNotAvailable)
{
    std::wstring description;
    // TINs are not supported, and the call reports that by raising E_NOTIMPL with a description
    // that mentions TIN, so the user learns what is missing.
    EXPECT_EQ(error_of([] { raster::raise_tin_not_available(); }, &description), E_NOTIMPL);
    EXPECT_NE(description.find(L"TIN"), std::wstring::npos);
}

}  // namespace

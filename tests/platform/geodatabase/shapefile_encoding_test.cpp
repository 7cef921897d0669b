// New shapefiles keep every character: they are written as UTF-8 and say so
// in a .cpg; older ones are read in the encoding they declare.
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <fstream>

#include "platform/geodatabase/text_decoding.h"
#include "tests/platform/geodatabase/workspace_fixture.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

// Greek, Japanese and German: ISO-8859-1 could hold only the last, so a writer that fell back to
// it would lose the first two.
const std::wstring texts[] = {L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac", L"\u6771\u4eac\u90fd", L"K\u00f6ln"};

TEST(ShapefileEncoding, NewShapefilesAreUtf8WithACpgAndKeepEveryCharacter)
{
    velkor::test::TempDir dir;
    IWorkspacePtr workspace = create_workspace(Kind::Shapefile, dir.path());
    ITablePtr table(create_feature_class(IFeatureWorkspacePtr(workspace), L"places", esriGeometryPoint));
    const long label = table->FindField(L"label");
    ICursorPtr insert = table->Insert(false);
    IRowBufferPtr buffer = table->CreateRowBuffer();
    // One buffer serves every row, and only its label changes between inserts.
    for (const auto& text : texts) {
        buffer->put_Value(label, VARIANT(text.c_str()));
        insert->InsertRow(buffer);
    }
    insert->Flush();
    // The cursor, the table and the workspace are let go before GDAL opens the files by itself, so
    // that the check rests on what reached the disk and not on anything still held here.
    insert = nullptr;
    table = nullptr;
    workspace = nullptr;

    const fs::path folder = dir / "data";
    // The comparison is with the whole file, so a line break after the name would fail it too.
    EXPECT_EQ(velkor::test::file_bytes(folder / "places.cpg"), "UTF-8");
    // Read back by GDAL alone: the values come out as they went in.
    std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open((folder / "places.shp").c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    ASSERT_TRUE(dataset);
    OGRLayer* layer = dataset->GetLayer(0);
    std::vector<std::string> read;
    for (auto& feature : *layer)
        read.push_back(feature->GetFieldAsString("label"));
    // GDAL hands out the text as UTF-8, so these narrow literals match only when the compiler
    // encodes them as UTF-8 as well.
    EXPECT_EQ(read,
              (std::vector<std::string>{"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac", "\u6771\u4eac\u90fd",
                                        "K\u00f6ln"}));
}

TEST(ShapefileEncoding, AnExistingLatin1ShapefileIsReadInItsOwnEncoding)
{
    velkor::test::TempDir dir;
    const fs::path folder = dir / "old";
    fs::create_directory(folder);
    {
        GDALAllRegister();
        std::unique_ptr<GDALDataset> dataset(GetGDALDriverManager()
                                                 ->GetDriverByName("ESRI Shapefile")
                                                 ->Create(folder.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        // GDAL takes field text as UTF-8 and recodes it to the layer's encoding: the two bytes C3
        // B6 of the second letter become the single byte F6 in the .dbf.
        const char* options[] = {"ENCODING=ISO-8859-1", nullptr};
        OGRLayer* layer = dataset->CreateLayer("towns", nullptr, wkbPoint, const_cast<char**>(options));
        OGRFieldDefn name("NAME", OFTString);
        layer->CreateField(&name);
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("NAME", "K\u00f6ln");
        feature.SetGeometry(std::make_unique<OGRPoint>(1, 2).get());
        ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
    // Makes sure the file does not hold the name as UTF-8; if it did, a reader that ignored the
    // declared encoding would pass as well.
    ASSERT_EQ(velkor::test::file_bytes(folder / "towns.dbf").find("K\xc3\xb6ln"), std::string::npos);
    IWorkspacePtr workspace = factory_for(Kind::Shapefile)->OpenFromFile(com::path_text(folder));
    ITablePtr table(IFeatureWorkspacePtr(workspace)->OpenTable(L"towns"));
    IRowPtr row = table->Search(nullptr, false)->NextRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Value(table->FindField(L"NAME")), VARIANT(L"K\u00f6ln"));
}

// towns.shp whose NAME holds ISO-8859-1 bytes under language byte 0, with
// the given .cpg or none.
void write_latin1_towns(const fs::path& folder, const char* code_page)
{
    fs::create_directory(folder);
    {
        GDALAllRegister();
        std::unique_ptr<GDALDataset> dataset(GetGDALDriverManager()
                                                 ->GetDriverByName("ESRI Shapefile")
                                                 ->Create(folder.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        // No recoding: the bytes go in as they are.
        const char* options[] = {"ENCODING=", nullptr};
        OGRLayer* layer = dataset->CreateLayer("towns", nullptr, wkbPoint, const_cast<char**>(options));
        OGRFieldDefn name("NAME", OFTString);
        layer->CreateField(&name);
        // The literal is split after \xDF because a hex escape takes every hex digit that follows,
        // and the "e" would become part of it.
        for (const char* text : {"caf\xE9", "Stra\xDF" "e", "plain"}) {
            OGRFeature feature(layer->GetLayerDefn());
            feature.SetField("NAME", text);
            feature.SetGeometry(std::make_unique<OGRPoint>(1, 2).get());
            ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
        }
    }
    // The .dbf is patched only after the block above has closed the dataset, so GDAL cannot write
    // its own header over the change.
    std::string dbf = velkor::test::file_bytes(folder / "towns.dbf");
    // Confirms that the byte E9 went in unchanged, since the cases depend on bytes that are not
    // valid UTF-8.
    ASSERT_NE(dbf.find("caf\xE9"), std::string::npos);
    dbf[29] = '\0';
    std::ofstream(folder / "towns.dbf", std::ios::binary | std::ios::trunc) << dbf;
    // Removing a file that does not exist is no error, so this holds whether or not GDAL wrote a
    // .cpg. With a null code_page the folder then has none.
    fs::remove(folder / "towns.cpg");
    if (code_page)
        std::ofstream(folder / "towns.cpg", std::ios::binary) << code_page;
}

TEST(ShapefileEncoding, TextsThatAreNotUtf8AreReadWholeAndStrayBytesAreCounted)
{
    struct Case {
        const char* folder;
        const char* code_page;
        long strays;
    };
    // No code page: code page 1252, which agrees with ISO-8859-1 on these
    // bytes. A .cpg saying UTF-8 over other bytes: each stray byte is kept
    // as its code page 1252 character, and counted.
    const Case cases[] = {{"none", nullptr, 0}, {"utf8", "UTF-8", 2}};
    // Under UTF-8, E9 opens a three-byte sequence and DF a two-byte one, but no continuation byte
    // follows either: two strays, and none in "plain". Without a .cpg the same bytes are ordinary
    // characters of code page 1252, so the count stays 0 while the texts read are the same.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        velkor::test::TempDir dir;
        write_latin1_towns(dir / c.folder, c.code_page);
        IWorkspacePtr workspace = factory_for(Kind::Shapefile)->OpenFromFile(com::path_text(dir / c.folder));
        ITablePtr table(IFeatureWorkspacePtr(workspace)->OpenTable(L"towns"));
        const long name = table->FindField(L"NAME");
        std::vector<VARIANT> read;
        // Opened before the search and asked after the last row, so that the reading of all three
        // rows falls within it.
        const StrayTextScope strays;
        ICursorPtr rows = table->Search(nullptr, false);
        while (IRowPtr row = rows->NextRow())
            read.push_back(row->Value(name));
        EXPECT_EQ(read, (std::vector<VARIANT>{VARIANT(L"caf\u00E9"), VARIANT(L"Stra\u00DFe"), VARIANT(L"plain")}));
        EXPECT_EQ(strays.count(), c.strays);
    }
}

}  // namespace
}  // namespace gdb::test

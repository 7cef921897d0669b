/*
 * Tests the saving and opening of map documents and layer files by a round trip through real files
 * in a temporary folder. The fixture writes sample data and starts a headless application;
 * build_document fills the current document with one example of each stored feature, and
 * check_document later compares whatever document is open with that same list. Tests that need the
 * full document build first, save, disturb the files or the data, open again and then check.
 * Damaged and older files are made by editing the text of a file just saved, so these tests depend
 * on the exact spelling and spacing the writer uses.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/carto/circle_element.h"
#include "platform/carto/document_file.h"
#include "platform/carto/feature_layer.h"
#include "platform/carto/group_layer.h"
#include "platform/carto/hyperlinks.h"
#include "platform/carto/marker_element.h"
#include "platform/carto/numeric_format.h"
#include "platform/carto/raster_layer.h"
#include "platform/carto/rgb_color.h"
#include "platform/carto/simple_marker_symbol.h"
#include "platform/carto/standalone_table.h"
#include "platform/carto/text_element.h"
#include "platform/carto/unique_value_renderer.h"
#include "platform/com/text_encoding.h"
#include "platform/framework/headless_application.h"
#include "platform/geodatabase/workspace.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/raster/iraster_workspace.h"
#include "platform/raster/raster_workspace_factory.h"
#include "tests/platform/carto/carto_fixture.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/carto/shapes.h"
#include "tests/support/temp_dir.h"

namespace carto::test {
namespace {

namespace fs = std::filesystem;
using Names = std::set<std::wstring>;

// An empty file and one that cannot be opened both give an empty string. Binary mode here and in
// write_all keeps the bytes as they are, so text read, edited and written back differs only by the
// edit.
std::string read_all(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_all(const fs::path& path, const std::string& text)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and a
    // reader on the next line sees the whole text.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Changes the first occurrence only, which decides the object that is hit when a key appears many
// times in the file. If the text is not there, the test is marked as failed but goes on with the
// content unchanged, so the edits in the tests must follow any change in how the writer formats
// its output.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class DocumentFileTest : public ::testing::Test {
protected:
    // The order matters: the project folder must exist before the data is written into it, and the
    // application starts last, once all files are in place.
    DocumentFileTest()
    {
        fs::create_directories(project_);
        make_data(project_);
        // A GeoTIFF of 4 x 3 cells over the cities.
        raster::open_raster_workspace(project_.wstring())
            ->CreateRasterDataset(L"dem.tif", L"TIFF", point(9, 49), 4, 3, 1.5, 2, 1, PT_FLOAT,
                                  create_spatial_reference_environment()->CreateGeographicCoordinateSystem(4326), true);
        framework::ApplicationOptions options;
        options.untitled_folder = dir_ / "untitled";
        options.load_extensions = false;
        app_ = com::make<framework::HeadlessApplication>(options);
    }
    ~DocumentFileTest() override { app_->Shutdown(); }

    // Asks the application on each call instead of keeping a pointer, so that a test which has
    // just opened or created a document works with the current one.
    IMxDocumentPtr document() { return IMxDocumentPtr(app_->Document()); }

    // Takes the folder as a parameter because tests move the data; the geopackage is expected
    // under its fixed name in that folder.
    IFeatureWorkspacePtr workspace(const fs::path& folder)
    {
        return IFeatureWorkspacePtr(
            gdb::new_access_workspace_factory()->OpenFromFile((folder / "data.gpkg").wstring()));
    }

    // Two maps; the first with a group holding a feature layer and a raster
    // layer, a stand-alone table and three graphics; a selection, definition
    // queries, field settings and a renderer.
    void build_document()
    {
        auto data = workspace(project_);
        auto doc = document();
        auto main = doc->FocusMap();
        // The current document's focus map becomes the first map. The names of both maps are
        // checked later, by index and through the focus map.
        main->put_Name(L"Main");

        auto cities = com::make<FeatureLayer>();
        cities->putref_FeatureClass(data->OpenFeatureClass(L"cities"));
        cities->put_Name(L"Cities");
        cities->put_DefinitionExpression(L"POP > 1000");
        cities->put_DisplayField(L"NAME");
        // Both selected cities also pass the query POP > 1000 set above, so selection and query
        // can be checked separately: the query leaves B, C, D and E, the selection B and D.
        cities->SelectFeatures(where(L"NAME IN ('B', 'D')"), esriSelectionResultNew, false);
        auto info = cities->FieldInfo(cities->FindField(L"POP"));
        info->put_Alias(L"Population");
        auto format = com::make<NumericFormat>();
        // One decimal place. The later check formats 1500.25, which binary floating point holds
        // exactly, so it is a true tie and comes out as 1500.2, not 1500.3.
        format->put_RoundingValue(1);
        info->put_NumberFormat(format);
        auto renderer = com::make<UniqueValueRenderer>();
        renderer->put_Field(0, L"NAME");
        // The same symbol object serves the renderer's value B and the marker element below. After
        // loading, both places must give the red colour again.
        auto red = com::make<SimpleMarkerSymbol>();
        red->put_Color(make_rgb_color(255, 0, 0));
        renderer->AddValue(L"B", L"NAME", red);
        renderer->AddValue(L"D", L"NAME", com::make<SimpleMarkerSymbol>());
        cities->putref_Renderer(renderer);

        auto elevation = com::make<RasterLayer>();
        elevation->CreateFromFilePath((project_ / "dem.tif").wstring());
        elevation->put_Name(L"Elevation");
        // Hidden because visible is what the other layers are left as; a loader that dropped the
        // flag would be noticed by check_document.
        elevation->put_Visible(false);

        auto group = com::make<GroupLayer>();
        group->put_Name(L"Group");
        // The raster is added before the cities, yet check_document finds the cities at index 0
        // and the raster at index 1. Error texts such as maps[0].layers[0].layers[0] rely on that
        // order too.
        group->Add(elevation);
        group->Add(cities);
        main->AddLayer(group);

        auto owners = make_standalone_table(data->OpenTable(L"owners"));
        ITableDefinitionPtr(owners)->put_DefinitionExpression(L"OWNER <> 'Ann'");
        // No filter is given, so the definition query set on the line before is what narrows the
        // rows; the check expects Bo alone.
        ITableSelectionPtr(owners)->SelectRows(nullptr, esriSelectionResultNew, false);
        IStandaloneTableCollectionPtr(main)->AddStandaloneTable(owners);

        IGraphicsContainerPtr graphics(main);
        auto marker = com::make<MarkerElement>();
        marker->put_Geometry(point(1, 2));
        marker->put_Symbol(red);
        auto label = com::make<TextElement>();
        label->put_Geometry(point(3, 4));
        // The accented letter shows that text outside ASCII survives the way to the file and back.
        label->put_Text(L"Label \u00e9");
        auto ring = com::make<CircleElement>();
        ring->put_Geometry(circle(5, 5, 2));
        // The elements are read back in the order they are added here: marker, label, ring.
        for (const IElementPtr& element : {IElementPtr(marker), IElementPtr(label), IElementPtr(ring)})
            graphics->AddElement(element, 0);
        IGraphicsContainerSelectPtr(main)->SelectElement(label);
        // The same box as the raster covers: 9 + 4 * 1.5 = 15 across and 49 + 3 * 2 = 55 up. The
        // right edge, 15, is what gets checked after loading, for both the view and the raster.
        IActiveViewPtr(main)->put_Extent(envelope(9, 49, 15, 55));

        auto overview = doc->Maps()->Create();
        overview->put_Name(L"Overview");
        // A second layer on the same feature class with the opposite query, which leaves only city
        // A. Mixed-up settings between two layers of one source would show up in the names found.
        auto all = make_feature_layer(data->OpenFeatureClass(L"cities"));
        ITableDefinitionPtr(all)->put_DefinitionExpression(L"POP < 1000");
        overview->AddLayer(ILayerPtr(all));
        doc->Maps()->Add(overview);
        // The focus goes to the second map, so a loader that simply focused the first one would
        // fail the check.
        doc->putref_FocusMap(overview);
    }

    // Everything build_document made, with the data in `folder`.
    void check_document(const fs::path& folder)
    {
        auto doc = document();
        ASSERT_EQ(doc->Maps()->Count(), 2);
        auto main = doc->Maps()->Item(0);
        EXPECT_EQ(main->Name(), L"Main");
        EXPECT_EQ(doc->FocusMap()->Name(), L"Overview");

        ASSERT_EQ(main->LayerCount(), 1);
        auto group = ICompositeLayerPtr(main->Layer(0));
        ASSERT_TRUE(group);
        EXPECT_EQ(main->Layer(0)->Name(), L"Group");
        ASSERT_EQ(group->Count(), 2);
        IRasterLayerPtr elevation(group->Layer(1));
        ASSERT_TRUE(elevation);
        EXPECT_TRUE(ILayerPtr(elevation)->Valid());
        EXPECT_EQ(ILayerPtr(elevation)->Name(), L"Elevation");
        EXPECT_FALSE(ILayerPtr(elevation)->Visible());
        // The paths are compared with the folder passed in, which tells a layer that found its
        // data in the expected place from one that found a copy elsewhere.
        EXPECT_EQ(fs::path(elevation->FilePath()), folder / "dem.tif");
        EXPECT_EQ(elevation->ColumnCount(), 4);
        EXPECT_EQ(elevation->RowCount(), 3);
        EXPECT_EQ(elevation->Dataset()->Format(), L"TIFF");
        EXPECT_DOUBLE_EQ(ILayerPtr(elevation)->AreaOfInterest()->XMax(), 15);
        IGeoFeatureLayerPtr cities(group->Layer(0));
        ASSERT_TRUE(cities);

        EXPECT_TRUE(ILayerPtr(cities)->Valid());
        // Proves which geopackage the layer was connected to; the names found by the queries below
        // would be the same for the data in its old and its new folder.
        EXPECT_EQ(fs::path(IDatasetPtr(cities)->Workspace()->PathName()), folder / "data.gpkg");
        EXPECT_EQ(ITableDefinitionPtr(cities)->DefinitionExpression(), L"POP > 1000");
        EXPECT_EQ(cities->DisplayField(), L"NAME");
        EXPECT_EQ(texts(IFeatureSelectionPtr(cities)->SelectionSet()->Search(nullptr, false), L"NAME"),
                  (Names{L"B", L"D"}));
        EXPECT_EQ(texts(cities->Search(nullptr, false), L"NAME"), (Names{L"B", L"C", L"D", L"E"}));
        ILayerFieldsPtr fields(cities);
        auto info = fields->FieldInfo(fields->FindField(L"POP"));
        EXPECT_EQ(info->Alias(), L"Population");
        EXPECT_EQ(info->AsString(VARIANT(1500.25)), L"1500.2");
        IUniqueValueRendererPtr renderer(cities->Renderer());
        ASSERT_TRUE(renderer);
        EXPECT_EQ(renderer->Field(0), L"NAME");
        EXPECT_EQ(renderer->ValueCount(), 2);
        // The red component sits in the lowest byte, so RGB(255, 0, 0) is the number 255.
        EXPECT_EQ(IMarkerSymbolPtr(renderer->Symbol(L"B"))->Color()->RGB(), 255);

        IStandaloneTableCollectionPtr tables(main);
        ASSERT_EQ(tables->StandaloneTableCount(), 1);
        auto owners = tables->StandaloneTable(0);
        EXPECT_TRUE(owners->Valid());
        EXPECT_EQ(ITableDefinitionPtr(owners)->DefinitionExpression(), L"OWNER <> 'Ann'");
        EXPECT_EQ(texts(ITableSelectionPtr(owners)->SelectionSet()->Search(nullptr, false), L"OWNER"), Names{L"Bo"});

        IGraphicsContainerPtr graphics(main);
        // The container keeps its own reading position, so it must be reset before the elements
        // are counted off with Next. The null after the third one shows that nothing was added
        // twice.
        graphics->Reset();
        auto marker = graphics->Next();
        auto label = graphics->Next();
        auto ring = graphics->Next();
        ASSERT_TRUE(ring);
        EXPECT_EQ(graphics->Next(), nullptr);
        EXPECT_TRUE(same_shape(marker->Geometry(), point(1, 2)));
        EXPECT_EQ(IMarkerElementPtr(marker)->Symbol()->Color()->RGB(), 255);
        EXPECT_EQ(ITextElementPtr(label)->Text(), L"Label \u00e9");
        EXPECT_TRUE(same_shape(ring->Geometry(), circle(5, 5, 2)));
        IGraphicsContainerSelectPtr selection(main);
        EXPECT_EQ(selection->ElementSelectionCount(), 1);
        EXPECT_TRUE(selection->ElementSelected(label));
        EXPECT_DOUBLE_EQ(IActiveViewPtr(main)->Extent()->XMax(), 15);

        auto overview = doc->Maps()->Item(1);
        ASSERT_EQ(overview->LayerCount(), 1);
        EXPECT_EQ(texts(IFeatureLayerPtr(overview->Layer(0))->Search(nullptr, false), L"NAME"), Names{L"A"});
        // Neither loading nor the reads above may mark the document as changed. This also means
        // the method can be used only when the document has just been opened or saved.
        EXPECT_FALSE(IDocumentDirty2Ptr(doc)->IsDirty());
    }

    // The order of these members matters: project_ is computed from dir_, and app_, declared last,
    // is released first, while the folder object still exists.
    velkor::test::TempDir dir_;
    fs::path project_ = dir_ / "project";
    com::ptr<framework::HeadlessApplication> app_;
};

TEST_F(DocumentFileTest, SavesAndOpensEverythingAndFollowsAMovedFolder)
{
    build_document();
    const auto file = project_ / "map.mxd";
    app_->SaveAsDocument(file.wstring(), false);
    EXPECT_FALSE(IDocumentDirty2Ptr(app_->Document())->IsDirty());
    EXPECT_EQ(app_->Document()->Title(), L"map");

    // Replaces the built document by an empty one with a single map, so that the two maps found
    // later must come from the file and not from memory.
    ASSERT_TRUE(app_->NewDocument(false, L""));
    EXPECT_EQ(document()->Maps()->Count(), 1);
    ASSERT_TRUE(app_->OpenDocument(file.wstring()));
    // No notes are expected when all sources are found; each one is reported as a failure with its
    // text.
    for (const auto& note : app_->open_notes())
        ADD_FAILURE() << std::string(note.begin(), note.end());
    check_document(project_);

    // Only the document moves: the data is found where it was.
    fs::create_directories(dir_ / "elsewhere");
    // The original data stays in the project folder while nothing lies beside the copy, so only
    // the stored absolute path can lead to it.
    fs::copy_file(file, dir_ / "elsewhere" / "map.mxd");
    ASSERT_TRUE(app_->OpenDocument((dir_ / "elsewhere" / "map.mxd").wstring()));
    check_document(project_);

    // The folder moves with its data: the paths stored relative to it lead there.
    const auto moved = dir_ / "moved";
    // Now the opposite case: the old absolute path no longer exists, and the data is reached only
    // through the path relative to the document.
    fs::rename(project_, moved);
    ASSERT_TRUE(app_->OpenDocument((moved / "map.mxd").wstring()));
    check_document(moved);
    // The document opened last stands at the end of the template list, under the path it was
    // opened from.
    auto templates = app_->Templates();
    EXPECT_EQ(fs::path(templates->Item(templates->Count() - 1)), moved / "map.mxd");
}

TEST_F(DocumentFileTest, ASavedFileIsReadableByOthersOrKeepsTheModeOfTheFileItReplaces)
{
    build_document();
    const auto file = project_ / "map.mxd";
    const auto mode = [](const fs::path& path) { return fs::status(path).permissions() & fs::perms::mask; };
    app_->SaveAsDocument(file.wstring(), false);
    EXPECT_EQ(mode(file), fs::perms(0644));

    // 0660 differs from 0644 both in the group's right to write and in the others' right to read,
    // so a save that went back to the default mode would be seen.
    fs::permissions(file, fs::perms(0660));
    app_->SaveDocument();
    EXPECT_EQ(mode(file), fs::perms(0660));

    write_layer_file(project_ / "group.lyr", document()->Maps()->Item(0)->Layer(0));
    EXPECT_EQ(mode(project_ / "group.lyr"), fs::perms(0644));
}

TEST_F(DocumentFileTest, AMissingDataSourceGivesABrokenLayerThatKeepsItsSettings)
{
    build_document();
    const auto file = project_ / "map.mxd";
    app_->SaveAsDocument(file.wstring(), false);
    // Both sources leave the project folder, so neither the relative nor the absolute path leads
    // to them. They are kept in the parent folder to be put back later.
    fs::rename(project_ / "data.gpkg", dir_ / "data.gpkg");
    fs::rename(project_ / "dem.tif", dir_ / "dem.tif");

    ASSERT_TRUE(app_->OpenDocument(file.wstring()));
    // The feature layers of both maps, the table and the raster.
    ASSERT_EQ(app_->open_notes().size(), 4u);
    EXPECT_NE(app_->open_notes()[0].find(L"data.gpkg"), std::wstring::npos);
    auto group = ICompositeLayerPtr(document()->Maps()->Item(0)->Layer(0));
    // A broken layer still has its place in the group and its name, but no feature class or
    // raster; a search throws instead of returning an empty result.
    IFeatureLayerPtr cities(group->Layer(0));
    EXPECT_FALSE(ILayerPtr(cities)->Valid());
    EXPECT_FALSE(ILayerPtr(group->Layer(1))->Valid());
    EXPECT_EQ(IRasterLayerPtr(group->Layer(1))->Raster(), nullptr);
    EXPECT_EQ(cities->FeatureClass(), nullptr);
    EXPECT_THROW(cities->Search(nullptr, false), _com_error);
    EXPECT_EQ(ILayerPtr(cities)->Name(), L"Cities");

    // Saved while broken, the layer loses nothing of what it had.
    app_->SaveAsDocument(file.wstring(), false);
    fs::rename(dir_ / "data.gpkg", project_ / "data.gpkg");
    fs::rename(dir_ / "dem.tif", project_ / "dem.tif");
    ASSERT_TRUE(app_->OpenDocument(file.wstring()));
    check_document(project_);
}

TEST_F(DocumentFileTest, FeatureHyperlinksAreSavedWithTheirLayerAndOlderFilesOpenWithout)
{
    build_document();
    const auto file = project_ / "map.mxd";
    app_->SaveAsDocument(file.wstring(), false);
    // A document saved before any link was added is a document of an older program.
    const std::string without_links = read_all(file);
    EXPECT_EQ(without_links.find("hyperlinks"), std::string::npos);

    // Looks the layer up again on each call, because each OpenDocument below brings in new layers.
    const auto cities_of = [&] {
        return IHyperlinkContainerPtr(ICompositeLayerPtr(document()->Maps()->Item(0)->Layer(0))->Layer(0));
    };
    ASSERT_TRUE(cities_of());
    // Feature 2 has two links, which must both survive in order; the quotation marks test the
    // escaping of text, and type 7 shows that the number comes back unchanged.
    const struct {
        long long feature;
        int type;
        const wchar_t* link;
    } links[] = {{2, 1, L"https://example.org/b"}, {4, 0, L"/data/d \"quoted\".pdf"}, {2, 7, L"macro:run"}};
    for (const auto& link : links)
        cities_of()->AddHyperlink(make_hyperlink(link.feature, link.type, link.link));
    app_->SaveAsDocument(file.wstring(), false);
    const std::string with_links = read_all(file);

    const struct {
        const char* name;
        std::string content;
        std::size_t count;
    } files[] = {{"with links", with_links, std::size(links)}, {"older", without_links, 0}};
    // The file with links is opened first and the older one second, so links left over from the
    // document before would be noticed by the count of zero.
    for (const auto& f : files) {
        write_all(file, f.content);
        ASSERT_TRUE(app_->OpenDocument(file.wstring())) << f.name;
        const IHyperlinkContainerPtr opened = cities_of();
        ASSERT_EQ(opened->HyperlinkCount(), static_cast<long>(f.count)) << f.name;
        for (long i = 0; i < opened->HyperlinkCount(); ++i) {
            EXPECT_EQ(opened->Hyperlink(i)->FeatureId(), links[i].feature);
            EXPECT_EQ(opened->Hyperlink(i)->LinkType(), links[i].type);
            EXPECT_EQ(opened->Hyperlink(i)->Link(), links[i].link);
        }
        check_document(project_);
    }

    // A damaged link is refused with its place, and the open document stays.
    write_all(file, replaced(with_links, "\"link_type\": 0", "\"link_type\": \"document\""));
    try {
        app_->OpenDocument(file.wstring());
        ADD_FAILURE() << "opened a damaged link";
    } catch (const _com_error& error) {
        EXPECT_NE(error.Description().find(L"hyperlinks[1]"), std::wstring::npos)
            << com::utf8_from_wide(error.Description());
    }
    // The older file was opened last and has no links. A count of zero therefore shows that the
    // refused file did not replace it, even though its first link could be read.
    EXPECT_EQ(cities_of()->HyperlinkCount(), 0);
}

TEST_F(DocumentFileTest, TheDisplayFieldIsStoredWithTheLayerAndOlderFilesTakeTheDefault)
{
    auto layer = make_feature_layer(workspace(project_)->OpenFeatureClass(L"cities"));
    // POP is chosen because it is not the default: the stored value and the fallback to NAME can
    // then be told apart.
    layer->put_DisplayField(L"POP");
    const auto file = project_ / "cities.lyr";
    write_layer_file(file, ILayerPtr(layer));
    const std::string stored = read_all(file);
    EXPECT_EQ(IFeatureLayerPtr(read_layer_file(file))->DisplayField(), L"POP");

    // A file of a version before layers named their features opens with the
    // layer's text field called NAME.
    write_all(file, replaced(stored, "\"display_field\": \"POP\",", ""));
    ASSERT_EQ(read_all(file).find("display_field"), std::string::npos);
    EXPECT_EQ(IFeatureLayerPtr(read_layer_file(file))->DisplayField(), L"NAME");
}

TEST_F(DocumentFileTest, ADamagedFileIsReportedAndTheOpenDocumentStays)
{
    build_document();
    const auto good = project_ / "map.mxd";
    app_->SaveAsDocument(good.wstring(), false);
    const auto text = read_all(good);

    // The cases go from text that cannot be parsed, through a wrong kind or version of file, to
    // single values that parse but do not fit. Each pairs the content with a part of the message
    // that must be reported.
    const struct {
        std::string content;
        const wchar_t* message;
    } cases[] = {
        {text.substr(0, text.size() / 2), L"Line "},
        {"", L"Line 1, column 1"},
        {std::string("\x89PNG\r\n\x1a\n\0\0", 10), L"not valid UTF-8"},
        {replaced(text, "\"velkor map document\"", "\"something else\""), L"it is not a map document"},
        {replaced(text, "\"version\": 1", "\"version\": 7"), L"format version 7 by a newer version"},
        {replaced(text, "\"visible\": true", "\"visible\": \"yes\""), L"\"visible\" must be true or false"},
        {replaced(text, "{E663A651-8AAD-11D0-BEC7-00805F7C4268}", "{00000000-1111-2222-3333-444444444444}"),
         L"maps[0].layers[0].layers[0]: an object of class"},
        {replaced(text, "\"definition_expression\": \"POP > 1000\"", "\"definition_expression\": \"POP > (1000\""),
         L"\"definition_expression\" is no where clause"},
        {replaced(text, "[1, 2]", "[1, \"two\"]"), L"coords"},
    };
    const auto damaged = project_ / "damaged.mxd";
    for (const auto& c : cases) {
        write_all(damaged, c.content);
        try {
            app_->OpenDocument(damaged.wstring());
            ADD_FAILURE() << "opened a damaged file";
        } catch (const _com_error& error) {
            // The content errors share one code, so callers must tell them apart by the
            // description, which also has to name the file. Only the absent file below has a code
            // of its own.
            EXPECT_EQ(error.Error(), E_FAIL);
            EXPECT_NE(error.Description().find(c.message), std::wstring::npos)
                << std::string(error.Description().begin(), error.Description().end());
            EXPECT_NE(error.Description().find(L"damaged.mxd"), std::wstring::npos);
        }
        // Checked after each case, so a file that fails late, with some layers already read, must
        // leave the open document and its title as untouched as one that fails on its first
        // character.
        EXPECT_EQ(document()->Maps()->Count(), 2);
        EXPECT_EQ(document()->FocusMap()->Name(), L"Overview");
        EXPECT_EQ(app_->Document()->Title(), L"map");
    }
    try {
        app_->OpenDocument((project_ / "absent.mxd").wstring());
        ADD_FAILURE();
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), STG_E_FILENOTFOUND);
    }
    check_document(project_);
}

// A stored selection comes back as the distinct ids it holds, however many
// and in whatever order; ids the layer no longer has stay selected but find
// no row. An id that is no object id is reported by where it stands.
TEST_F(DocumentFileTest, AStoredSelectionComesBackExactlyWithDuplicatesAndUnknownIds)
{
    auto layer = make_feature_layer(workspace(project_)->OpenFeatureClass(L"cities"));
    // One selected id makes the writer put out a list with known text, "[2]", which the edits
    // below replace.
    IFeatureSelectionPtr(layer)->SelectionSet()->Add(2);
    const auto file = project_ / "cities.lyr";
    write_layer_file(file, ILayerPtr(layer));
    const std::string stored = read_all(file);

    // 2 and 4 twice, and 200,000 ids past the layer's rows, last first.
    std::string ids = "4, 2, 2, 4";
    // Ascending and without duplicates: 2, 4 and then 1000 to 200,999, which makes 200,002 ids.
    // The comparison is exact, so it also fixes the order in which the selection hands out its
    // ids.
    std::vector<long long> expected{2, 4};
    for (long long id = 200'999; id >= 1000; --id)
        ids += ", " + std::to_string(id);
    for (long long id = 1000; id <= 200'999; ++id)
        expected.push_back(id);
    const auto selected_ids = [](ILayer* read) {
        std::vector<long long> result;
        IEnumIDsPtr enumeration = IFeatureSelectionPtr(read)->SelectionSet()->IDs();
        // A negative number marks the end of the enumeration, which is possible because object ids
        // are never negative here; the list of damaged cases refuses -2 for the same reason.
        for (long long id = enumeration->Next(); id >= 0; id = enumeration->Next())
            result.push_back(id);
        return result;
    };
    write_all(file, replaced(stored, "\"selection\": [2]", "\"selection\": [" + ids + "]"));
    ILayerPtr read = read_layer_file(file);
    EXPECT_EQ(selected_ids(read), expected);
    // Ids 2 and 4 belong to B and D. The 200,000 others are selected but match no row.
    EXPECT_EQ(texts(IFeatureSelectionPtr(read)->SelectionSet()->Search(nullptr, false), L"NAME"),
              (Names{L"B", L"D"}));
    // Saved again, the same ids come back.
    write_layer_file(file, read);
    EXPECT_EQ(selected_ids(read_layer_file(file)), expected);

    // The number in the brackets is the position in the list, counted from zero: in [1, -2] the
    // first id is accepted and the second reported. 1e300 is a whole number but far too large for
    // a 64-bit id.
    const struct {
        const char* ids;
        const wchar_t* message;
    } damaged[] = {
        {"[1, -2]", L"selection[1]: is not an object id"},
        {"[1.5]", L"selection[0]: is not an object id"},
        {"[1e300]", L"selection[0]: is not an object id"},
        {"[3, \"x\"]", L"selection[1]: a number is expected"},
        {"{\"a\": 1}", L"\"selection\" must be a list"},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.ids);
        write_all(file, replaced(stored, "\"selection\": [2]", std::string("\"selection\": ") + c.ids));
        try {
            read_layer_file(file);
            ADD_FAILURE() << "read a damaged selection";
        } catch (const _com_error& error) {
            EXPECT_NE(error.Description().find(c.message), std::wstring::npos)
                << std::string(error.Description().begin(), error.Description().end());
        }
    }
}

TEST_F(DocumentFileTest, LayerFilesHoldOneLayerOrGroup)
{
    build_document();
    auto group = document()->Maps()->Item(0)->Layer(0);
    const auto file = project_ / "group.lyr";
    write_layer_file(file, group);
    // The folder is renamed between writing and reading, so the group's layers must find their
    // data by the path relative to the layer file.
    fs::rename(project_, dir_ / "moved");
    auto loaded = read_layer_file(dir_ / "moved" / "group.lyr");
    ASSERT_TRUE(ICompositeLayerPtr(loaded));
    auto cities = ICompositeLayerPtr(loaded)->Layer(0);
    EXPECT_TRUE(cities->Valid());
    EXPECT_EQ(ITableDefinitionPtr(cities)->DefinitionExpression(), L"POP > 1000");

    // Breaks the words that say what kind of file this is and leaves the rest intact, so the
    // refusal comes from the kind and not from the layer.
    write_all(dir_ / "moved" / "bad.lyr", replaced(read_all(dir_ / "moved" / "group.lyr"), "layer file", "x"));
    EXPECT_THROW(read_layer_file(dir_ / "moved" / "bad.lyr"), _com_error);
}

// Only the document moves, to a folder that has a folder of the data's
// relative path without the data: the saved absolute path is tried.
TEST_F(DocumentFileTest, ADocumentMovedWithoutItsDataFindsItAtTheSavedAbsolutePath)
{
    const struct {
        const char* name;
        const char* data_folder;  // relative to the document
    } cases[] = {{"beside", "."}, {"subfolder", "shapes"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path project = dir_ / c.name / "project";
        // Normalising removes the dot of the first case, so the workspace is opened under a plain
        // folder path.
        const fs::path data = (project / c.data_folder).lexically_normal();
        fs::create_directories(data);
        IWorkspacePtr folder = gdb::new_shapefile_workspace_factory()->OpenFromFile(data.wstring());
        auto roads = gdb::test::create_feature_class(IFeatureWorkspacePtr(folder), L"roads", esriGeometryPolyline);
        // Starts each round from an empty document, so that layer 0 is the roads layer of this
        // round.
        ASSERT_TRUE(app_->NewDocument(false, L""));
        document()->FocusMap()->AddLayer(ILayerPtr(make_feature_layer(roads)));
        app_->SaveAsDocument((project / "map.mxd").wstring(), false);

        const fs::path elsewhere = dir_ / c.name / "elsewhere";
        // The folder exists here but has no roads in it, so finding the folder must not be enough:
        // the loader has to notice that the data is missing and go on to the absolute path.
        fs::create_directories(elsewhere / c.data_folder);
        fs::copy_file(project / "map.mxd", elsewhere / "map.mxd");
        ASSERT_TRUE(app_->OpenDocument((elsewhere / "map.mxd").wstring()));
        for (const auto& note : app_->open_notes())
            ADD_FAILURE() << com::utf8_from_wide(note);
        EXPECT_TRUE(document()->FocusMap()->Layer(0)->Valid());
    }
}

// A data file swapped for a FIFO would stop the reading for ever: the
// layer comes back broken, with a note naming the file.
TEST_F(DocumentFileTest, ALayerWhoseDataIsAFifoLoadsBroken)
{
    const struct {
        const char* name;
        const char* file;
    } cases[] = {{"shapefile", "roads.shp"}, {"raster", "dem.tif"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_ / c.name;
        fs::create_directories(folder);
        ILayerPtr layer;
        if (std::string(c.name) == "raster") {
            // Works on a copy, which leaves the fixture's own raster as it is.
            fs::copy_file(project_ / "dem.tif", folder / "dem.tif");
            auto raster = com::make<RasterLayer>();
            raster->CreateFromFilePath((folder / "dem.tif").wstring());
            layer = ILayerPtr(raster);
        } else {
            IWorkspacePtr shapes = gdb::new_shapefile_workspace_factory()->OpenFromFile(folder.wstring());
            layer = ILayerPtr(make_feature_layer(
                gdb::test::create_feature_class(IFeatureWorkspacePtr(shapes), L"roads", esriGeometryPolyline)));
        }
        write_layer_file(folder / "layer.lyr", layer);
        // Gives up the test's hold on the layer before its data file is removed and replaced.
        layer = nullptr;
        fs::remove(folder / c.file);
        // The name must be free, since mkfifo fails if a file exists. Nobody ever opens the other
        // end, so a plain open for reading would wait without end; the loader has to look at the
        // kind of file first.
        ASSERT_EQ(::mkfifo((folder / c.file).c_str(), 0600), 0);

        std::vector<std::wstring> notes;
        ILayerPtr loaded = read_layer_file(folder / "layer.lyr", &notes);
        ASSERT_TRUE(loaded);
        EXPECT_FALSE(loaded->Valid());
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_NE(notes[0].find(L"is not a regular file"), std::wstring::npos) << com::utf8_from_wide(notes[0]);
        fs::remove(folder / c.file);
    }
}

}  // namespace
}  // namespace carto::test

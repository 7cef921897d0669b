// The messages validation gives for wrong inputs: text, type and code.
#include <gtest/gtest.h>

#include <cpl_error.h>
#include <cpl_conv.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_input_table.h"
#include "tests/geoprocessing/gp_fixture.h"
#include "tests/geoprocessing/tool_fixture.h"

namespace gp::test {
namespace {

// Input tables with explicit geometry and Z demands, which no published
// tool makes.
class InputTablesTool : public GpFunctionBase {
public:
    // The body runs after the three members are built, so add_parameter takes finished tables. The
    // order of the calls fixes the parameter order, which the index column of the cases relies on:
    // polygons is 0, with_z is 1, without_z is 2.
    InputTablesTool()
        : polygons_(L"polygons", L"Polygons", esriGPParameterTypeOptional),
          with_z_(L"with_z", L"With Z", esriGPParameterTypeOptional),
          without_z_(L"without_z", L"Without Z", esriGPParameterTypeOptional)
    {
        polygons_.add_geometry_type(esriGeometryPolygon);
        // The two Z tables differ only in the second argument, and the cases show its effect: with
        // true the flat class lines is rejected, with false the Z class zlines is.
        with_z_.set_z_check(true, true);
        without_z_.set_z_check(true, false);
        add_parameter(polygons_);
        add_parameter(with_z_);
        add_parameter(without_z_);
    }
    std::wstring name() override { return L"VelkorTest_InputTables"; }
    std::wstring display_name() override { return L"Input Tables"; }
    long help_context() override { return 0; }
    // The tests only validate this tool, so there is nothing to run.
    void execute(vp_type&, velkor::ProgressTracker&) override {}

private:
    gputils::GpInputTable polygons_;
    gputils::GpInputTable with_z_;
    gputils::GpInputTable without_z_;
};

void write_text(const std::filesystem::path& file, const char* text)
{
    // The temporary stream is flushed and closed at the end of this statement, so a caller can
    // open the file as soon as the function returns. Truncation lets it replace a file that is
    // already there.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// One tool call with the single message it is checked for. A case looks at one index only, so
// messages for the other parameters neither pass nor fail it.
struct Case {
    const char* what;
    const wchar_t* tool;
    // "%d" in a value stands for the folder of the data.
    std::vector<ParameterText> texts;
    // Decides how an output that is already there is judged: the "output that exists" pair has the
    // same inputs and the same text, but is an error with code 1 when this is false and a warning
    // with code 0 when it is true.
    bool overwrite;
    // Zero-based place of the message, which follows the parameter and not the order of texts:
    // level_of_detail stands third in its list, yet its message is read at 3. A value with an
    // empty name goes by its place instead, so the second unnamed one is judged at 1.
    long index;
    esriGPMessageType type;
    // In the cases below this is 1 for errors and 0 for warnings and informative messages alike,
    // so only the type tells the last two apart.
    HRESULT code;
    // Compared as a whole after expand, so a change of a quote, a space or a full stop in a
    // message fails the case.
    const wchar_t* text;
};

class ValidationMessages : public ToolFixture {
protected:
    void SetUp() override
    {
        // The classes are made to be wrong for particular tools, so a change here can turn a case
        // around. The text field label is refused as an area output, for instance, while the
        // double field area only draws a warning.
        IFeatureWorkspacePtr data = create_geopackage(dir_.path());
        create_feature_class(data, L"lines", esriGeometryPolyline, {{L"label", esriFieldTypeString}}, false, 3857);
        // The same shape type as lines but with Z, so that the Z cases differ in nothing else that
        // matters to them.
        create_feature_class(data, L"zlines", esriGeometryPolyline, {}, true, 3857);
        create_feature_class(data, L"points", esriGeometryPoint);
        create_feature_class(data, L"polygons", esriGeometryPolygon,
                             {{L"area", esriFieldTypeDouble}, {L"label", esriFieldTypeString}}, false, 3857);
        // Used only as an output that is already there. It has to be made before validation for
        // the overwrite pair to have something to find.
        create_feature_class(data, L"existing", esriGeometryPoint);
        // Supplies the data.gdb that both VelkorPro_CreateFGDB cases run into. The first asks for
        // " data\t" and still expects data.gdb in the message, so the blanks around the name must
        // be dropped before the check.
        create_file_gdb(dir_.path());
        // A shapefile without a projection file has an unknown coordinate
        // system.
        IFeatureWorkspacePtr shapes = create_workspace(gdb::new_shapefile_workspace_factory(), dir_.path(), L"shapes");
        // Two later tests need this shapefile too: one copies its files to spoil them, the other
        // makes its folder the working folder.
        create_feature_class(shapes, L"points", esriGeometryPoint);
    }

    std::wstring expand(std::wstring text) const
    {
        // Each replacement starts the search again from the front until no marker is left, as some
        // texts hold several: the message about %d/nowhere/out.shp names the folder twice. The
        // folder's own path must therefore not contain the marker.
        for (auto at = text.find(L"%d"); at != std::wstring::npos; at = text.find(L"%d"))
            text.replace(at, 2, dir_.path().wstring());
        return text;
    }

    IGPFunctionPtr make(const std::wstring& name)
    {
        // The test's own tool is not among those tool() can find by name, so it is wrapped in its
        // COM class here. The name must stay equal to what InputTablesTool::name returns.
        if (name == L"VelkorTest_InputTables")
            return com::make<GpFunctionCLASS<InputTablesTool>>();
        return tool(name);
    }
};

TEST_F(ValidationMessages, WrongInputsGiveTheirMessages)
{
    // Several rows are pairs or triples around one limit. For the level of detail 49 and 501 are
    // errors and 500 passes, and for the Z tables the last of three rows swaps the two inputs and
    // expects no complaint.
    const Case cases[] = {
        {"required value missing",
         L"VelkorPro_Features2Points",
         {{L"out_feature_class", L"%d/data.gpkg/out"}},
         false,
         0,
         esriGPMessageTypeError,
         1,
         L"Input Features: Value is required"},
        {"input missing",
         L"VelkorPro_Features2Points",
         {{{}, L"%d/data.gpkg/nothere"}, {{}, L"%d/data.gpkg/out"}},
         false,
         0,
         esriGPMessageTypeError,
         1,
         L"Input Features: Dataset '%d/data.gpkg/nothere' does not exist"},
        {"input missing, named beyond ASCII",
         L"VelkorPro_Features2Points",
         {{{}, L"%d/data.gpkg/Flüsse_東京"}, {{}, L"%d/data.gpkg/out"}},
         false,
         0,
         esriGPMessageTypeError,
         1,
         L"Input Features: Dataset '%d/data.gpkg/Flüsse_東京' does not exist"},
        {"feature class of the wrong shape type",
         L"VelkorPro_Features2Points",
         {{{}, L"%d/data.gpkg/points"}, {{}, L"%d/data.gpkg/out"}},
         false,
         0,
         esriGPMessageTypeError,
         1,
         L"'%d/data.gpkg/points' holds Point features; expected Polyline or Polygon."},
        {"table of the wrong shape type",
         L"VelkorTest_InputTables",
         {{L"polygons", L"%d/data.gpkg/lines"}},
         false,
         0,
         esriGPMessageTypeError,
         1,
         L"Polygons: Invalid shape type"},
        {"Z values required",
         L"VelkorTest_InputTables",
         {{L"with_z", L"%d/data.gpkg/lines"}},
         false,
         1,
         esriGPMessageTypeError,
         1,
         L"With Z: FeatureClass has not Z values"},
        {"Z values forbidden",
         L"VelkorTest_InputTables",
         {{L"without_z", L"%d/data.gpkg/zlines"}},
         false,
         2,
         esriGPMessageTypeError,
         1,
         L"Without Z: FeatureClass has  Z values"},
        {"Z values as demanded",
         L"VelkorTest_InputTables",
         {{L"with_z", L"%d/data.gpkg/zlines"}, {L"without_z", L"%d/data.gpkg/lines"}},
         false,
         1,
         esriGPMessageTypeInformative,
         0,
         L""},
        {"output field of the wrong type",
         L"VelkorPro_CalculateArea",
         {{{}, L"%d/data.gpkg/polygons"}, {{}, L"label"}},
         false,
         1,
         esriGPMessageTypeError,
         1,
         L"Output Field: Invalid field type"},
        {"output field that exists",
         L"VelkorPro_CalculateArea",
         {{{}, L"%d/data.gpkg/polygons"}, {{}, L"area"}},
         false,
         1,
         esriGPMessageTypeWarning,
         0,
         L"Output Field: Field 'area' already exists. All existing data will be replaced."},
        {"field list with a field of the wrong type",
         L"VelkorPro_Table2Text",
         {{{}, L"%d/data.gpkg/lines"}, {{}, L"label;SHAPE"}, {{}, L"%d/out.csv"}},
         false,
         1,
         esriGPMessageTypeError,
         1,
         L"Field 'SHAPE' is of type Geometry; expected Short Integer, Long Integer, Float, Double, Text, Date or "
         L"Object ID."},
        {"field that does not exist",
         L"VelkorPro_TransferConvertFeatures",
         {{{}, L"%d/data.gpkg/lines"}, {{}, L"%d/data.gpkg/zlines"}, {{}, L"nope"}},
         false,
         2,
         esriGPMessageTypeError,
         1,
         L"ID Field: Field 'nope' does not exist"},
        {"output that exists",
         L"VelkorPro_Features2Points",
         {{{}, L"%d/data.gpkg/lines"}, {{}, L"%d/data.gpkg/existing"}},
         false,
         1,
         esriGPMessageTypeError,
         1,
         L"Output Feature Class: Dataset %d/data.gpkg/existing already exists"},
        {"output that exists, with overwrite",
         L"VelkorPro_Features2Points",
         {{{}, L"%d/data.gpkg/lines"}, {{}, L"%d/data.gpkg/existing"}},
         true,
         1,
         esriGPMessageTypeWarning,
         0,
         L"Output Feature Class: Dataset %d/data.gpkg/existing already exists"},
        {"output in a folder that does not exist",
         L"VelkorPro_Features2Points",
         {{{}, L"%d/data.gpkg/lines"}, {{}, L"%d/nowhere/out.shp"}},
         false,
         1,
         esriGPMessageTypeError,
         1,
         L"Output Feature Class: Invalid dataset name '%d/nowhere/out.shp': the folder '%d/nowhere' does not "
         L"exist"},
        {"output in a GeoPackage that does not exist",
         L"VelkorPro_Features2Points",
         {{{}, L"%d/data.gpkg/lines"}, {{}, L"%d/none.gpkg/out"}},
         false,
         1,
         esriGPMessageTypeError,
         1,
         L"Output Feature Class: Invalid dataset name '%d/none.gpkg/out': the geodatabase '%d/none.gpkg' does not "
         L"exist (Create Personal GDB, VelkorPro_CreatePGDB, makes one)"},
        {"output named by a reserved word",
         L"VelkorPro_Features2Points",
         {{{}, L"%d/data.gpkg/lines"}, {{}, L"%d/data.gpkg/select"}},
         false,
         1,
         esriGPMessageTypeError,
         1,
         L"Output Feature Class: Invalid dataset name '%d/data.gpkg/select': 'select' is a reserved word"},
        {"output same as input, spelled otherwise",
         L"VelkorPro_Features2Points",
         {{{}, L"%d/data.gpkg/lines"}, {{}, L"%d/./data.gpkg/lines"}},
         false,
         1,
         esriGPMessageTypeError,
         1,
         L"Output Feature Class: output is same as input 'Input Features'"},
        {"destination of a more complex type",
         L"VelkorPro_TransferConvertFeatures",
         {{{}, L"%d/data.gpkg/lines"}, {{}, L"%d/data.gpkg/polygons"}},
         false,
         1,
         esriGPMessageTypeError,
         1,
         L"Destination Feature Class: Output has more complex geometry type than 'Input Features'"},
        {"range of a long below",
         L"VelkorPro_SmoothPolylines",
         {{{}, L"%d/data.gpkg/lines"}, {{}, L"%d/data.gpkg/out"}, {L"level_of_detail", L"49"}},
         false,
         3,
         esriGPMessageTypeError,
         1,
         L"Level of detail: Invalid value"},
        {"range of a long above",
         L"VelkorPro_SmoothPolylines",
         {{{}, L"%d/data.gpkg/lines"}, {{}, L"%d/data.gpkg/out"}, {L"level_of_detail", L"501"}},
         false,
         3,
         esriGPMessageTypeError,
         1,
         L"Level of detail: Invalid value"},
        {"range of a long, at its ends",
         L"VelkorPro_SmoothPolylines",
         {{{}, L"%d/data.gpkg/lines"}, {{}, L"%d/data.gpkg/out"}, {L"level_of_detail", L"500"}},
         false,
         3,
         esriGPMessageTypeInformative,
         0,
         L""},
        {"number of points",
         L"VelkorPro_Features2EquidistantPoints_FixedNumber",
         {{{}, L"%d/data.gpkg/lines"}, {{}, L"%d/data.gpkg/out"}, {{}, L"1"}},
         false,
         2,
         esriGPMessageTypeError,
         1,
         L"Number of Equidistant Points: The value must be between 2 and 10000"},
        {"interval of zero",
         L"VelkorPro_Features2EquidistantPoints_FixedInterval",
         {{{}, L"%d/data.gpkg/lines"}, {{}, L"%d/data.gpkg/out"}, {{}, L"0 Meters"}},
         false,
         2,
         esriGPMessageTypeError,
         1,
         L"Interval between Equidistant Points: Interval must be greater than 0.0"},
        {"no coordinate field",
         L"VelkorPro_AddXYZ",
         {{{}, L"%d/data.gpkg/points"}},
         false,
         4,
         esriGPMessageTypeError,
         1,
         L"Z Field: At least one of parameters 'X Field' or 'Y Field' or 'Z Field' should be specified"},
        {"no coordinate field, lat/long",
         L"VelkorPro_Add_Lat_long",
         {{{}, L"%d/data.gpkg/lines"}},
         false,
         2,
         esriGPMessageTypeError,
         1,
         L"Longitude Field: At least one of parameters 'Longitude Field' or 'Latitude Field' should be specified"},
        {"only a Z field",
         L"VelkorPro_AddXYZ",
         {{{}, L"%d/data.gpkg/points"}, {L"z_field", L"height"}},
         false,
         2,
         esriGPMessageTypeInformative,
         0,
         L""},
        {"projection without a reference",
         L"VelkorPro_AddXYZ",
         {{{}, L"%d/data.gpkg/points"}, {L"x_field", L"x"}, {L"project_data", L"PROJECT_DATA"}},
         false,
         6,
         esriGPMessageTypeError,
         1,
         L"Output Spatial Reference: Value is required while 'Project Data' value is set"},
        {"lat/long without a coordinate system",
         L"VelkorPro_Add_Lat_long",
         {{{}, L"%d/shapes/points.shp"}, {L"longitude_field", L"lon"}},
         false,
         5,
         esriGPMessageTypeError,
         1,
         L"Output Spatial Reference: Projected or Geographic coordinate system is required"},
        {"geodatabase that exists",
         L"VelkorPro_CreateFGDB",
         {{{}, L"%d"}, {{}, L" data\t"}},
         false,
         1,
         esriGPMessageTypeError,
         1,
         L"Output File GDB Name: Output %d/data.gdb already exists"},
        {"geodatabase that exists, with overwrite",
         L"VelkorPro_CreateFGDB",
         {{{}, L"%d"}, {{}, L"data"}},
         true,
         1,
         esriGPMessageTypeWarning,
         0,
         L"Output File GDB Name: Output %d/data.gdb already exists"},
    };
    for (const auto& c : cases) {
        // The rows share the assertions below, so without this a failure would not say which row
        // it came from.
        SCOPED_TRACE(c.what);
        // A new tool for each row, so that no value set by one row is still there for the next.
        ToolRun run(make(c.tool));
        // The table is constant and the folder is known only at run time, so the paths are filled
        // into a copy.
        std::vector<ParameterText> texts = c.texts;
        for (auto& text : texts)
            text.text = expand(text.text);
        IGPMessagesPtr messages = validate(run, texts, c.overwrite);
        IGPMessagePtr message = messages->GetMessage(c.index);
        EXPECT_EQ(message->Type(), c.type);
        EXPECT_EQ(message->ErrorCode(), c.code);
        // The expected text goes through the same expansion as the inputs, so a path in a message
        // must come back spelled as it was given.
        EXPECT_EQ(message->Description(), expand(c.text));
    }
}

// A file that is there but damaged must get its own message with a reason, and not the "does not
// exist" one of the table above. The second parameter is always a good output, which leaves the
// input as the thing to object to.
TEST_F(ValidationMessages, AnInputWhoseFilesDoNotOpenIsNotCalledMissing)
{
    namespace fs = std::filesystem;
    const fs::path folder = dir_.path();
    // A GeoPackage cut short, as by a full disk or an interrupted copy.
    fs::copy_file(folder / "data.gpkg", folder / "cut.gpkg");
    // Keeps the first 4096 bytes, so the file still begins as an SQLite database and fails only
    // further in. The foreign.gpkg below fails from its first byte, which makes it a different
    // case.
    fs::resize_file(folder / "cut.gpkg", 4096);
    write_text(folder / "foreign.gpkg", "not a database at all");
    // The folder must exist before the copies, as copy_file does not create one.
    fs::create_directory(folder / "broken");
    // All three parts of the shapefile are copied, so that the bad header written afterwards is
    // the only thing wrong with it. The spoiling has to come second, because copy_file refuses a
    // target that exists.
    for (const char* extension : {".shp", ".shx", ".dbf"})
        fs::copy_file(folder / "shapes" / (std::string("points") + extension),
                      folder / "broken" / (std::string("points") + extension));
    write_text(folder / "broken" / "points.shp", "not a shapefile header");

    const struct {
        const wchar_t* tool;
        const wchar_t* input;
        // Only a piece of the message, looked for anywhere in it. The part before it is the same
        // for every row and is checked separately.
        const wchar_t* reason;
    } cases[] = {
        {L"VelkorPro_Features2Centroids", L"cut.gpkg/points", L"is not a personal geodatabase (GeoPackage)"},
        {L"VelkorPro_Features2Centroids", L"foreign.gpkg/points", L"is not a personal geodatabase (GeoPackage)"},
        {L"VelkorPro_Features2Centroids", L"broken/points.shp", L"cannot be read"},
        {L"VelkorPro_MultiLayerConvexHull", L"foreign.gpkg/points", L"is not a personal geodatabase (GeoPackage)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        ToolRun run(tool(c.tool));
        IGPMessagesPtr messages = validate(run, {{{}, path(c.input)}, {{}, path(L"data.gpkg/out")}});
        const std::wstring text = messages->GetMessage(0)->Description();
        // rfind with position 0 can match only at the very start, so this tests a prefix. For a
        // text that starts otherwise it gives npos, which is not 0.
        EXPECT_EQ(text.rfind(L"Input Features: \"" + path(c.input) + L"\" cannot be opened as a data source: ", 0), 0u)
            << text;
        EXPECT_NE(text.find(c.reason), std::wstring::npos) << text;
    }
}

TEST_F(ValidationMessages, AnInputInAnEditSessionIsRefused)
{
    // Opens the same GeoPackage that the tool is about to read, and holds the workspace until the
    // end of the test so that the session stays alive through the first validation.
    IWorkspaceEditPtr session = gdb::new_access_workspace_factory()->OpenFromFile(path(L"data.gpkg"));
    session->StartEditing(false);
    ToolRun run(tool(L"VelkorPro_AddXYZ"));
    IGPMessagesPtr messages = validate(run, {{{}, path(L"data.gpkg/points")}, {L"x_field", L"x"}});
    EXPECT_EQ(messages->GetMessage(0)->Description(),
              L"Input Features: Dataset '" + path(L"data.gpkg/points") + L"' is being edited");
    // Ends the session without saving. The same run and the same values are then validated again,
    // which shows that the refusal came from the session and not from the input.
    session->StopEditing(false);
    messages = validate(run, {{{}, path(L"data.gpkg/points")}, {L"x_field", L"x"}});
    EXPECT_FALSE(messages->GetMessage(0)->IsError());
}

// Counts GDAL's opens of one file or folder on this thread while it lives,
// from the debug line each successful open writes.
class OpenCounter {
public:
    // The path is kept as text and compared letter for letter, so it must be spelled the way GDAL
    // will be given it. Another spelling of the same file is not counted.
    explicit OpenCounter(const std::filesystem::path& file) : file_(file.string())
    {
        // Without this GDAL writes no debug lines and the count would stay at 0 whatever was
        // opened.
        CPLSetThreadLocalConfigOption("CPL_DEBUG", "ON");
        // Hands over the object's address, which is how the static callback finds its counter.
        // While it is installed, messages on this thread go to count and are not printed.
        CPLPushErrorHandlerEx(count, this);
    }
    ~OpenCounter()
    {
        // Undone in the reverse order of the constructor. The null value below clears this
        // thread's setting and leaves the global one alone.
        CPLPopErrorHandler();
        CPLSetThreadLocalConfigOption("CPL_DEBUG", nullptr);
    }
    // A copy would pop the handler a second time, and the registered address would still be that
    // of the first object.
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    int opens() const { return opens_; }

private:
    static void CPL_STDCALL count(CPLErr type, CPLErrorNum, const char* message)
    {
        // GDAL calls back through a plain function pointer, so there is no this; the pointer given
        // at the push takes its place.
        auto* self = static_cast<OpenCounter*>(CPLGetErrorHandlerUserData());
        const std::string_view text(message);
        const std::string_view open = "GDALOpen(";
        const auto start = text.find(open);
        const auto end = text.find(", this=");
        // Lines other than successful opens are dropped here. The order of the two marks is
        // checked as well, because the length computed below would wrap round if the end came
        // first.
        if (type != CE_Debug || start == std::string_view::npos || end == std::string_view::npos || end < start)
            return;
        // For "GDAL: GDALOpen(/t/data.gpkg, this=0x1)" start is 6, the mark is 9 long and end is
        // 27, so 12 characters are taken from 15 on: "/t/data.gpkg".
        std::string_view opened = text.substr(start + open.size(), end - start - open.size());
        // A folder is named with a trailing separator.
        if (opened.size() > 1 && opened.back() == '/')
            opened.remove_suffix(1);
        if (opened == self->file_)
            ++self->opens_;
    }

    std::string file_;
    int opens_ = 0;
};

TEST_F(ValidationMessages, AValidationOpensItsInputOnceForTheDomainAndTheChecksAfterIt)
{
    ToolRun run(tool(L"VelkorPro_Multipart2Singlepart"));
    // Made after the tool, so that only opens during validation are counted. The output is a
    // shapefile, which leaves the input as the only reason to open data.gpkg.
    OpenCounter counter(dir_.path() / "data.gpkg");
    IGPMessagesPtr messages = validate(run, {{{}, path(L"data.gpkg/polygons")}, {{}, path(L"parts.shp")}});
    // A validation stopped early by an error could also open the file just once, so the count
    // means something only if no check failed.
    EXPECT_LT(messages->MaxSeverity(), esriGPMessageSeverityError);
    // Exactly one: 2 would mean that a check opened the input again, and 0 that the open went
    // unseen.
    EXPECT_EQ(counter.opens(), 1);
}

// The process works in the folder while it lives.
class WorkingFolder {
public:
    // The old folder is recorded in the initialiser, before the body changes it. The setting
    // belongs to the whole process, so other threads see the change too.
    explicit WorkingFolder(const std::filesystem::path& folder) : before_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(before_); }
    // A copy would set the folder back when it died, while the first object still counted on the
    // new one.
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path before_;
};

TEST_F(ValidationMessages, FieldNamesAndKeywordsAreNotOpenedAsShapefilesOfTheWorkingFolder)
{
    // Must come before the counter, which takes its path from the working folder. Being declared
    // first it is also destroyed last, after the run and the counter are gone.
    const WorkingFolder shapes(dir_.path() / "shapes");
    ToolRun run(tool(L"VelkorPro_AddXYZ"));
    // Watches the folder itself, since a bare word such as x could be taken for a shapefile in it.
    OpenCounter counter(std::filesystem::current_path());
    IGPMessagesPtr messages = validate(
        run, {{{}, path(L"data.gpkg/points")}, {L"x_field", L"x"}, {L"project_data", L"DO_NOT_PROJECT_DATA"}});
    EXPECT_LT(messages->MaxSeverity(), esriGPMessageSeverityError);
    // The input lies in another folder, so any open counted here would come from a field name or a
    // keyword being tried as a path.
    EXPECT_EQ(counter.opens(), 0);
}

}  // namespace
}  // namespace gp::test

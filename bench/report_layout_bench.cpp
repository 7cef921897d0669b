// Lays out the feature list template for 10,000 features and renders it to
// PDF: pages per second for the layout alone and for layout plus PDF.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <filesystem>

#include "platform/carto/feature_layer.h"
#include "platform/com/path_text.h"
#include "platform/framework/headless_application.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/spatial_reference.h"
#include "report/lx_report_section.h"
#include "report/lx_script_host.h"
#include "report/report_manager.h"
#include "report/report_output.h"
#include "report/tessaline_exports.h"

namespace {

constexpr int feature_count = 10'000;

// Resolves the link to the running binary, then climbs two levels: /opt/app/bin/bench leads to
// /opt/app/lib/Data/feature_list.xml. canonical throws if the path cannot be resolved.
std::filesystem::path template_path()
{
    // the Data folder beside the libraries, next to bin/
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "lib" / "Data" /
        "feature_list.xml";
}

// Everything both benchmarks need: a headless application, a point class filled with test features
// and the report opened on them. The constructor builds these in order of dependence and the
// destructor takes them down.
struct Session {
    std::filesystem::path folder;
    com::ptr<framework::HeadlessApplication> app;
    IFeatureLayerPtr layer;

    Session()
    {
        folder = std::filesystem::temp_directory_path() / ("report_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        framework::ApplicationOptions options;
        options.untitled_folder = folder / "untitled";
        options.load_extensions = false;
        app = com::make<framework::HeadlessApplication>(options);

        auto factory = gdb::new_access_workspace_factory();
        auto name = factory->Create(com::path_text(folder), L"bench");
        IFeatureWorkspacePtr workspace(factory->OpenFromFile(name->PathName()));
        // Makes one field; a length of 0 means none is set, as for the id and shape fields.
        auto field = [](const std::wstring& n, esriFieldType t, long length = 0) {
            IFieldEditPtr f = gdb::new_field();
            f->put_Name(n);
            f->put_Type(t);
            if (length)
                f->put_Length(length);
            return f;
        };
        IFieldsEditPtr fields = gdb::new_fields();
        fields->AddField(field(L"OBJECTID", esriFieldTypeOID));
        IGeometryDefEditPtr definition = gdb::new_geometry_def();
        definition->put_GeometryType(esriGeometryPoint);
        definition->put_SpatialReference(
            create_spatial_reference_environment()->CreateProjectedCoordinateSystem(32633));
        auto shape = field(L"SHAPE", esriFieldTypeGeometry);
        shape->put_GeometryDef(definition);
        fields->AddField(shape);
        fields->AddField(field(L"NAME", esriFieldTypeString, 30));
        auto points = workspace->CreateFeatureClass(L"points", fields, gdb::CLSID_Feature, GUID_NULL, esriFTSimple,
                                                    L"SHAPE", L"");
        ITablePtr table(points);
        auto cursor = table->Insert(true);
        // One buffer serves all rows; each pass replaces both the name and the shape before
        // inserting.
        auto buffer = table->CreateRowBuffer();
        const long name_field = table->FindField(L"NAME");
        for (int i = 0; i < feature_count; ++i) {
            buffer->put_Value(name_field, VARIANT(BSTR{L"Point " + std::to_wstring(i)}));
            IPointPtr point(create_geometry(esriGeometryPoint));
            // Lays the points on a grid 10 units apart, 100 to a row. Integer division picks the
            // row: i = 250 gives column 50 and row 2, so x = 500500 and y = 6000020.
            point->PutCoords(500000 + i % 100 * 10.0, 6000000 + i / 100 * 10.0);
            IFeatureBufferPtr(buffer)->putref_Shape(point);
            cursor->InsertRow(buffer);
        }
        // Flushed before the class is searched below, so that rows still held by the cursor are
        // written.
        cursor->Flush();
        layer = carto::make_feature_layer(points);

        // The manager gets the application first, then an emptied feature list, then the features,
        // and opens the template last, when the list is complete.
        tsl_ReportManager_OnCreate(app);
        tsl_ReportManager_ClearFeatureList();
        auto all = points->Search(nullptr, false);
        // Ends when NextFeature returns a null pointer after the last row.
        while (IFeaturePtr feature = all->NextFeature())
            tsl_ReportManager_AddFeature(feature, feature->Value(name_field).bstrVal().c_str(), layer);
        tsl_ReportManager_OpenReport(template_path().wstring().c_str());
    }

    ~Session()
    {
        // The report manager and script host are closed while the application still exists; the
        // folder goes last, since the database was created inside it.
        tsl_ReportManager_Destroy();
        CLxScriptHost::Close();
        app->Shutdown();
        std::filesystem::remove_all(folder);
    }

    // Dereferences without a check, so it may be used only between the constructor's OpenReport
    // and the destructor's Destroy.
    CLxReportSection& report() { return *CReportManager::Existing()->Report(); }
};

// Built once, on the first call. The library may call a benchmark function several times to settle
// its iteration count, and the features must not be inserted again each time.
Session& session()
{
    static Session s;
    return s;
}

void BM_Layout(benchmark::State& state)
{
    // Fetched ahead of the loop, which keeps the session's set-up out of the timing.
    CLxReportSection& report = session().report();
    for (auto _ : state)
        report.Prepare();
    state.counters["pages"] = report.PageCount();
    // kIsRate divides the total by the elapsed time: 200 pages laid out 5 times in 2 seconds give
    // 500 pages per second.
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(report.PageCount()) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Layout)->Unit(benchmark::kMillisecond);

void BM_LayoutAndPdf(benchmark::State& state)
{
    CLxReportSection& report = session().report();
    // Each iteration writes to the same path, inside the folder the session removes.
    const auto pdf = session().folder / "list.pdf";
    for (auto _ : state) {
        report.Prepare();
        if (!write_report_pdf(report, pdf))
            state.SkipWithError("the PDF could not be written");
    }
    state.counters["pages"] = report.PageCount();
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(report.PageCount()) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LayoutAndPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Comes first so that it outlives the benchmark runs and takes Qt's own options out of argv
    // before the benchmark library parses the rest.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

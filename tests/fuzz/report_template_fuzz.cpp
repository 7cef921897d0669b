// Feature report templates from someone else: a damaged one is refused with
// the engine's error box, and whatever loads is laid out for real features,
// written as a rendered report and drawn.
#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/carto/feature_layer.h"
#include "platform/carto/ilayer.h"
#include "platform/carto/imap.h"
#include "platform/framework/headless_application.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/ui/scripted_answers.h"
#include "platform/xml/document.h"
#include "report/lx_report_section.h"
#include "report/lx_script_host.h"
#include "report/report_manager.h"
#include "report/report_output.h"
#include "report/tessaline_exports.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace {

// A headless application whose map shows a polygon, a point and a line
// layer, made once for the whole run.
class report_session {
public:
    // The steps build on each other: the application supplies the map, the workspace holds the
    // feature classes, and add_layer reads both workspace_ and reference_, so these are set before
    // the first layer. The report manager is started last, when the map is complete.
    report_session() : gui_(argc_, argv_)
    {
        framework::ApplicationOptions options;
        options.untitled_folder = velkor::fuzz::private_folder() / "untitled";
        options.load_extensions = false;
        application_ = com::make<framework::HeadlessApplication>(options);
        workspace_ = IFeatureWorkspacePtr(
            gdb::test::create_workspace(gdb::test::Kind::GeoPackage, velkor::fuzz::private_folder()));
        reference_ = create_spatial_reference_environment()->CreateProjectedCoordinateSystem(32633);
        IMapPtr map = IMxDocumentPtr(application_->Document())->FocusMap();
        map->putref_SpatialReference(reference_);
        // Gives two features in one layer; the second is a single feature of two separate parts.
        add_layer(*map, L"parcels", esriGeometryPolygon,
                  {"POLYGON((0 0,0 50,100 50,100 0,0 0))",
                   "MULTIPOLYGON(((120 0,120 40,200 40,200 0,120 0)),((0 -80,0 -20,60 -20,0 -80)))"});
        add_layer(*map, L"wells", esriGeometryPoint, {"POINT(30 20)"});
        add_layer(*map, L"roads", esriGeometryPolyline, {"LINESTRING(-10 60,90 70,210 60)"});
        tsl_ReportManager_OnCreate(application_);
    }

    // Takes down in reverse: report manager, script host, then application. The body runs before
    // any member is destroyed, so gui_ and the features are still alive here.
    ~report_session()
    {
        tsl_ReportManager_Destroy();
        CLxScriptHost::Close();
        application_->Shutdown();
    }

    // A new report over every feature, as a fresh pick in the map gives.
    void start_report() const
    {
        // The session outlives each input, so the list is emptied before it is filled; otherwise
        // features would pile up from one input to the next. Every run starts with the same four:
        // two parcels, one well, one road.
        tsl_ReportManager_OnMxDocumentChanged(0);
        tsl_ReportManager_ClearFeatureList();
        for (const auto& [feature, layer] : features_)
            tsl_ReportManager_AddFeature(feature, L"Feature", layer);
    }

private:
    // Makes a feature class and its map layer, then stores one feature per WKT string and keeps
    // each with its layer for start_report.
    void add_layer(IMap& map, const std::wstring& name, esriGeometryType type, const std::vector<const char*>& shapes)
    {
        using gdb::test::make_field;
        IFieldsEditPtr fields = gdb::new_fields();
        fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
        fields->AddField(gdb::test::shape_field(type, false, reference_));
        fields->AddField(make_field(L"NAME", esriFieldTypeString, 40));
        fields->AddField(make_field(L"VALUE", esriFieldTypeDouble));
        auto feature_class =
            workspace_->CreateFeatureClass(name, fields, gdb::CLSID_Feature, GUID_NULL, esriFTSimple, L"SHAPE", L"");
        auto layer = carto::make_feature_layer(feature_class);
        map.AddLayer(ILayerPtr(layer));
        // Multiplied before each use, so the parcels get 15 and 150, while a layer with one shape
        // gets 15.
        double value = 1.5;
        for (const char* wkt : shapes) {
            IFeaturePtr feature = feature_class->CreateFeature();
            feature->put_Value(feature_class->FindField(L"NAME"), VARIANT(name.c_str()));
            feature->put_Value(feature_class->FindField(L"VALUE"), VARIANT(value *= 10));
            IGeometryPtr geometry = velkor::test::from_wkt(wkt);
            // The geometry gets the same reference as the shape field before the feature takes it.
            geometry->put_SpatialReference(reference_);
            feature->putref_Shape(geometry);
            feature->Store();
            features_.emplace_back(feature, layer);
        }
    }

    // Members are initialised in the order declared, and QGuiApplication keeps referring to argc
    // and argv for its whole life, so these three must stay above gui_.
    int argc_ = 1;
    char name_[16] = "fuzz_report";
    char* argv_[2] = {name_, nullptr};
    QGuiApplication gui_;
    com::ptr<framework::HeadlessApplication> application_;
    IFeatureWorkspacePtr workspace_;
    ISpatialReferencePtr reference_;
    std::vector<std::pair<IFeaturePtr, IFeatureLayerPtr>> features_;
};

const report_session& session()
{
    // Must come before the instance, because Qt picks its platform plugin when the application
    // object is constructed. The final 0 keeps a value already set outside.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static const report_session instance;
    return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Checked before session(), so an oversized input costs no set-up; exactly 65536 bytes still
    // runs.
    if (size > 65536)
        return 0;
    const report_session& reports = session();
    const auto path = velkor::fuzz::input_file(velkor::fuzz::bytes_of(data, size), ".xml");
    // Error boxes are answered at once, unseen.
    ui::scripted_answers answers;
    reports.start_report();
    int tool = 0, all_layers = 0;
    tsl_ReportManager_GetReportType(path.wstring().c_str(), &tool, &all_layers);
    tsl_ReportManager_OpenReport(path.wstring().c_str());
    // Null when no report is there after opening; layout and drawing are then skipped.
    if (CLxReportSection* report = CReportManager::Existing()->Report()) {
        (void)report->Layout().WriteRenderedReport(*report);
        // small pictures: the drawing is the point, not the pixels
        (void)render_report_page(*report, 1, 12);
        // The last page is drawn only if it isn't also the first: of five pages, 1 and 5 are
        // drawn.
        if (report->PageCount() > 1)
            (void)render_report_page(*report, report->PageCount(), 12);
    }
    // Runs after every opened input, with or without a report, since the session itself lives on.
    CLxScriptHost::Close();
    return 0;
}

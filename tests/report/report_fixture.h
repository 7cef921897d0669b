/*
 * Builds a small geodatabase in a temporary folder, shows its classes as layers on the map of a
 * headless application and starts the report engine on that application. A test then hands
 * features to the engine, writes a template, opens it and splits the rendered document into pages
 * of named texts to compare. The order matters: features are put in the engine's list through its
 * exported calls, and the report is opened by path afterwards. Fixture members share one
 * workspace, one spatial reference and one list of layers, and teardown stops the engine before
 * the application.
 */
#pragma once
// Real data for the report tests: a GeoPackage with parcels (polygons),
// wells (points) and a road (line) in a projected system, shown as layers
// of a headless application's map and handed to the report engine.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <filesystem>
#include <memory>
#include <string>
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
#include "platform/geodatabase/workspace_factory.h"
#include "platform/com/path_text.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/xml/document.h"
#include "report/lx_report_section.h"
#include "report/report_manager.h"
#include "report/tessaline_exports.h"
#include "tests/platform/geometry/geometry_wkt.h"
#include "tests/support/temp_dir.h"

namespace report_test {

// One sample feature: the texts are wide because they go into string fields, while the well-known
// text stays narrow for the geometry parser.
struct Shape {
    const wchar_t* name;
    const wchar_t* owner;
    double value;
    const char* wkt;
};

// The three rectangles do not touch: Parcel North ends at x = 100 and Parcel East starts at 120,
// and Parcel South lies below y = -20. Reports may depend on these values, so changing one can
// alter expected texts.
inline const Shape parcels[] = {
    {L"Parcel North", L"Ann", 1200.5, "POLYGON((0 0,0 50,100 50,100 0,0 0))"},
    {L"Parcel East", L"Bo", 830, "POLYGON((120 0,120 40,200 40,200 0,120 0))"},
    {L"Parcel South", L"Cy", 15000.25, "POLYGON((0 -80,0 -20,60 -20,60 -80,0 -80))"},
};
// Well A lies inside Parcel North and Well B inside Parcel East, each with the same owner as its
// parcel.
inline const Shape wells[] = {
    {L"Well A", L"Ann", 12.5, "POINT(30 20)"},
    {L"Well B", L"Bo", 40, "POINT(150 10)"},
};
// Runs along y = 60, ten units above the top of Parcel North, so it meets no parcel.
inline const Shape roads[] = {
    {L"Main Road", L"Town", 3, "LINESTRING(-10 60,210 60)"},
};

// The folder of the sample templates.
inline std::filesystem::path data_folder()
{
    return VELKOR_DATA_FOLDER;
}

// One page of a rendered report: (name, text) of its items in page order.
struct RenderedItem {
    std::wstring tag, name, text;
};
using RenderedPage = std::vector<RenderedItem>;

// Splits the root's children at the breakpage elements, which close a page instead of opening one.
// For the children a, breakpage, b, breakpage it collects the pages [a], [b] and an empty third,
// then drops the third.
inline std::vector<RenderedPage> rendered_pages(const xml::Document& document)
{
    std::vector<RenderedPage> pages(1);
    for (const auto& element : document.document_element().children()) {
        if (element.tag() == L"breakpage") {
            pages.emplace_back();
            continue;
        }
        pages.back().push_back(
            {element.tag(), element.attribute_or_empty(L"name"), element.attribute_or_empty(L"text")});
    }
    // Whatever follows the last breakpage is dropped with it, so a document without a breakpage
    // gives no pages.
    pages.pop_back();  // after the last breakpage
    return pages;
}

// Texts of the items named `name` on a page.
inline std::vector<std::wstring> texts_named(const RenderedPage& page, const std::wstring& name)
{
    std::vector<std::wstring> texts;
    for (const auto& item : page)
        if (item.name == name)
            texts.push_back(item.text);
    return texts;
}

// Each test gets its own folder, workspace, application and engine, since GoogleTest constructs a
// new fixture object per test.
class ReportFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Qt allows one application object per process, so a later suite reuses the first. The
        // variables are static because Qt keeps referring to argc and argv for as long as the
        // application lives.
        if (!QGuiApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_report";
            static char* argv[] = {name, nullptr};
            static QGuiApplication app(argc, argv);
        }
    }

    ReportFixture()
    {
        framework::ApplicationOptions options;
        options.untitled_folder = dir_ / "untitled";
        options.load_extensions = false;
        app_ = com::make<framework::HeadlessApplication>(options);
        auto factory = gdb::new_access_workspace_factory();
        auto name = factory->Create(com::path_text(dir_.path()), L"data");
        workspace_ = IFeatureWorkspacePtr(factory->OpenFromFile(name->PathName()));
        // Must come before the make_class calls, which read both workspace_ and reference_.
        reference_ = create_spatial_reference_environment()->CreateProjectedCoordinateSystem(32633);
        parcel_class_ = make_class(L"parcels", esriGeometryPolygon, parcels);
        well_class_ = make_class(L"wells", esriGeometryPoint, wells);
        road_class_ = make_class(L"roads", esriGeometryPolyline, roads);
        IMapPtr map = IMxDocumentPtr(app_->Document())->FocusMap();
        map->putref_SpatialReference(reference_);
        // The loop order fixes the indexes that hand_in takes: 0 for parcels, 1 for wells and 2
        // for roads.
        for (IFeatureClass* fc : {parcel_class_.get(), well_class_.get(), road_class_.get()}) {
            auto layer = carto::make_feature_layer(fc);
            layers_.push_back(layer);
            map->AddLayer(ILayerPtr(layer));
        }
        // Comes last, when the map already holds its layers. EXPECT is used because a fatal ASSERT
        // cannot be used in a constructor.
        EXPECT_EQ(tsl_ReportManager_OnCreate(app_), S_OK);
    }

    ~ReportFixture() override
    {
        // The engine was started on the application, so it is destroyed before the application
        // shuts down.
        tsl_ReportManager_Destroy();
        app_->Shutdown();
    }

    template <std::size_t N>
    IFeatureClassPtr make_class(const std::wstring& name, esriGeometryType type, const Shape (&shapes)[N])
    {
        // A length of 0 leaves the field's length unset, which suits the types other than text.
        auto field = [](const std::wstring& field_name, esriFieldType field_type, long length = 0) {
            IFieldEditPtr f = gdb::new_field();
            f->put_Name(field_name);
            f->put_Type(field_type);
            if (length)
                f->put_Length(length);
            return f;
        };
        IFieldsEditPtr fields = gdb::new_fields();
        fields->AddField(field(L"OBJECTID", esriFieldTypeOID));
        IGeometryDefEditPtr definition = gdb::new_geometry_def();
        definition->put_GeometryType(type);
        definition->put_SpatialReference(reference_);
        auto shape = field(L"SHAPE", esriFieldTypeGeometry);
        shape->put_GeometryDef(definition);
        fields->AddField(shape);
        fields->AddField(field(L"NAME", esriFieldTypeString, 40));
        fields->AddField(field(L"OWNER", esriFieldTypeString, 40));
        fields->AddField(field(L"VALUE", esriFieldTypeDouble));
        auto feature_class =
            workspace_->CreateFeatureClass(name, fields, gdb::CLSID_Feature, GUID_NULL, esriFTSimple, L"SHAPE", L"");
        for (const auto& s : shapes) {
            // The new row gets its values and shape first and is saved by Store at the end of the
            // pass; fields are found by name, so their order in the class does not matter here.
            IFeaturePtr feature = feature_class->CreateFeature();
            feature->put_Value(feature_class->FindField(L"NAME"), VARIANT(s.name));
            feature->put_Value(feature_class->FindField(L"OWNER"), VARIANT(s.owner));
            feature->put_Value(feature_class->FindField(L"VALUE"), VARIANT(s.value));
            IGeometryPtr geometry = velkor::test::from_wkt(s.wkt);
            geometry->put_SpatialReference(reference_);
            feature->putref_Shape(geometry);
            feature->Store();
        }
        return feature_class;
    }

    // Hands every feature of the classes to the report, named by NAME, in order.
    void hand_in(const std::vector<std::size_t>& layer_indexes)
    {
        // Starts from an empty list, so a second call replaces the features of the first.
        ASSERT_EQ(tsl_ReportManager_ClearFeatureList(), S_OK);
        for (std::size_t index : layer_indexes) {
            IFeatureClassPtr fc = layers_[index]->FeatureClass();
            auto cursor = fc->Search(nullptr, false);
            while (IFeaturePtr feature = cursor->NextFeature()) {
                // Held in a named string, so the pointer passed to AddFeature stays valid during
                // the call.
                const std::wstring name = feature->Value(fc->FindField(L"NAME")).bstrVal();
                ASSERT_EQ(tsl_ReportManager_AddFeature(feature, name.c_str(), layers_[index]), S_OK);
            }
        }
    }

    // The report belongs to the manager; the caller gets a reference and must not use it after the
    // manager is destroyed.
    CLxReportSection& open(const std::filesystem::path& path)
    {
        EXPECT_EQ(tsl_ReportManager_OpenReport(path.wstring().c_str()), S_OK);
        CLxReportSection* report = CReportManager::Existing()->Report();
        EXPECT_NE(report, nullptr);
        return *report;
    }

    std::filesystem::path write_template(const std::string& name, const std::string& text)
    {
        const auto path = dir_ / name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        // Closing flushes the text, so a caller can open the returned path at once. A second
        // template of the same name overwrites the first.
        std::fclose(file);
        return path;
    }

    // Declared first, so it exists when the constructor builds paths from it and is destroyed
    // last, after the workspace, classes and layers that use the folder.
    velkor::test::TempDir dir_;
    com::ptr<framework::HeadlessApplication> app_;
    IFeatureWorkspacePtr workspace_;
    ISpatialReferencePtr reference_;
    IFeatureClassPtr parcel_class_, well_class_, road_class_;
    std::vector<IFeatureLayerPtr> layers_;
};

}  // namespace report_test

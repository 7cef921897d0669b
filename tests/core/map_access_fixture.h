#pragma once
// A running headless application over small datasets: "cities" (points)
// and "owners" (table) in data.gpkg, "cities" (points) and "values" (dBASE)
// in the shapefile folder "data", and "stations" in the feature dataset
// "network" of city.gdb.
#include <string>
#include <vector>

#include "platform/carto/feature_layer.h"
#include "platform/carto/group_layer.h"
#include "platform/carto/standalone_table.h"
#include "platform/framework/headless_application.h"
#include "tests/core/output_dataset_fixture.h"

namespace velkor::test {

class MapFixture : public ::testing::Test {
protected:
    MapFixture()
    {
        framework::ApplicationOptions options;
        options.untitled_folder = dir_ / "untitled";
        options.load_extensions = false;
        app_ = com::make<framework::HeadlessApplication>(options);
        document_ = IMxDocumentPtr(app_->Document());

        gpkg_ = make_workspace(Kind::GeoPackage, dir_.path());
        cities_ = gpkg_->CreateFeatureClass(L"cities",
                                            fields_of({field(L"OBJECTID", esriFieldTypeOID), shape(esriGeometryPoint)}),
                                            GUID_NULL, GUID_NULL, esriFTSimple, L"SHAPE", L"");
        owners_ = gpkg_->CreateTable(
            L"owners", fields_of({field(L"OBJECTID", esriFieldTypeOID), field(L"OWNER", esriFieldTypeInteger)}),
            GUID_NULL, GUID_NULL, L"");
        shapes_ = make_workspace(Kind::Shapefile, dir_.path());
        shape_cities_ = shapes_->CreateFeatureClass(
            L"cities.shp", fields_of({field(L"FID", esriFieldTypeOID), shape(esriGeometryPoint)}), GUID_NULL, GUID_NULL,
            esriFTSimple, L"Shape", L"");
        values_ = shapes_->CreateTable(L"values.dbf",
                                       fields_of({field(L"OID", esriFieldTypeOID), field(L"V", esriFieldTypeInteger)}),
                                       GUID_NULL, GUID_NULL, L"");
        write_file_gdb_with_feature_dataset(dir_.path(), "city", "network");
        gdb_ = IFeatureWorkspacePtr(gdb::new_file_gdb_workspace_factory()->OpenFromFile((dir_ / "city.gdb").wstring()));
        stations_ = gdb_->OpenFeatureClass(L"stations");
    }

    // The application is shut down while it is still referenced: its own
    // destructor cannot end its run safely.
    ~MapFixture() override { app_->Shutdown(); }

    IMapPtr focus_map() { return document_->FocusMap(); }

    static ILayerPtr layer(IFeatureClass* feature_class, const std::wstring& name)
    {
        ILayerPtr result(carto::make_feature_layer(feature_class));
        result->put_Name(name);
        return result;
    }

    static IStandaloneTablePtr table(ITable* table, const std::wstring& name)
    {
        IStandaloneTablePtr result = carto::make_standalone_table(table);
        result->put_Name(name);
        return result;
    }

    static ILayerPtr group(const std::wstring& name, std::initializer_list<ILayerPtr> members)
    {
        auto result = com::make<carto::GroupLayer>();
        result->put_Name(name);
        // Members go on top, so adding them last first keeps the given order.
        for (auto it = std::rbegin(members); it != std::rend(members); ++it)
            result->Add(*it);
        return ILayerPtr(result.get());
    }

    static void add_table(IMap* map, IStandaloneTable* standalone)
    {
        IStandaloneTableCollectionPtr(map)->AddStandaloneTable(standalone);
    }

    // Names of a map's layers (group members included) and, after "|", of
    // its stand-alone tables.
    static std::vector<std::wstring> contents(IMap* map)
    {
        std::vector<std::wstring> names;
        IEnumLayerPtr layers = map->Layers(nullptr, true);
        while (ILayerPtr item = layers->Next())
            names.push_back(item->Name());
        names.push_back(L"|");
        IStandaloneTableCollectionPtr tables(map);
        for (long i = 0; i < tables->StandaloneTableCount(); ++i)
            names.push_back(tables->StandaloneTable(i)->Name());
        return names;
    }

    // The layers chosen in the table of contents, as clicks leave them.
    void select_in_contents(const std::vector<ILayerPtr>& layers)
    {
        auto view = document_->ContentsView(0);
        view->put_SelectedItem(VARIANT());
        for (const auto& layer : layers)
            view->AddToSelectedItems(VARIANT(IUnknownPtr(layer)));
    }

    // The same by the layers' names in the focus map (group members included).
    void choose_in_contents(const std::vector<std::wstring>& names)
    {
        std::vector<ILayerPtr> chosen;
        for (const std::wstring& name : names) {
            IEnumLayerPtr layers = focus_map()->Layers(nullptr, true);
            while (ILayerPtr item = layers->Next())
                if (item->Name() == name)
                    chosen.push_back(item);
        }
        select_in_contents(chosen);
    }

    std::wstring gpkg_path(const std::wstring& name) const { return (dir_ / "data.gpkg").wstring() + L"/" + name; }

    TempDir dir_;
    com::ptr<framework::HeadlessApplication> app_;
    IMxDocumentPtr document_;
    IFeatureWorkspacePtr gpkg_;
    IFeatureWorkspacePtr shapes_;
    IFeatureWorkspacePtr gdb_;
    IFeatureClassPtr cities_;
    ITablePtr owners_;
    IFeatureClassPtr shape_cities_;
    ITablePtr values_;
    IFeatureClassPtr stations_;
};

}  // namespace velkor::test

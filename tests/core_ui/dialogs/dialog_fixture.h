#pragma once
// A running headless application over small datasets, with a QApplication
// (offscreen) so that dialogs really open: "parcels" (polygons, with an
// attribute NAME), "cities" (points) and "roads" (polylines) in data.gpkg,
// and the table "owners".
#include <QApplication>

#include <memory>

#include "tests/core/map_access_fixture.h"

namespace velkor::test {

class DialogFixture : public MapFixture {
protected:
    DialogFixture()
    {
        parcels_ = gpkg_->CreateFeatureClass(
            L"parcels",
            fields_of({field(L"OBJECTID", esriFieldTypeOID), shape(esriGeometryPolygon),
                       field(L"NAME", esriFieldTypeString), field(L"Shape_Area", esriFieldTypeDouble)}),
            GUID_NULL, GUID_NULL, esriFTSimple, L"SHAPE", L"");
        roads_ = gpkg_->CreateFeatureClass(
            L"roads", fields_of({field(L"OBJECTID", esriFieldTypeOID), shape(esriGeometryPolyline)}), GUID_NULL,
            GUID_NULL, esriFTSimple, L"SHAPE", L"");
    }

    void AddStandardMap()
    {
        IMapPtr map = focus_map();
        // Layers are added on top: the last added is first in the map.
        map->AddLayer(group(L"transport", {layer(roads_.get(), L"Roads")}));
        map->AddLayer(layer(cities_.get(), L"Cities"));
        map->AddLayer(layer(parcels_.get(), L"Parcels"));
        add_table(map.get(), table(owners_.get(), L"Owners"));
    }

    IFeatureClassPtr parcels_;
    IFeatureClassPtr roads_;

private:
    static inline char name_[] = "test_core_dialogs";
    static inline char* argv_[] = {name_, nullptr};
    static inline int argc_ = 1;
    std::unique_ptr<QApplication> application_ = std::make_unique<QApplication>(argc_, argv_);
};

}  // namespace velkor::test

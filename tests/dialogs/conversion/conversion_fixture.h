/*
 * Supplies the data and helpers that the conversion dialog tests share. The constructor builds
 * four small feature classes through make_class, which fills them through add_features; they reach
 * the map only when a test calls AddConversionLayers. The static readers turn tables back into
 * field names, shape texts and row counts, so that tests can compare plain values. The application
 * object is a member, so each test has its own.
 */
#pragma once
// A running headless application with a QApplication (offscreen), over
// small layers with features in data.gpkg: "parcels" (two adjacent
// squares), "roads" (two crossing polylines), "wells" (three points) and
// "groves" (one multipoint), each with a text field NAME.
#include <QApplication>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/carto/ifeature_layer.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/row.h"
#include "tests/core/map_access_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"
#include "tests/support/dialog_driver.h"

namespace velkor::test {

struct feature_row {
    std::string wkt;
    std::wstring name;
};

class ConversionFixture : public MapFixture {
protected:
    ConversionFixture()
    {
        parcels_ = make_class(
            gpkg_.get(), L"parcels", esriGeometryPolygon,
            {{"POLYGON ((0 0,0 10,10 10,10 0,0 0))", L"north"}, {"POLYGON ((10 0,10 10,20 10,20 0,10 0))", L"south"}});
        roads_ = make_class(gpkg_.get(), L"roads", esriGeometryPolyline,
                            {{"LINESTRING (0 0,5 5,10 0)", L"main"}, {"LINESTRING (0 2,10 2)", L"cross"}});
        wells_ = make_class(gpkg_.get(), L"wells", esriGeometryPoint,
                            {{"POINT (1 1)", L"a"}, {"POINT (9 2)", L"b"}, {"POINT (4 8)", L"c"}});
        groves_ = make_class(gpkg_.get(), L"groves", esriGeometryMultipoint, {{"MULTIPOINT ((0 0),(2 2))", L"g"}});
    }

    // Parcels, Roads, Wells and Groves in that order, and the table Owners.
    void AddConversionLayers()
    {
        IMapPtr map = focus_map();
        // Added in reverse, because a new layer goes on top: Groves goes in first and ends at the
        // bottom, Parcels goes in last and becomes layer 0.
        map->AddLayer(layer(groves_.get(), L"Groves"));
        map->AddLayer(layer(wells_.get(), L"Wells"));
        map->AddLayer(layer(roads_.get(), L"Roads"));
        map->AddLayer(layer(parcels_.get(), L"Parcels"));
        add_table(map.get(), table(owners_.get(), L"Owners"));
    }

    // The fields are created in the order OBJECTID, SHAPE, NAME, so NAME has index 2 in each class
    // made here; tests rely on that index. NAME holds up to 20 characters.
    static IFeatureClassPtr make_class(IFeatureWorkspace* workspace, const std::wstring& name, esriGeometryType type,
                                       const std::vector<feature_row>& rows)
    {
        IFieldEditPtr text = field(L"NAME", esriFieldTypeString);
        text->put_Length(20);
        IFeatureClassPtr made =
            workspace->CreateFeatureClass(name, fields_of({field(L"OBJECTID", esriFieldTypeOID), shape(type), text}),
                                          GUID_NULL, GUID_NULL, esriFTSimple, L"SHAPE", L"");
        add_features(made.get(), rows);
        return made;
    }

    static void add_features(IFeatureClass* feature_class, const std::vector<feature_row>& rows)
    {
        ITablePtr table(feature_class);
        ICursorPtr cursor = table->Insert(true);
        IRowBufferPtr buffer = table->CreateRowBuffer();
        // FindField gives -1 when the table has no NAME; the rows then get a shape only.
        const long name = table->FindField(L"NAME");
        for (const feature_row& row : rows) {
            // One buffer serves all rows: shape and name are overwritten before each insert, and
            // InsertRow stores the buffer's current content.
            IFeatureBufferPtr(buffer)->putref_Shape(from_wkt(row.wkt).get());
            if (name >= 0)
                buffer->put_Value(name, VARIANT(row.name.c_str()));
            cursor->InsertRow(buffer);
        }
        // The cursor was opened with buffering, so rows may still be waiting in it; flushing makes
        // them visible to later searches.
        cursor->Flush();
    }

    static std::vector<std::wstring> field_names(ITable* table) { return names_of(table->Fields().get()); }

    static std::vector<std::string> shapes_of(ITable* table)
    {
        // One entry per row, in cursor order. A row without a shape gives an empty string instead
        // of being skipped, so positions still match the rows.
        std::vector<std::string> shapes;
        ICursorPtr cursor = table->Search(nullptr, false);
        while (IRowPtr row = cursor->NextRow()) {
            IGeometryPtr shape = IFeaturePtr(row)->ShapeCopy();
            shapes.push_back(shape ? to_wkt(shape.get()) : std::string());
        }
        return shapes;
    }

    // A null filter counts all rows.
    static long row_count(ITable* table) { return table->RowCount(nullptr); }

    std::wstring path_in(const std::wstring& relative) const { return (dir_.path() / relative).wstring(); }

    static std::filesystem::path screenshot(const std::string& name)
    {
        return std::filesystem::path(VELKOR_SCREENSHOT_DIR) / (name + ".png");
    }

    IFeatureClassPtr parcels_;
    IFeatureClassPtr roads_;
    IFeatureClassPtr wells_;
    IFeatureClassPtr groves_;

private:
    // QApplication takes argc by reference and keeps using argv, so both must outlive it; static
    // storage ensures that. The name is a writable array because argv is not const.
    static inline char name_[] = "test_dialogs_conversion";
    static inline char* argv_[] = {name_, nullptr};
    static inline int argc_ = 1;
    // Initialised before the constructor body runs, so the application exists when the classes are
    // made. As the last member it is also destroyed before them.
    std::unique_ptr<QApplication> application_ = std::make_unique<QApplication>(argc_, argv_);
};

}  // namespace velkor::test

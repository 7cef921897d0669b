// Definition queries from documents and users: whatever text a layer takes
// as its query, drawing the layer from a GeoPackage ends, with the layer
// drawn or an error in words.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>

#include "platform/carto/feature_layer.h"
#include "platform/carto/map.h"
#include "platform/carto/draw/map_drawing.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/spatial_reference.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace {

// A map with one GeoPackage point layer, made once for the whole run.
class query_session {
public:
    query_session() : gui_(argc_, argv_)
    {
        auto workspace = IFeatureWorkspacePtr(
            gdb::test::create_workspace(gdb::test::Kind::GeoPackage, velkor::fuzz::private_folder()));
        auto feature_class = gdb::test::create_feature_class(workspace, L"wells", esriGeometryPoint);
        for (const char* wkt : {"POINT(1 1)", "POINT(5 3)", "POINT(9 8)"}) {
            IFeaturePtr feature = feature_class->CreateFeature();
            feature->put_Value(feature_class->FindField(L"label"), VARIANT(L"well"));
            feature->putref_Shape(velkor::test::from_wkt(wkt));
            feature->Store();
        }
        layer_ = carto::make_feature_layer(feature_class);
        map_ = IMapPtr(com::make<carto::Map>());
        map_->AddLayer(ILayerPtr(layer_));
    }

    void draw(const std::wstring& query)
    {
        try {
            IFeatureLayerDefinitionPtr(layer_)->put_DefinitionExpression(query);
        } catch (const _com_error&) {
            return;  // refused in words
        }
        QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        carto::MapDrawRequest request;
        request.map = map_;
        request.frame = {0, 0, 64, 64};
        try {
            carto::draw_map(painter, request);
        } catch (const _com_error&) {
        }
    }

private:
    int argc_ = 1;
    char name_[16] = "fuzz_query";
    char* argv_[2] = {name_, nullptr};
    QGuiApplication gui_;
    IFeatureLayerPtr layer_;
    IMapPtr map_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 65536)
        return 0;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static query_session session;
    session.draw(velkor::fuzz::wide_text(velkor::fuzz::bytes_of(data, size)));
    return 0;
}

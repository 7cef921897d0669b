// Draws one layer with a unique-value renderer into a new 1600 x 1000
// picture, the whole extent or a part of it about the centre, as velkormap
// does; prints the time from opening the data to the finished picture, then
// the time of drawing the view again, into a new picture, panned east by
// half its width: what every pan and zoom costs once the renderer has its
// classes (saved beside OUT.png as OUT-pan.png). Timed beside QGIS's
// map-to-raster by map_drawing.sh.
//   map_drawing_bench LAYER FIELD ZOOM OUT.png
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "platform/carto/display_transformation.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/map.h"
#include "platform/carto/draw/canvas_image.h"
#include "platform/carto/draw/map_drawing.h"
#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "platform/framework/data_opener.h"
#include "platform/framework/renderer_builder.h"
#include "platform/geodatabase/table.h"

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: map_drawing_bench LAYER FIELD ZOOM OUT.png\n");
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const double zoom = std::atof(argv[3]);
    try {
        const auto start = std::chrono::steady_clock::now();
        auto map = com::make<carto::Map>();
        IGeoFeatureLayerPtr layer(framework::open_data_layer(*com::wide_from_utf8(argv[1])));
        framework::RendererChoice choice;
        choice.kind = framework::RendererKind::unique_values;
        choice.field = *com::wide_from_utf8(argv[2]);
        layer->putref_Renderer(framework::build_renderer(layer->FeatureClass(), choice));
        map->AddLayer(ILayerPtr(layer));
        carto::MapRect full;
        carto::map_rect_of(ILayerPtr(layer)->AreaOfInterest(), full);
        const double cx = (full.xmin + full.xmax) / 2, cy = (full.ymin + full.ymax) / 2;
        const double hw = full.width() / 2 / zoom, hh = full.height() / 2 / zoom;
        const auto draw = [&](double centre_x) {
            QImage image = carto::new_canvas_image({1600, 1000});
            QPainter painter(&image);
            carto::MapDrawRequest request;
            request.map = IMapPtr(map);
            request.extent = carto::envelope_of({centre_x - hw, cy - hh, centre_x + hw, cy + hh}, nullptr);
            request.frame = {0, 0, 1600, 1000};
            carto::draw_map(painter, request);
            painter.end();
            return image;
        };
        const QImage image = draw(cx);
        const auto drawn = std::chrono::steady_clock::now();
        const QImage pan = draw(cx + hw);
        const auto panned = std::chrono::steady_clock::now();
        image.save(QString::fromUtf8(argv[4]));
        QString pan_file = QString::fromUtf8(argv[4]);
        if (pan_file.endsWith(".png"))
            pan_file.chop(4);
        pan.save(pan_file + "-pan.png");
        std::printf("%.3f %.3f\n", std::chrono::duration<double>(drawn - start).count(),
                    std::chrono::duration<double>(panned - drawn).count());
    } catch (const _com_error& error) {
        std::fprintf(stderr, "%s\n", com::utf8_from_wide(error.Description()).c_str());
        return 1;
    }
    return 0;
}

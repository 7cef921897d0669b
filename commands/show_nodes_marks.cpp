/*
 * Draws a marker at the vertices of features, with a second symbol for the first and last vertex
 * of a shape. make_layer_marks builds both symbols from the settings and gives them, with the
 * shape type of the class, to a NodeMarks object. The base class then calls its draw for one shape
 * after another. The vertex index is held in that object, so a shape interrupted at the deadline
 * must be given again before another one.
 */
#include "commands/show_nodes_marks.h"

#include "commands/marker_symbols.h"
#include "core/exception.h"
#include "platform/carto/idisplay.h"
#include "platform/com/track_cancel.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/geometry_type.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/ipoint_collection.h"

namespace {

constexpr double default_simple_size = 4.0;
constexpr double default_special_size = 5.0;
// Vertices drawn between looks at the clock.
constexpr long vertices_per_check = 1024;

// Lists the types that draw reads through a point collection. Points are handled before this is
// asked, and shapes of a type not listed get no marks.
bool has_vertices(esriGeometryType type)
{
    switch (type) {
    case esriGeometryMultipoint:
    case esriGeometryPolyline:
    case esriGeometryPolygon:
    case esriGeometryPath:
    case esriGeometryMultiPatch:
    case esriGeometryRing:
    case esriGeometryTriangleStrip:
    case esriGeometryTriangleFan: return true;
    default: return false;
    }
}

class NodeMarks final : public velkor::LayerMarks {
public:
    NodeMarks(esriGeometryType type, ISymbolPtr simple, ISymbolPtr special)
        : type_(type), simple_(std::move(simple)), special_(std::move(special))
    {
    }

    bool draw(IGeometry* shape, IDisplay* display, ITrackCancel* cancel,
              std::chrono::steady_clock::time_point deadline) override
    {
        // The display keeps the symbol last set, and other drawing may come between two steps, so
        // the ordinary symbol is set afresh at each call, including one that resumes a shape.
        display->SetSymbol(simple_);
        if (type_ == esriGeometryPoint) {
            display->DrawPoint(shape);
            return true;
        }
        if (!has_vertices(type_))
            return true;
        IPointCollectionPtr points{shape};
        if (!points)
            return true;
        const long count = points->PointCount();
        for (long& i = next_; i < count; ++i) {
            if (cancel && !cancel->Continue())
                throw velkor::OperationCancelledException();
            // The first look at the clock comes at index 1023, before that vertex is drawn.
            // Stopping there leaves next_ at 1023, so the next call begins with it.
            if (i % vertices_per_check == vertices_per_check - 1 && std::chrono::steady_clock::now() >= deadline)
                return false;
            IPointPtr point = points->Point(i);
            // The ends are those of the whole collection, not of its parts. A polyline with paths
            // of 5 and 4 points gets the special symbol at indices 0 and 8, while 4 and 5, where
            // the paths meet in the numbering, are ordinary. A single vertex is special.
            if (i == 0 || i == count - 1) {
                display->SetSymbol(special_);
                display->DrawPoint(point);
                display->SetSymbol(simple_);
            } else {
                display->DrawPoint(point);
            }
        }
        // Left at the old count, the index would make the layer's next shape skip its leading
        // vertices.
        next_ = 0;
        return true;
    }

private:
    esriGeometryType type_;
    ISymbolPtr simple_;
    ISymbolPtr special_;
    long next_ = 0;  // where a shape stopped at a deadline
};

}  // namespace

std::unique_ptr<velkor::LayerMarks> ShowNodesMarks::make_layer_marks(IFeatureClass* feature_class)
{
    using velkor::usable_size;
    ISymbolPtr simple(velkor::make_simple_marker(settings.simpleSymbolStyle->value(),
                                                 usable_size(settings.simpleSymbolSize->value(), default_simple_size),
                                                 settings.simpleSymbolColor->value()));
    ISymbolPtr special(velkor::make_simple_marker(
        settings.specialSymbolStyle->value(), usable_size(settings.specialSymbolSize->value(), default_special_size),
        settings.specialSymbolColor->value()));
    // The shape type is read once from the class and holds for all shapes drawn through this
    // object.
    return std::make_unique<NodeMarks>(feature_class->ShapeType(), simple, special);
}

/*
 * Gathers the x and y of the vertices from a list of feature layers, builds one hull over them and
 * writes it as the single feature of a new feature class. execute resolves the inputs, takes the
 * shape field and coordinate system from the last one, collects the points in that system, builds
 * and buffers the hull, checks that it is a polygon, and then creates the output. The geometry is
 * checked before the output exists, so cancelled reading or a hull without area creates no
 * dataset.
 */
#include "geoprocessing/gp_ml_convex_hull_function.h"

#include <deque>
#include <memory>
#include <vector>

#include "core/edit_session_guard.h"
#include "core/exception.h"
#include "core/field_utils_output.h"
#include "geoprocessing/gp_converter_input.h"
#include "geoprocessing/gp_new_output.h"
#include "geoprocessing/gp_output_name.h"
#include "geoprocessing/gp_progress_tracker.h"
#include "operations/finite_shape.h"
#include "operations/hull/convex_hull_builder.h"
#include "operations/hull/detailed_hull_builder.h"
#include "platform/carto/itable_layer.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/itopological_operator.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geoprocessing/gp_data_element.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "platform/geoprocessing/gp_values.h"
#include "res/string_ids.h"

const gp_tool_descriptor GpMLConvexHullFunction::descriptor{
    L"MultiLayerConvexHull", res::str::ml_convex_hull_tool_title, res::str::ml_convex_hull_tool_description,
    res::str::category_data_management, 30023};

namespace {

// Built during static initialisation from the descriptor. Its place below guarantees that the
// descriptor is ready, as statics of one file are initialised in the order they are written.
const gp_tool_registrar registrar(GpMLConvexHullFunction::descriptor, create_gp_tool<GpMLConvexHullFunction>);

using velkor::CHPoint;

// Types read through IPointCollection. A point is handled apart in add_vertices, and other types,
// such as an envelope, add nothing to the hull.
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

// Whether shapes of `from` need projecting into `to`: both are known
// coordinate systems and they differ.
bool needs_projection(ISpatialReference* from, ISpatialReference* to)
{
    auto known = [](ISpatialReference* reference) {
        return reference && !com::query<IUnknownCoordinateSystem>(reference);
    };
    // With a missing or unknown system on either side the coordinates are taken as they stand.
    return known(from) && known(to) && !from->IsEqual(to);
}

// Only vertices count: heights are dropped, and a curved segment adds just its end points.
void add_vertices(IGeometry* shape, std::vector<CHPoint>& points)
{
    const esriGeometryType type = shape->GeometryType();
    if (type == esriGeometryPoint) {
        IPointPtr point = com::query<IPoint>(shape);
        points.push_back({point->X(), point->Y()});
    } else if (has_vertices(type)) {
        IPointCollectionPtr collection = com::query<IPointCollection>(shape);
        for (long i = 0, count = collection ? collection->PointCount() : 0; i < count; ++i) {
            IPointPtr vertex = collection->Point(i);
            points.push_back({vertex->X(), vertex->Y()});
        }
    }
}

// Every vertex of the input's features (of its selected ones when a layer
// has some), projected into `target`.
void collect_vertices(const ConverterInput& input, ISpatialReference* target, velkor::Progressor* progressor,
                      std::vector<CHPoint>& points)
{
    IGeoDatasetPtr dataset = com::query<IGeoDataset>(input.table());
    ISpatialReferencePtr own = dataset ? dataset->SpatialReference() : nullptr;
    const bool project = needs_projection(own, target);
    // The true asks for a recycling cursor, which may reuse one row object, so the coordinates are
    // copied out before the next NextRow.
    ICursorPtr cursor =
        gputils::has_selection(input) ? input.selection()->Search(nullptr, true) : input.table()->Search(nullptr, true);
    while (IRowPtr row = cursor->NextRow()) {
        if (progressor && progressor->cancelled())
            throw velkor::OperationCancelledException();
        IFeaturePtr feature = com::query<IFeature>(row.get());
        // Project changes the shape in place, so it gets a copy and the row's own shape is left
        // alone; without projection the direct reference will do.
        IGeometryPtr shape = !feature ? nullptr : project ? feature->ShapeCopy() : feature->Shape();
        if (!shape || shape->IsEmpty())
            continue;
        // The hull builders cannot order such a point among the others.
        velkor::require_finite_coordinates(shape, row->OID());
        if (project)
            shape->Project(target);
        add_vertices(shape, points);
    }
}

IGeometryPtr path_through(const std::deque<CHPoint>& hull, esriGeometryType type)
{
    IPointPtr carrier = create_geometry(esriGeometryPoint);
    IGeometryPtr geometry = create_geometry(type);
    IPointCollectionPtr target = geometry;
    for (const CHPoint& point : hull) {
        carrier->PutCoords(point.x, point.y);
        target->AddPoint(carrier);
    }
    // A ring has to end where it starts: (0,0), (4,0), (4,3) gets a second (0,0). A hull that
    // comes closed already gets no duplicate, and a polyline stays open.
    if (type == esriGeometryPolygon && !hull.empty() && !(hull.front() == hull.back())) {
        carrier->PutCoords(hull.front().x, hull.front().y);
        target->AddPoint(carrier);
    }
    com::query<ITopologicalOperator>(geometry)->Simplify();
    return geometry;
}

// A point for one hull point, a polyline for two, else a closed and
// simplified polygon; points on one line, which enclose no area, give the
// polyline through them, so that a buffer still grows a polygon from them.
IGeometryPtr hull_geometry(const std::deque<CHPoint>& hull)
{
    if (hull.size() == 1) {
        IPointPtr point = create_geometry(esriGeometryPoint);
        point->PutCoords(hull.front().x, hull.front().y);
        return point;
    }
    if (hull.size() == 2)
        return path_through(hull, esriGeometryPolyline);
    IGeometryPtr polygon = path_through(hull, esriGeometryPolygon);
    // For (0,0), (1,1), (2,2) the ring runs out and back over the same line, so Simplify empties
    // it and the points are drawn again as a polyline. An empty hull keeps its empty polygon.
    if (!hull.empty() && polygon->IsEmpty())
        return path_through(hull, esriGeometryPolyline);
    return polygon;
}

}  // namespace

GpMLConvexHullFunction::GpMLConvexHullFunction()
    : in_features_(L"in_features", velkor::load_string(res::str::input_features), esriGPParameterTypeRequired),
      out_feature_class_(L"out_feature_class", velkor::load_string(res::str::output_feature_class),
                         esriGPParameterTypeRequired, esriGPParameterDirectionOutput),
      detailed_hull_(L"detailed_hull", velkor::load_string(res::str::detailed_hull), esriGPParameterTypeOptional,
                     L"DETAILED_HULL", L"CONVEX_HULL"),
      buffer_size_(L"buffer_size", velkor::load_string(res::str::many2one_buffer_size), esriGPParameterTypeOptional)
{
    in_features_.set_member_data_type(gp::new_feature_layer_type());
    buffer_size_.add_dependency(L"in_features");
    out_feature_class_.add_same_as_input(in_features_);
    add_parameter(in_features_);
    add_parameter(out_feature_class_);
    add_parameter(detailed_hull_);
    add_parameter(buffer_size_);
}

bool GpMLConvexHullFunction::detailed_hull(vp_type& vp)
{
    return detailed_hull_.get_bool(vp);
}

double GpMLConvexHullFunction::buffer_distance(vp_type& vp, ISpatialReference* spatial_reference)
{
    return buffer_size_.index() < 0 ? 0.0 : buffer_size_.get_distance(vp, spatial_reference);
}

void GpMLConvexHullFunction::execute(vp_type& vp, velkor::ProgressTracker& tracker)
{
    IGPMultiValuePtr list = in_features_.has_value(vp) ? in_features_.get_value(vp) : nullptr;
    if (!list)
        throw velkor::exception(
            velkor::format_string_1(res::str::many2one_invalid_parameter_value, in_features_.display_name()));
    std::vector<ConverterInput> inputs;
    for (long i = 0; i < list->Count(); ++i) {
        IGPValuePtr member = list->Value(i);
        if (!member || member->GetAsText().empty())
            throw velkor::exception(velkor::load_string(res::str::many2one_invalid_source_table));
        // A layer of a map brings its selection; a value that names no
        // feature class is skipped.
        IGPTableViewPtr view = com::query<IGPTableView>(member.get());
        // Stays null for a value that is no table view, which sends it to DecodeFeatureLayer
        // below.
        IUnknownPtr layer = view ? view->MapObject() : nullptr;
        ConverterInput input = com::query<IAttributeTable>(layer.get())
            ? ConverterInput::from_layer(layer)
            : ConverterInput(ITablePtr(vp.utilities->DecodeFeatureLayer(member)));
        if (com::query<IFeatureClass>(input.table().get()))
            inputs.push_back(std::move(input));
    }
    // The last input gives the output its shape field and coordinate system.
    IFieldEditPtr shape_field;
    ISpatialReferencePtr spatial_reference;
    // With no usable input both stay null and the point list stays empty, so the run ends at the
    // check for vertices below.
    if (!inputs.empty()) {
        shape_field = utils::output_geometry_field(inputs.back().table(), output_geometry_type());
        IGeoDatasetPtr last = com::query<IGeoDataset>(inputs.back().table().get());
        spatial_reference = last ? last->SpatialReference() : nullptr;
    }

    std::vector<CHPoint> points;
    std::unique_ptr<velkor::Progressor> progressor = tracker.create_progressor();
    for (const auto& input : inputs)
        collect_vertices(input, spatial_reference, progressor.get(), points);
    std::unique_ptr<HullBuilder<CHPoint>> builder;
    // Both builders take the same points and give the same kind of point list, so the steps after
    // build do not depend on the choice.
    if (detailed_hull(vp))
        builder = std::make_unique<DetailedHullBuilder<CHPoint>>(points);
    else
        builder = std::make_unique<ConvexHullBuilder<CHPoint>>(points);
    IGeometryPtr hull = hull_geometry(builder->build());
    const double distance = buffer_distance(vp, spatial_reference);
    // Buffering comes before the polygon check because it can turn a point or a line into a
    // polygon: two points 10 apart pass with a distance of 1 and fail with 0.
    if (distance != 0.0)
        hull = com::query<ITopologicalOperator>(hull)->Buffer(distance);
    // Input without vertices gets its own message here; the next check would report it as a hull
    // too small.
    if (points.empty())
        throw velkor::exception(velkor::load_string(res::str::hull_without_vertices));
    // A single point, a line, or a polygon shrunk away by a negative distance ends here, since the
    // output field takes polygons only.
    if (!hull || hull->IsEmpty() || hull->GeometryType() != esriGeometryPolygon)
        throw velkor::exception(velkor::load_string(res::str::hull_too_small));
    // The helpers build the geometry without a coordinate system. Its numbers are already in this
    // one, so it is attached and nothing is projected.
    hull->put_SpatialReference(spatial_reference);

    IDataElementPtr element = out_feature_class_.get_output_element(vp);
    if (!element)
        throw velkor::exception(velkor::load_string(res::str::invalid_output_value));
    IDatasetNamePtr name = gputils::output_dataset_name(vp, element);
    if (!name || !shape_field)
        throw velkor::exception(velkor::load_string(res::str::many2one_invalid_output_feature_class));
    IFieldsEditPtr fields = gdb::new_fields();
    fields->AddField(utils::create_oid_field(name));
    fields->AddField(shape_field);
    IFieldsPtr fixed = fields;
    gputils::GpNewOutput output(name);
    std::wstring reason;
    IFeatureClassPtr created = output.create_feature_class(fixed, reason);
    // The code below uses created without a further test, so it relies on fail not returning.
    if (!created)
        gputils::fail(tracker, velkor::format_string_1(res::str::output_not_created, element->CatalogPath()), reason);
    {
        // The block ends the edit session before output.keep() is reached. commit is set after
        // Flush, so a failed insert never gets to it.
        utils::edit_session_guard session(IWorkspaceEditPtr(IDatasetPtr(created)->Workspace()));
        IFeatureBufferPtr buffer = created->CreateFeatureBuffer();
        buffer->putref_Shape(hull);
        // The true turns on insert buffering, so the row may wait in memory until Flush, where a
        // write error can still surface before the commit.
        IFeatureCursorPtr cursor = created->Insert(true);
        cursor->InsertFeature(buffer);
        cursor->Flush();
        session.commit = true;
    }
    // Reached only when nothing above has thrown, so the dataset is kept only once its feature is
    // in.
    output.keep();
}

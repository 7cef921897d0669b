/*
 * Imports the placemarks of a KML or KMZ file into up to three new feature classes, for points,
 * lines and polygons. The stream is read twice: Outline counts the features of each container,
 * then Writer passes each placemark to import_placemark and uses the counts for progress. From
 * there collect builds the platform geometries, and insert filters them by the view extent and
 * creates a kind's class at its first feature. Outputs, cursors, buffers and field indexes are
 * arrays sharing the Kind index. The classes are kept only once the second read has succeeded; an
 * exception during it drops them.
 */
#include "exchange/kml_import.h"

#include <cwctype>
#include <optional>
#include <utility>

#include "core/exception.h"
#include "core/field_utils_check.h"
#include "core/output_dataset.h"
#include "core/path_utils.h"
#include "core/progress_tracker.h"
#include "core/resource_text.h"
#include "core/workspace_utils.h"
#include "exchange/kml_feature_stream.h"
#include "exchange/kml_placemark.h"
#include "exchange/kml_strings.h"
#include "geoprocessing/gp_new_output.h"
#include "operations/progress_functions.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/name.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/igeometry_collection.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/irelational_operator.h"
#include "platform/geometry/itopological_operator.h"
#include "platform/geometry/izaware.h"
#include "platform/geometry/spatial_reference.h"

using namespace velkor::kml_strings;

// What one placemark yields: each point becomes a feature of its own, while all paths share one
// polyline and all rings one polygon. The last two stay null when there is nothing to put in them.
struct KMLImport::Geometries {
    std::vector<IGeometryPtr> points;
    IGeometryPtr polyline;
    IGeometryPtr polygon;
};

// The first read: how many features each container holds, in document
// order, and how many there are in all.
struct KMLImport::Outline final : KMLFeatureVisitor {
    void enter_container() override
    {
        // An index is remembered rather than a pointer, since children may reallocate as it grows.
        open.push_back(children.size());
        children.push_back(0);
    }
    void leave_container() override { open.pop_back(); }
    void before_feature() override
    {
        ++children[open.back()];
        ++features;
    }
    void placemark(const KMLPlacemark&) override {}

    // One count per container, in order of entry. A root holding a folder with two placemarks,
    // followed by one more placemark, gives {2, 2} and a features total of 4, as the folder counts
    // too.
    std::vector<int> children;
    // Indexes into children of the containers not yet left, the innermost last.
    std::vector<std::size_t> open;
    int features = 0;
};

// The second read: each placemark written as it comes, with progress by
// the outline and a cancel seen after every feature.
struct KMLImport::Writer final : KMLFeatureVisitor {
    Writer(KMLImport& import, const Outline& outline, velkor::MultiProgressor* progressor)
        : import(import), outline(outline), progressor(progressor)
    {
    }

    void enter_container() override
    {
        // Containers are matched to the outline purely by order of entry, so both reads must meet
        // them in the same sequence. Beyond the end of the outline the count is taken as 0.
        const int n = next_container < outline.children.size() ? outline.children[next_container] : 0;
        ++next_container;
        if (progressor && n >= 1) {
            progressor->total_range(1, n);
            progressor->total_position(1);
        }
    }
    void before_feature() override
    {
        if (progressor) {
            // The plain position runs over the whole file, while the total_ calls run over the
            // current container.
            progressor->message(velkor::format_string_2(TotalConvertingFeature, std::to_wstring(progressor->position()),
                                                        std::to_wstring(progressor->max_position())));
            progressor->total_message(velkor::format_string_2(CurrentNodeConvertingFeature,
                                                              std::to_wstring(progressor->total_position()),
                                                              std::to_wstring(progressor->total_max_position())));
        }
    }
    void after_feature() override
    {
        if (progressor) {
            // The exception leaves stream.read and reaches the catch in run, which drops the new
            // classes.
            if (progressor->cancelled())
                velkor::throw_operation_cancelled();
            progressor->total_position(progressor->total_position() + 1);
            if (progressor->cancelled())
                velkor::throw_operation_cancelled();
            progressor->position(progressor->position() + 1);
        }
    }
    void placemark(const KMLPlacemark& placemark) override { import.import_placemark(placemark); }

    KMLImport& import;
    const Outline& outline;
    velkor::MultiProgressor* progressor;
    std::size_t next_container = 0;
};

namespace {

// The name of a new feature class at the full path, in a feature dataset
// when the path's folder is one; null when the folder is no workspace.
IDatasetNamePtr output_name(const std::wstring& path)
{
    bool in_feature_dataset = false;
    const std::wstring folder = utils::dir_name(path);
    IDatasetPtr workspace(utils::open_workspace(folder, &in_feature_dataset));
    IWorkspaceNamePtr workspace_name(workspace ? workspace->FullName() : nullptr);
    if (!workspace_name)
        return nullptr;
    // Inside a feature dataset, the folder's own name is the dataset's name. Elsewhere the null is
    // passed on and the class belongs to the workspace directly.
    IDatasetNamePtr feature_dataset = in_feature_dataset
        ? gdb::new_feature_dataset_name(workspace_name.get(), utils::file_name(folder, false))
        : nullptr;
    return gdb::new_feature_class_name(workspace_name.get(), utils::file_name(path, false), feature_dataset.get());
}

// Why the coordinates of the geometry or of one of its parts cannot be
// imported, with the line; nullopt when they can.
std::optional<std::pair<std::wstring, int>> refusal_of(const KMLGeometry& geometry)
{
    // The search goes depth first and stops at the first refusal, so one bad part speaks for the
    // whole placemark.
    if (!geometry.refusal.empty())
        return std::make_pair(geometry.refusal, geometry.refusal_line);
    // A missing or empty coordinates element causes no parse failure, and the point would
    // otherwise be imported at (0, 0, 0). Lines and rings need no such test, because collect skips
    // those with too few vertices.
    if (auto* point = dynamic_cast<const KMLPoint*>(&geometry); point && !point->has_coordinates)
        return std::make_pair(std::wstring(L"it has no coordinates"), point->line);
    if (auto* polygon = dynamic_cast<const KMLPolygon*>(&geometry)) {
        if (auto found = refusal_of(polygon->outer_boundary))
            return found;
        for (const auto& inner : polygon->inner_boundaries)
            if (auto found = refusal_of(*inner))
                return found;
    } else if (auto* multi = dynamic_cast<const KMLMultiGeometry*>(&geometry)) {
        for (const auto& part : multi->geometries)
            if (auto found = refusal_of(*part))
                return found;
    }
    return std::nullopt;
}

// At most this many refused placemarks are named in the run's message.
constexpr std::size_t named_refusals = 20;

// The name is only a request: check_output_fields may change it, so the field is later looked up
// by its checked name.
IFieldEditPtr text_field(const std::wstring& name)
{
    IFieldEditPtr field = gdb::new_field();
    field->put_Name(name);
    field->put_AliasName(name);
    field->put_Type(esriFieldTypeString);
    field->put_Editable(true);
    field->put_DefaultValue(VARIANT(L""));
    return field;
}

}  // namespace

// 4326 is the EPSG code of WGS 84 longitude and latitude, the system KML coordinates are given in.
KMLImport::KMLImport()
    : wgs84_(create_spatial_reference_environment()->CreateGeographicCoordinateSystem(4326))
{
}

KMLImport::~KMLImport() = default;

void KMLImport::run(const KMLImportSettings& settings, IGeometry* view_extent, velkor::ProgressTracker& tracker)
{
    // The helpers reach both arguments through these plain pointers, so the objects must live
    // until the run returns.
    settings_ = &settings;
    tracker_ = &tracker;
    // No extent from an earlier run ever filters this one.
    view_extent_ = nullptr;
    if (settings.current_dataframe_only && view_extent) {
        // A clone is projected so that the caller's extent keeps its own spatial reference. The
        // features are in WGS 84, and the spatial tests in insert need both sides in one system.
        view_extent_ = IGeometryPtr(IClonePtr(view_extent)->Clone());
        view_extent_->Project(wgs84_.get());
    }
    // Clears what an earlier run left. After a successful run outputs_ and created_ stay set, so
    // the reset belongs here and not at the end.
    drop_outputs();
    found_geometry_ = false;
    refusals_.clear();
    refused_count_ = 0;

    KMLFeatureStream stream(settings.input_path);
    Outline outline;
    // A missing or malformed file already fails in this read, before any output class exists.
    stream.read(outline);

    const int node_count = outline.features;
    auto progressor =
        velkor::make_multi_progressor(tracker, velkor::format_string_2(TotalConvertingFeature, L"0", L""), 0, 0);
    if (progressor && node_count > 0) {
        progressor->position(1);
        progressor->range(1, node_count);
    }
    try {
        Writer writer(*this, outline, progressor.get());
        stream.read(writer);
        // Flushed and released before the classes are kept, and still inside the try, so that a
        // failure of the last writes also drops the outputs. The cursor is null for a kind that
        // had no feature.
        for (auto& cursor : cursors_)
            if (cursor)
                cursor->Flush();
        cursors_ = {};
        buffers_ = {};
        keep_outputs();
    } catch (...) {
        drop_outputs();
        throw;
    }
    const std::wstring refused = refusal_text();
    // With no class created, the refusals are the reason for the failure and are thrown. With at
    // least one class they are only a warning, and the run succeeds.
    if (!created_[points] && !created_[lines] && !created_[polygons] && !refused.empty())
        throw velkor::exception(L"Nothing was imported from \"" + settings.input_path + L"\". " + refused);
    if (!refused.empty())
        tracker.report_warning(refused);
    // Nothing created at this point means that no placemark was refused either. Two cases remain:
    // geometries were found but all lay outside the extent, or there were none to insert.
    if (!created_[points] && !created_[lines] && !created_[polygons])
        throw velkor::exception(found_geometry_ ? L"Nothing was imported: no placemark of \"" + settings.input_path +
                                        L"\" lies within the current view extent."
                                                : L"Nothing was imported: \"" + settings.input_path +
                                        L"\" holds no placemark with a point, line or polygon.");
}

std::wstring KMLImport::refusal_text() const
{
    if (refused_count_ == 0)
        return {};
    // The number covers all refused placemarks, the list only the first ones. With 25 refused, the
    // text says 25, names 20 and ends with a line of dots.
    std::wstring text = std::to_wstring(refused_count_) +
        (refused_count_ == 1 ? L" placemark was" : L" placemarks were") +
        L" not imported, their coordinates are not valid longitudes and latitudes:";
    for (const auto& line : refusals_)
        text += L"\n" + line;
    if (refused_count_ > refusals_.size())
        text += L"\n...";
    return text;
}

void KMLImport::keep_outputs()
{
    // Listed in the order of the Kind values, which index it.
    const std::wstring* paths[] = {&settings_->points_name, &settings_->lines_name, &settings_->polygons_name};
    for (int kind = points; kind <= polygons; ++kind) {
        // A kind without features has no new output, so an earlier class at its path is left
        // alone.
        if (!new_outputs_[kind])
            continue;
        // The reference to the scratch class is let go before keep is called; the finished class
        // is then opened by its final path.
        outputs_[kind] = nullptr;
        new_outputs_[kind]->keep();
        new_outputs_[kind].reset();
        outputs_[kind] = utils::open_feature_class(*paths[kind]);
    }
}

void KMLImport::drop_outputs()
{
    // Cursors and classes go before the new classes are deleted.
    cursors_ = {};
    buffers_ = {};
    outputs_ = {};
    new_outputs_ = {};
    created_ = {};
}

void KMLImport::import_placemark(const KMLPlacemark& placemark)
{
    // A placemark without a geometry is passed over and does not count as refused.
    if (!placemark.geometry)
        return;
    if (const auto refused = refusal_of(*placemark.geometry)) {
        // The count goes on past the limit, so that the message can give the full number.
        if (++refused_count_ <= named_refusals)
            refusals_.push_back(L"\"" + placemark.name + L"\" (line " + std::to_wstring(refused->second) + L"): " +
                                refused->first + L".");
        return;
    }
    Geometries found;
    collect(*placemark.geometry, found);
    // Points of one placemark become separate rows with the same name and description.
    for (const auto& point : found.points)
        insert(points, point.get(), placemark);
    if (found.polyline)
        insert(lines, found.polyline.get(), placemark);
    if (found.polygon) {
        // Rings become exteriors and holes by their nesting.
        ITopologicalOperatorPtr(found.polygon)->Simplify();
        insert(polygons, found.polygon.get(), placemark);
    }
}

// Adds the geometry to found and calls itself for the parts of a multi-geometry, so nested ones
// are flattened. Two LineStrings and a Point give one polyline with two paths, and one point.
void KMLImport::collect(const KMLGeometry& geometry, Geometries& found) const
{
    const bool keep_z = settings_->keep_z;
    // With keep_z, each object built here, from single point to whole shape, is made Z-aware;
    // without it the heights are dropped.
    auto new_geometry = [&](esriGeometryType type) {
        auto result = create_geometry(type);
        if (keep_z)
            IZAwarePtr(result)->put_ZAware(true);
        return result;
    };
    auto new_point = [&](const KMLCoordinate& c) {
        IPointPtr point(new_geometry(esriGeometryPoint));
        point->PutCoords(c.x, c.y);
        if (keep_z)
            point->put_Z(c.z);
        return point;
    };
    auto add_part = [&](IGeometryPtr& whole, esriGeometryType whole_type, esriGeometryType part_type,
                        const std::vector<KMLCoordinate>& coordinates, std::size_t minimum) {
        if (coordinates.size() < minimum)
            return;
        auto part = new_geometry(part_type);
        IPointCollectionPtr vertices(part);
        for (const auto& c : coordinates)
            vertices->AddPoint(new_point(c).get());
        // Created with the first part that has enough vertices. When every part is too short,
        // whole stays null and import_placemark inserts nothing for it.
        if (!whole)
            whole = new_geometry(whole_type);
        IGeometryCollectionPtr(whole)->AddGeometry(part.get());
    };

    if (auto* point = dynamic_cast<const KMLPoint*>(&geometry))
        found.points.push_back(IGeometryPtr(new_point(point->coordinates)));
    else if (auto* polygon = dynamic_cast<const KMLPolygon*>(&geometry)) {
        // Outer and inner rings are added alike; their roles are settled later by the Simplify
        // call in import_placemark.
        add_part(found.polygon, esriGeometryPolygon, esriGeometryRing, polygon->outer_boundary.coordinates, 3);
        for (const auto& inner : polygon->inner_boundaries)
            add_part(found.polygon, esriGeometryPolygon, esriGeometryRing, inner->coordinates, 3);
    } else if (auto* multi = dynamic_cast<const KMLMultiGeometry*>(&geometry)) {
        for (const auto& part : multi->geometries)
            collect(*part, found);
    } else if (auto* line = dynamic_cast<const KMLLineString*>(&geometry);
               line && !dynamic_cast<const KMLLinearRing*>(&geometry)) {
        // A LinearRing is also a KMLLineString, hence the second cast in the condition: a ring
        // standing outside a polygon yields nothing.
        add_part(found.polyline, esriGeometryPolyline, esriGeometryPath, line->coordinates, 2);
    }
}

void KMLImport::insert(Kind kind, IGeometry* geometry, const KMLPlacemark& placemark)
{
    // Set before the extent filter, so that run can tell geometries outside the view from none at
    // all.
    found_geometry_ = true;
    // Has to come before the spatial tests, which compare the geometry with an extent in WGS 84.
    geometry->put_SpatialReference(wgs84_.get());
    if (view_extent_) {
        IRelationalOperatorPtr relation(geometry);
        // A point has to lie within the extent. A line or polygon passes as soon as it shares any
        // place with it, and is then stored whole, not clipped.
        const bool outside =
            kind == points ? !relation->Within(view_extent_.get()) : relation->Disjoint(view_extent_.get());
        if (outside)
            return;
    }
    // Waiting for the first feature that passes the filter means that a kind without any leaves no
    // empty class behind.
    if (!created_[kind]) {
        static const esriGeometryType types[] = {esriGeometryPoint, esriGeometryPolyline, esriGeometryPolygon};
        const std::wstring* paths[] = {&settings_->points_name, &settings_->lines_name, &settings_->polygons_name};
        outputs_[kind] = create_output_feature_class(*paths[kind], types[kind]);
        created_[kind] = true;
        cursors_[kind] = outputs_[kind]->Insert(false);
        buffers_[kind] = outputs_[kind]->CreateFeatureBuffer();
    }
    auto& cursor = cursors_[kind];
    auto& buffer = buffers_[kind];
    // One buffer serves all features of a kind, so shape, name and description are set anew each
    // time; a value left out here would carry over from the row before.
    buffer->putref_Shape(geometry);
    if (settings_->keep_name && name_index_[kind] >= 0)
        IRowBufferPtr(buffer)->put_Value(name_index_[kind], VARIANT(placemark.name.c_str()));
    if (settings_->keep_description && description_index_[kind] >= 0)
        IRowBufferPtr(buffer)->put_Value(description_index_[kind], VARIANT(placemark.description.c_str()));
    cursor->InsertFeature(buffer.get());
}

IFeatureClassPtr KMLImport::create_output_feature_class(const std::wstring& path, esriGeometryType type)
{
    // Checked only when a class is needed, so a run may leave the path empty for a kind that the
    // file does not contain.
    if (path.empty())
        throw velkor::exception(velkor::load_string(PleaseSpecifyOutputStorage));
    // A folder that is no workspace passes this test and is reported further down, when
    // output_name returns null.
    if (auto workspace = utils::open_workspace(utils::dir_name(path));
        workspace && utils::is_being_edited(IWorkspacePtr(workspace).get()))
        throw velkor::exception(velkor::load_string(WorkspaceBeingEdited));

    // The order of the fields is fixed: FID at 0, SHAPE at 1, then the name and the description if
    // they are wanted. The lookups at the end of this method depend on it.
    IFieldsEditPtr fields = gdb::new_fields();
    IFieldEditPtr oid = gdb::new_field();
    oid->put_Name(L"FID");
    oid->put_Type(esriFieldTypeOID);
    fields->AddField(oid.get());

    IGeometryDefEditPtr definition = gdb::new_geometry_def();
    definition->put_GeometryType(type);
    // A clone, because ConstructFromHorizon changes the reference, and wgs84_ is also assigned to
    // each inserted geometry.
    ISpatialReferencePtr reference = wgs84_->Clone();
    if (ISpatialReferenceResolutionPtr resolution{reference})
        resolution->ConstructFromHorizon();
    definition->put_SpatialReference(reference.get());
    definition->put_HasZ(settings_->keep_z);
    IFieldEditPtr shape = gdb::new_field();
    shape->put_Name(L"SHAPE");
    shape->put_AliasName(L"SHAPE");
    shape->put_Type(esriFieldTypeGeometry);
    shape->put_Editable(true);
    shape->put_GeometryDef(definition.get());
    fields->AddField(shape.get());
    if (settings_->keep_name)
        fields->AddField(text_field(settings_->name_field).get());
    if (settings_->keep_description)
        fields->AddField(text_field(settings_->description_field).get());

    IFieldsPtr checked;
    // checked receives the fields the class is really created with; when their names had to
    // change, the user is warned and the run goes on.
    const std::wstring report = utils::check_output_fields(path, IFieldsPtr(fields).get(), checked);
    if (!report.empty())
        tracker_->report_warning(velkor::load_string(FieldNamesChanged) + L"\n\n" + report);

    // Written under a scratch name: an earlier class of the name stays
    // whole until the run has succeeded, also when the run is killed.
    IDatasetNamePtr name = output_name(path);
    if (!name)
        throw velkor::exception(velkor::load_string(CannotCreateOutputDataset));
    // Owns the new class until keep is called on it. If something throws before it is moved into
    // new_outputs_, it is destroyed on the way out.
    auto output = std::make_unique<gputils::GpNewOutput>(name);
    std::wstring reason;
    auto feature_class = output->create_feature_class(checked, reason);
    if (!feature_class)
        throw velkor::exception(velkor::load_string(CannotCreateOutputDataset) +
                                (reason.empty() ? std::wstring() : L"\n" + reason));

    const int kind = type == esriGeometryPoint ? points : type == esriGeometryPolyline ? lines : polygons;
    // From here on drop_outputs reaches the class, also when one of the lookups below throws.
    new_outputs_[kind] = std::move(output);
    // Skips FID and SHAPE. With both texts wanted, the name is field 2 and the description field
    // 3; with the description alone, it is field 2. This needs check_output_fields to keep the
    // order.
    long next = 2;
    // A value of -1 makes insert skip the field; setting both also clears the indexes of an
    // earlier run.
    name_index_[kind] = description_index_[kind] = -1;
    if (settings_->keep_name)
        name_index_[kind] = feature_class->FindField(checked->Field(next++)->Name());
    if (settings_->keep_description)
        description_index_[kind] = feature_class->FindField(checked->Field(next)->Name());
    return feature_class;
}

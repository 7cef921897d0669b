#include "operations/shape/neighbour_boundaries.h"

#include <algorithm>

#include "operations/fake_progress_tracker.h"
#include "operations/selection_input_cursor_creator.h"
#include "operations/shape/multipart_to_singlepart_converter.h"
#include "operations/shape/polygon_boundary.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/interfaces.h"

NeighbourBoundaries::NeighbourBoundaries(Multipart2SinglepartConverter& converter, bool simplify_boundaries)
{
    const ITablePtr& input = converter.input_table();
    const std::wstring oid_field = input->OIDFieldName();
    IFeatureClassPtr feature_class = input;
    IQueryFilterPtr filter = gdb::new_query_filter();
    filter->put_SubFields(feature_class ? oid_field + L"," + feature_class->ShapeFieldName() : oid_field);
    if (const IQueryFilterPtr& own = converter.cursor_creator().query_filter())
        filter->put_WhereClause(own->WhereClause());
    SelectionInputCursorCreator creator(converter.input(), filter);
    creator.use_selection = converter.use_selection;
    FakeProgressTracker silent;
    ICursorPtr cursor;
    long count = 0;
    creator.create_cursor(cursor, silent, count);

    // The coordinates stay in the cursor's order; the polygons are put in
    // id order.
    for (IRowPtr row = cursor ? cursor->NextRow() : nullptr; row; row = cursor->NextRow()) {
        IFeaturePtr feature = row;
        IGeometryPtr shape = feature ? feature->ShapeCopy() : nullptr;
        if (!shape || shape->IsEmpty())
            continue;
        bool simple = false;
        IGeometryPtr boundary = polygon_boundary(shape.get(), simplify_boundaries, &simple);
        if (boundary->IsEmpty())
            continue;
        Polygon polygon{row->OID(),
                        {},
                        static_cast<std::uint32_t>(points_.size()),
                        0,
                        static_cast<std::uint32_t>(path_ends_.size()),
                        0,
                        false,
                        simple};
        polygon.curved = !append_boundary_lines(boundary.get(), points_.size(), points_, path_ends_);
        polygon.point_count = static_cast<std::uint32_t>(points_.size()) - polygon.first_point;
        polygon.path_count = static_cast<std::uint32_t>(path_ends_.size()) - polygon.first_path;
        if (polygon.curved) {
            IEnvelopePtr envelope = boundary->Envelope();
            polygon.box = {envelope->XMin(), envelope->YMin(), envelope->XMax(), envelope->YMax()};
        } else {
            polygon.box = box_of(std::span<const XY>(points_.data() + polygon.first_point, polygon.point_count));
        }
        polygons_.push_back(polygon);
    }
    points_.shrink_to_fit();
    path_ends_.shrink_to_fit();
    polygons_.shrink_to_fit();
    std::sort(polygons_.begin(), polygons_.end(), [](const Polygon& a, const Polygon& b) { return a.id < b.id; });
    std::vector<Box> boxes(polygons_.size());
    for (std::size_t i = 0; i < polygons_.size(); ++i)
        boxes[i] = polygons_[i].box;
    tree_ = std::make_unique<BoxTree>(boxes);
}

NeighbourBoundaries::~NeighbourBoundaries() = default;

BoundaryLines NeighbourBoundaries::lines(const Polygon& polygon) const
{
    return {std::span<const XY>(points_.data() + polygon.first_point, polygon.point_count),
            std::span<const std::uint32_t>(path_ends_.data() + polygon.first_path, polygon.path_count), polygon.box,
            polygon.simple};
}

std::optional<BoundaryLines> NeighbourBoundaries::find(long long polygon_id) const
{
    const auto at = std::lower_bound(polygons_.begin(), polygons_.end(), polygon_id,
                                     [](const Polygon& polygon, long long id) { return polygon.id < id; });
    if (at == polygons_.end() || at->id != polygon_id || at->curved)
        return std::nullopt;
    return lines(*at);
}

bool NeighbourBoundaries::near(const Box& box, long long polygon_id, std::vector<Neighbour>& found)
{
    found.clear();
    hits_.clear();
    tree_->query(box, hits_);
    std::sort(hits_.begin(), hits_.end());
    for (std::uint32_t i : hits_) {
        const Polygon& polygon = polygons_[i];
        if (polygon.id == polygon_id)
            continue;
        if (polygon.curved)
            return false;
        found.push_back({polygon.id, lines(polygon)});
    }
    return true;
}

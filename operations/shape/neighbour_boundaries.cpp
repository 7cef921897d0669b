#include "operations/shape/neighbour_boundaries.h"

#include <algorithm>
#include <numeric>

#include "operations/fake_progress_tracker.h"
#include "operations/selection_input_cursor_creator.h"
#include "operations/shape/multipart2singlepart_converter.h"
#include "operations/shape/polygon_boundary.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/interfaces.h"

namespace {

struct Polygon {
    long long id;
    bool curved;
    Box box;
    std::uint32_t first_point;
    std::uint32_t point_count;
    std::uint32_t first_path;
    std::uint32_t path_count;
};

}  // namespace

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

    // Read in the cursor's order, then put in id order.
    std::vector<Polygon> read;
    std::vector<XY> points;
    std::vector<std::uint32_t> path_ends;
    for (IRowPtr row = cursor ? cursor->NextRow() : nullptr; row; row = cursor->NextRow()) {
        IFeaturePtr feature = row;
        IGeometryPtr shape = feature ? feature->ShapeCopy() : nullptr;
        if (!shape || shape->IsEmpty())
            continue;
        IGeometryPtr boundary = polygon_boundary(shape.get(), simplify_boundaries);
        if (boundary->IsEmpty())
            continue;
        Polygon polygon{row->OID(), false, {}, static_cast<std::uint32_t>(points.size()), 0,
                        static_cast<std::uint32_t>(path_ends.size()), 0};
        polygon.curved = !append_boundary_lines(boundary.get(), points.size(), points, path_ends);
        polygon.point_count = static_cast<std::uint32_t>(points.size()) - polygon.first_point;
        polygon.path_count = static_cast<std::uint32_t>(path_ends.size()) - polygon.first_path;
        if (polygon.curved) {
            IEnvelopePtr envelope = boundary->Envelope();
            polygon.box = {envelope->XMin(), envelope->YMin(), envelope->XMax(), envelope->YMax()};
        } else {
            polygon.box = box_of(std::span<const XY>(points.data() + polygon.first_point, polygon.point_count));
        }
        read.push_back(polygon);
    }
    std::sort(read.begin(), read.end(), [](const Polygon& a, const Polygon& b) { return a.id < b.id; });

    ids_.reserve(read.size());
    curved_.reserve(read.size());
    boxes_.reserve(read.size());
    first_point_.reserve(read.size() + 1);
    first_path_.reserve(read.size() + 1);
    points_.reserve(points.size());
    path_ends_.reserve(path_ends.size());
    for (const Polygon& polygon : read) {
        ids_.push_back(polygon.id);
        curved_.push_back(polygon.curved);
        first_point_.push_back(static_cast<std::uint32_t>(points_.size()));
        first_path_.push_back(static_cast<std::uint32_t>(path_ends_.size()));
        const auto first = points.begin() + polygon.first_point;
        points_.insert(points_.end(), first, first + polygon.point_count);
        const auto ends = path_ends.begin() + polygon.first_path;
        path_ends_.insert(path_ends_.end(), ends, ends + polygon.path_count);
        boxes_.push_back(polygon.box);
    }
    first_point_.push_back(static_cast<std::uint32_t>(points_.size()));
    first_path_.push_back(static_cast<std::uint32_t>(path_ends_.size()));
    tree_ = std::make_unique<BoxTree>(boxes_);
}

NeighbourBoundaries::~NeighbourBoundaries() = default;

BoundaryLines NeighbourBoundaries::lines(std::size_t i) const
{
    const std::span<const XY> points(points_.data() + first_point_[i], first_point_[i + 1] - first_point_[i]);
    const std::span<const std::uint32_t> ends(path_ends_.data() + first_path_[i], first_path_[i + 1] - first_path_[i]);
    return {points, ends, boxes_[i]};
}

std::optional<BoundaryLines> NeighbourBoundaries::find(long long polygon_id) const
{
    const auto at = std::lower_bound(ids_.begin(), ids_.end(), polygon_id);
    if (at == ids_.end() || *at != polygon_id)
        return std::nullopt;
    const auto i = static_cast<std::size_t>(at - ids_.begin());
    if (curved_[i])
        return std::nullopt;
    return lines(i);
}

bool NeighbourBoundaries::near(const Box& box, long long polygon_id, std::vector<Neighbour>& found) const
{
    found.clear();
    std::vector<std::uint32_t> hits;
    tree_->query(box, hits);
    std::sort(hits.begin(), hits.end());
    for (std::uint32_t i : hits) {
        if (ids_[i] == polygon_id)
            continue;
        if (curved_[i])
            return false;
        found.push_back({ids_[i], lines(i)});
    }
    return true;
}

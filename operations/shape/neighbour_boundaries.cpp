/*
 * Reads the polygons' boundaries once in the constructor and then answers lookups by id and by box
 * without going back to the input. Coordinates go into store_, while polygons_ holds a record for
 * each boundary with its place in the store. The tree is built over boxes in the same order as
 * polygons_, so a hit from the tree is an index into that vector. Because the vector is sorted by
 * id, find can use a binary search and near gets its neighbours in id order by sorting the
 * indexes.
 */
#include "operations/shape/neighbour_boundaries.h"

#include <algorithm>
#include <numeric>

#include "operations/fake_progress_tracker.h"
#include "operations/selection_input_cursor_creator.h"
#include "operations/shape/multipart_to_singlepart_converter.h"
#include "operations/shape/permute.h"
#include "operations/shape/polygon_boundary.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/interfaces.h"

NeighbourBoundaries::NeighbourBoundaries(Multipart2SinglepartConverter& converter, bool simplify_boundaries,
                                         std::size_t memory_limit)
    : store_(memory_limit)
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
    // id order, their boxes with them.
    std::vector<CompactBox> boxes;
    // The count only sizes the vectors; the loop below relies on the cursor alone.
    if (count > 0) {
        polygons_.reserve(static_cast<std::size_t>(count));
        boxes.reserve(static_cast<std::size_t>(count));
    }
    std::vector<XY> points;
    std::vector<std::uint32_t> path_ends;
    for (IRowPtr row = cursor ? cursor->NextRow() : nullptr; row; row = cursor->NextRow()) {
        IFeaturePtr feature = row;
        IGeometryPtr shape = feature ? feature->ShapeCopy() : nullptr;
        if (!shape || shape->IsEmpty())
            continue;
        bool simple = false;
        IGeometryPtr boundary = polygon_boundary(shape.get(), simplify_boundaries, &simple);
        // Such a polygon gets no record, so find returns nothing for it and near does not meet it.
        if (boundary->IsEmpty())
            continue;
        points.clear();
        path_ends.clear();
        const bool curved = !append_boundary_lines(boundary.get(), 0, points, path_ends);
        Box box;
        if (curved) {
            // Only the box is kept: such a polygon takes the overlays.
            IEnvelopePtr envelope = boundary->Envelope();
            box = {envelope->XMin(), envelope->YMin(), envelope->XMax(), envelope->YMax()};
        } else {
            box = box_of(points);
        }
        polygons_.push_back({row->OID(), store_.put(points, path_ends, box), curved, simple});
        boxes.push_back(CompactBox::around(box));
    }
    // Closes the writing phase: all boundaries have been put by now, and only lines is called on
    // the store afterwards.
    store_.finish();
    const auto by_id = [](const Polygon& a, const Polygon& b) { return a.id < b.id; };
    if (!std::is_sorted(polygons_.begin(), polygons_.end(), by_id)) {
        std::vector<std::uint32_t> order(polygons_.size());
        std::iota(order.begin(), order.end(), 0u);
        // Sorts indexes rather than records so that one order can be applied to both vectors. Ids
        // 7, 3, 5 give the order 1, 2, 0; permuting only one vector would pair boxes with the
        // wrong polygons.
        std::sort(order.begin(), order.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return polygons_[a].id < polygons_[b].id; });
        permute(polygons_, order);
        permute(boxes, order);
    }
    polygons_.shrink_to_fit();
    // Has to follow the reordering, since the tree's item numbers are taken as positions in
    // polygons_.
    tree_ = std::make_unique<CompactBoxTree>(std::move(boxes));
}

NeighbourBoundaries::~NeighbourBoundaries() = default;

std::optional<BoundaryLines> NeighbourBoundaries::find(long long polygon_id) const
{
    const auto at = std::lower_bound(polygons_.begin(), polygons_.end(), polygon_id,
                                     [](const Polygon& polygon, long long id) { return polygon.id < id; });
    // lower_bound gives the first id not below the one sought, so a missing id lands on a larger
    // one or on the end.
    if (at == polygons_.end() || at->id != polygon_id || at->curved)
        return std::nullopt;
    return store_.lines(at->place, at->simple);
}

bool NeighbourBoundaries::near(const Box& box, long long polygon_id, std::vector<Neighbour>& found)
{
    found.clear();
    hits_.clear();
    tree_->query(box, hits_);
    // Ascending index means ascending id here, which gives the order promised to the caller.
    std::sort(hits_.begin(), hits_.end());
    for (std::uint32_t i : hits_) {
        const Polygon& polygon = polygons_[i];
        if (polygon.id == polygon_id)
            continue;
        BoundaryLines lines = store_.lines(polygon.place, polygon.simple);
        // The tree's boxes are rounded outward.
        if (!lines.box.intersects(box))
            continue;
        // Tested after the exact box, so a curved polygon that was hit only through rounding does
        // not cause a refusal. On false, found may already hold some neighbours and is not a
        // complete list.
        if (polygon.curved)
            return false;
        found.push_back({polygon.id, lines});
    }
    return true;
}

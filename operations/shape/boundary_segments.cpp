/*
 * Numbers the straight segments of a polygon boundary and turns chosen sets of numbers back into
 * polylines. Both constructors end with a filled lines_, which the other methods read whether the
 * coordinates are owned or borrowed, and with check_comparable. Sets of ids travel as ascending
 * vectors: all() makes the full one, split() divides one by another, and polyline() walks one in
 * step with the paths, so an unsorted set breaks both.
 */
#include "operations/shape/boundary_segments.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "operations/shape/polygon_boundary.h"
#include "platform/com/com_ptr.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/polyline.h"

// like_ copies boundary_ rather than the parameter, which is already moved from; this relies on
// boundary_ being declared first.
BoundarySegments::BoundarySegments(IGeometryPtr boundary, bool simple)
    : boundary_(std::move(boundary)), like_(boundary_)
{
    comparable_ = append_boundary_lines(boundary_.get(), 0, points_, path_ends_);
    // The spans point into points_ and path_ends_, so both must be complete here and stay
    // unchanged afterwards.
    lines_ = {points_, path_ends_, box_of(points_), simple};
    check_comparable();
}

// boundary_ stays null, which tells polyline() to take its vertices from lines_.
BoundarySegments::BoundarySegments(const BoundaryLines& lines, IGeometryPtr like)
    : like_(std::move(like)), lines_(lines), comparable_(true)
{
    check_comparable();
}

// Can only lower comparable_, so the constructors set it first. A path needs two points, and the
// first pair of equal neighbours ends the search.
void BoundarySegments::check_comparable()
{
    std::uint32_t begin = 0;
    for (std::uint32_t end : lines_.path_ends) {
        comparable_ = comparable_ && end - begin >= 2;
        for (std::uint32_t i = begin; comparable_ && i + 1 < end; ++i)
            comparable_ = !(lines_.points[i] == lines_.points[i + 1]);
        begin = end;
    }
}

BoundarySegments::Ids BoundarySegments::all() const
{
    // A path's last point starts no segment: path ends 4 and 7 give 0, 1, 2, 4, 5, without 3.
    Ids ids;
    std::uint32_t begin = 0;
    for (std::uint32_t end : lines_.path_ends) {
        for (std::uint32_t i = begin; i + 1 < end; ++i)
            ids.push_back(i);
        begin = end;
    }
    return ids;
}

IGeometryPtr BoundarySegments::polyline(const Ids& ids) const
{
    const geometry::PolycurveBase* source =
        boundary_ ? &geometry::implementation_as<geometry::PolycurveBase>(boundary_.get(), L"boundary") : nullptr;
    std::vector<geometry::PathData> paths;
    auto next = ids.begin();
    std::uint32_t begin = 0;
    for (std::size_t part = 0; part < lines_.path_ends.size(); ++part) {
        const std::uint32_t end = lines_.path_ends[part];
        // Runs of neighbouring segments: [first, last] segment ids.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
        // next is carried from path to path, so ids are read once. In a path of five points from
        // 0, ids 0, 1, 3 make the runs [0, 1] and [3, 3].
        for (; next != ids.end() && *next + 1 < end; ++next) {
            if (!runs.empty() && runs.back().second + 1 == *next)
                runs.back().second = *next;
            else
                runs.emplace_back(*next, *next);
        }
        auto copy = [&](std::uint32_t first, std::uint32_t last, geometry::PathData& path) {
            if (source) {
                // The part's vertices count from its own start, hence the minus begin. Segments
                // first to last have last - first + 2 points, so the range ends before last + 2.
                const std::vector<geometry::Vertex>& vertices = source->part(part).vertices;
                path.vertices.insert(path.vertices.end(), vertices.begin() + (first - begin),
                                     vertices.begin() + (last + 2 - begin));
                return;
            }
            for (std::uint32_t i = first; i <= last + 1; ++i) {
                geometry::Vertex v;
                v.x = lines_.points[i].x;
                v.y = lines_.points[i].y;
                path.vertices.push_back(v);
            }
        };
        const bool closed = lines_.points[begin] == lines_.points[end - 1];
        std::size_t first_run = 0;
        if (closed && runs.size() > 1 && runs.front().first == begin && runs.back().second == end - 2) {
            // The last run goes on across the ring's start into the first.
            geometry::PathData path;
            copy(runs.back().first, runs.back().second, path);
            // The ring's closing point equals its first, which the next copy brings again. With
            // points 0 to 4 and runs [0, 1] and [3, 3], the path becomes 3, 0, 1, 2.
            path.vertices.pop_back();
            copy(runs.front().first, runs.front().second, path);
            paths.push_back(std::move(path));
            runs.pop_back();
            first_run = 1;
        }
        for (std::size_t r = first_run; r < runs.size(); ++r) {
            geometry::PathData path;
            copy(runs[r].first, runs[r].second, path);
            paths.push_back(std::move(path));
        }
        begin = end;
    }
    auto line = com::make<Polyline>();
    line->copy_traits_from(geometry::implementation_of(like_.get(), L"shape"));
    line->set_parts(std::move(paths));
    return IGeometryPtr(line.get());
}

// The results are cleared first, so neither may be the same vector as piece or shared. Piece 1, 2,
// 5 with shared 2, 5, 9 gives inside 2, 5 and outside 1.
void BoundarySegments::split(const Ids& piece, const Ids& shared, Ids& inside, Ids& outside)
{
    inside.clear();
    outside.clear();
    std::set_intersection(piece.begin(), piece.end(), shared.begin(), shared.end(), std::back_inserter(inside));
    std::set_difference(piece.begin(), piece.end(), shared.begin(), shared.end(), std::back_inserter(outside));
}

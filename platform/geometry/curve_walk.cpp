/*
 * Treats several parts as one line by adding up their lengths; a gap between two parts adds no
 * distance. Each function finds the part a distance falls in and passes on the distance from that
 * part's start. point_along searches from the beginning each time, PointsAlong resumes where it
 * stopped, and pieces_along cuts out a stretch that may span several parts.
 */
#include "platform/geometry/curve_walk.h"

#include <algorithm>

#include "platform/geometry/segment_math.h"

namespace geometry {

double total_length(const std::vector<const PathData*>& parts)
{
    double total = 0.0;
    for (const PathData* part : parts)
        total += part->length();
    return total;
}

Vertex point_along(const std::vector<const PathData*>& parts, esriSegmentExtension extension, double distance,
                   bool as_ratio, double* dx, double* dy)
{
    // Parts without vertices are left out so that the first and last entries, where extension
    // applies, have a point to give.
    std::vector<const PathData*> walked;
    for (const PathData* part : parts)
        if (!part->vertices.empty())
            walked.push_back(part);
    if (walked.empty()) {
        *dx = *dy = 0.0;
        return Vertex{};
    }
    const double total = total_length(walked);
    if (as_ratio)
        distance *= total;
    const bool extend_before = (extension & esriExtendTangentAtFrom) != 0;
    const bool extend_after = (extension & esriExtendTangentAtTo) != 0;
    // A negative distance belongs to the first part, which alone may extend backwards.
    if (distance <= 0.0)
        return walked.front()->point_at(distance, extend_before, false, dx, dy);
    double start = 0.0;
    for (std::size_t i = 0; i < walked.size(); ++i) {
        const double length = walked[i]->length();
        const bool last = i + 1 == walked.size();
        // With parts of length 10 and 5, distance 12 asks the second part for 2, and distance 10
        // still gives the end of the first. The last part takes whatever lies beyond, so 20 asks
        // it for 10.
        if (distance <= start + length || last)
            return walked[i]->point_at(distance - start, false, last && extend_after, dx, dy);
        start += length;
    }
    return Vertex{};
}

PointsAlong::PointsAlong(const std::vector<const PathData*>& parts)
{
    for (const PathData* part : parts)
        if (!part->vertices.empty())
            parts_.push_back(part);
    total_ = total_length(parts_);
    if (!parts_.empty())
        part_length_ = parts_.front()->length();
}

Vertex PointsAlong::at(double distance)
{
    if (parts_.empty())
        return Vertex{};
    // Returns without moving the walk, so later distances still start from the first segment.
    if (distance <= 0.0)
        return parts_.front()->point_at(distance, false, false);
    // The same sums, in the same order, as point_along and point_at make.
    while (!(distance <= start_ + part_length_ || part_ + 1 == parts_.size())) {
        // All five fields of the walk move together: segment_ and walked_ count within a part and
        // must restart with it.
        start_ += part_length_;
        part_length_ = parts_[++part_]->length();
        segment_ = 0;
        walked_ = 0.0;
    }
    const PathData& path = *parts_[part_];
    const double within_part = distance - start_;
    const std::size_t count = path.segment_count();
    // A part without segments has no vertex pair to interpolate between, so point_at answers for
    // it.
    if (count == 0 || within_part < 0.0)
        return path.point_at(within_part, false, false);
    // Resumes at the segment of the last call. With three segments of length 4, distance 5 stops
    // in the second at 1; distance 9 then starts there, adds 4 to walked_ and stops in the third
    // at 1.
    for (;; ++segment_) {
        const double length = path.segment_length(segment_);
        if (within_part <= walked_ + length || segment_ + 1 == count) {
            const double within = within_part - walked_;
            const Vertex& from = path.vertices[segment_];
            const Vertex& to = path.vertices[segment_ + 1];
            // A distance beyond the last segment gives its end vertex, with no extension.
            if (within > length)
                return to;
            return segment_point(from, to, path.shape(segment_),
                                 segment_parameter_at(from, to, path.shape(segment_), within));
        }
        walked_ += length;
    }
}

std::vector<PathData> pieces_along(const std::vector<const PathData*>& parts, double from_distance, double to_distance,
                                   bool as_ratio)
{
    std::vector<PathData> pieces;
    const double total = total_length(parts);
    if (as_ratio) {
        from_distance *= total;
        to_distance *= total;
    }
    // Swapped and out-of-range distances are put right: 120 and 30 on a total of 100 give 30 to
    // 100. The pieces therefore run in the direction of the parts.
    const double d0 = std::clamp(std::min(from_distance, to_distance), 0.0, total);
    const double d1 = std::clamp(std::max(from_distance, to_distance), 0.0, total);
    double start = 0.0;
    for (const PathData* part : parts) {
        const double length = part->length();
        const double end = start + length;
        // The strict comparisons keep out a part that only touches the range. With two parts of
        // length 10, the range 10 to 15 takes nothing from the first.
        const bool overlaps = end > d0 && start < d1;
        const bool single_point = d0 == d1 && d0 >= start && d0 <= end;
        if ((overlaps || single_point) && !part->vertices.empty()) {
            // These can lie outside the part: for 5 to 15 over two parts of length 10, the first
            // is asked for 5 to 15 and the second for -5 to 5.
            pieces.push_back(part->piece(d0 - start, d1 - start));
            if (single_point)
                break;
        }
        start = end;
        // A range of no length must not stop here: at distance 0, a leading part without vertices
        // would end the search before a usable part is reached.
        if (start >= d1 && d0 != d1)
            break;
    }
    return pieces;
}

}  // namespace geometry

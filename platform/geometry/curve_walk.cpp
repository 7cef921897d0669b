#include "platform/geometry/curve_walk.h"

#include <algorithm>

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
    if (distance <= 0.0)
        return walked.front()->point_at(distance, extend_before, false, dx, dy);
    double start = 0.0;
    for (std::size_t i = 0; i < walked.size(); ++i) {
        const double length = walked[i]->length();
        const bool last = i + 1 == walked.size();
        if (distance <= start + length || last)
            return walked[i]->point_at(distance - start, false, last && extend_after, dx, dy);
        start += length;
    }
    return Vertex{};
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
    const double d0 = std::clamp(std::min(from_distance, to_distance), 0.0, total);
    const double d1 = std::clamp(std::max(from_distance, to_distance), 0.0, total);
    double start = 0.0;
    for (const PathData* part : parts) {
        const double length = part->length();
        const double end = start + length;
        const bool overlaps = end > d0 && start < d1;
        const bool single_point = d0 == d1 && d0 >= start && d0 <= end;
        if ((overlaps || single_point) && !part->vertices.empty()) {
            pieces.push_back(part->piece(d0 - start, d1 - start));
            if (single_point)
                break;
        }
        start = end;
        if (start >= d1 && d0 != d1)
            break;
    }
    return pieces;
}

}  // namespace geometry

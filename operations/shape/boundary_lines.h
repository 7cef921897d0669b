#pragma once
// A polygon boundary as plain coordinates: its paths one after another, for
// comparing boundaries segment by segment without geometry objects.
#include <cstdint>
#include <span>
#include <vector>

#include "operations/shape/box_tree.h"

struct XY {
    double x;
    double y;

    bool operator==(const XY&) const = default;
};

struct BoundaryLines {
    std::span<const XY> points;
    // One past the last point of each path, counted from points' start.
    std::span<const std::uint32_t> path_ends;
    Box box;
    // The paths passed the simplicity test as they are: none crosses or
    // touches itself or another but where open paths end. Any runs of their
    // segments then pass it too, so pieces cut from them need no new test.
    bool simple = false;
};

// The segments of `own` that `other` has too, as the indices of their first
// points, ascending; appended to `shared`. False when the two boundaries meet
// any other way than along whole segments and at common vertices (a vertex
// of one inside a segment of the other, crossing or partly overlapping
// segments, a segment of no length): there only an overlay cuts exactly.
bool match_shared_segments(const BoundaryLines& own, const BoundaryLines& other, std::vector<std::uint32_t>& shared);

// A straight segment of boundary lines, with its box and the index of its
// first point.
struct LineSegment {
    Box box;
    XY from;
    XY to;
    std::uint32_t id;
};

// match_shared_segments for one boundary against its neighbours one after
// another: its segments are sorted once, and the room to work in is kept
// from one comparison, and one boundary, to the next.
class SharedSegmentMatcher {
public:
    // The lines must outlive the comparisons with them.
    void reset(const BoundaryLines& own);
    bool match(const BoundaryLines& other, std::vector<std::uint32_t>& shared);

private:
    BoundaryLines own_{};
    std::vector<LineSegment> own_segments_;  // all of them, by left edge
    std::vector<LineSegment> mine_;
    std::vector<LineSegment> theirs_;
};

// The box around the points; without points an inverted box that meets none.
Box box_of(std::span<const XY> points);

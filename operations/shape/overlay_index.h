#pragma once
// Shapes indexed by their extents (a GEOS STRtree), so that the few that
// meet a given shape are found without a scan and tested with prepared
// predicates. The index keeps only each shape's GEOS form: our geometry of
// a shape is made again when asked for, which the overlays avoid by working
// on the form. Forms and prepared forms are kept for the shapes hit most
// recently, within bounds (a run over many rows in order hits a moving few):
// past the memory budget, forms go to a scratch file and are read back when
// hit again, and prepared forms are made again. An index belongs to the
// thread that made it.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/geometry/fwd.h"
#include "platform/geometry/geometry_type.h"
#include "platform/geometry/geos_handle.h"

class OverlayIndex {
public:
    struct Hit {
        std::size_t position;
        // The indexed shape contains the queried one entirely.
        bool contains;
    };

    // `form_budget`: bytes of forms kept in memory (about); `max_prepared`:
    // how many prepared forms are kept at most.
    explicit OverlayIndex(std::size_t form_budget = 4u << 20, std::size_t max_prepared = 512);
    ~OverlayIndex();
    OverlayIndex(const OverlayIndex&) = delete;
    OverlayIndex& operator=(const OverlayIndex&) = delete;

    // Keeps the shape's GEOS form, type, spatial reference and awareness
    // and returns its position, counted from 0. A null or empty shape is
    // kept but never found. Only before the first query.
    std::size_t add(IGeometryPtr shape);
    std::size_t size() const noexcept;
    // The kept shape as a new geometry of ours; null for a null or empty one.
    IGeometryPtr shape(std::size_t position);
    // The kept shape's GEOS form (null for a null or empty shape), valid
    // until the next query.
    const GEOSGeom_t* form(std::size_t position);
    // esriGeometryNull for a null or empty shape.
    esriGeometryType type(std::size_t position) const;

    // The shapes that intersect `shape` (boundaries touching included), in
    // ascending position; none for a null or empty shape.
    std::vector<Hit> query(IGeometry* shape);

    // One polygon holding the shapes of the hits (at least one), with the
    // spatial reference of the first; the shape itself for a single hit.
    IGeometryPtr union_of(const std::vector<Hit>& hits);
    // The GEOS form of that union, which the overlays use without making
    // our geometry of it. With `near`, only what lies about its extent is
    // united: each shape is clipped to that extent grown a little first,
    // so that a row meeting a few huge shapes pays for its own part of
    // them, not for the whole of each again.
    geometry::GeosGeometryPtr united_form(const std::vector<Hit>& hits, const GEOSGeom_t* near = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

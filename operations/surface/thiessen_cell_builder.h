#pragma once
// Thiessen (Voronoi) cells of a point set, clipped to a rectangle: the cell
// of a site is the part of the rectangle at least as near to it as to every
// other distinct site. Only the Delaunay neighbours of a site can bound its
// cell, so each cell is the rectangle cut by a handful of bisectors.
#include <cstddef>
#include <memory>
#include <vector>

#include "operations/surface/plane_vertex.h"
#include "operations/surface/thiessen_site.h"
#include "platform/geometry/fwd.h"

namespace velkor {
class DelaunayNeighbours;
}

class ThiessenCellBuilder {
public:
    ThiessenCellBuilder();
    ~ThiessenCellBuilder();
    ThiessenCellBuilder(const ThiessenCellBuilder&) = delete;
    ThiessenCellBuilder& operator=(const ThiessenCellBuilder&) = delete;

    // The points of the collection become the sites, in order; the
    // collection's spatial reference goes to every cell.
    void load_sites(IPointCollection* points, double xmin, double ymin, double xmax, double ymax);
    // The same from plain sites (their `unique` flags are recomputed).
    void load_sites(std::vector<ThiessenSite> sites, double xmin, double ymin, double xmax, double ymax);

    // The cell of site `index` as a polygon, or null when there is none: no
    // such site, a rectangle without area, or a site off the plane (NaN).
    IPolygonPtr build_cell(std::size_t index) const;
    // The same cell as a closed clockwise ring; empty when there is none.
    std::vector<velkor::PlaneVertex> cell_ring(std::size_t index) const;

    const std::vector<ThiessenSite>& sites() const { return sites_; }
    // Given to every cell polygon.
    void put_spatial_reference(ISpatialReference* spatial_reference);

private:
    void mark_repeats();
    void triangulate();

    double xmin_ = 1.0;
    double ymin_ = 1.0;
    double xmax_ = -1.0;
    double ymax_ = -1.0;
    std::vector<ThiessenSite> sites_;
    ISpatialReferencePtr spatial_reference_;
    // Sites by the triangulation vertex they stand at: each triangulated
    // site's slot, repeats at the slot of the site they repeat.
    std::vector<std::size_t> slot_of_site_;
    std::vector<std::size_t> site_of_slot_;
    std::unique_ptr<velkor::DelaunayNeighbours> neighbours_;
};

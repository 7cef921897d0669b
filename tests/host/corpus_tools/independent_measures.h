#pragma once
// What GEOS (through GDAL's geometry classes) measures of the corpus and of
// a tool's output, and a tally of how far the two lie apart.
#include <ogr_geometry.h>

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace corpus_tools::test {

// Whether a row has no shape to measure: none at all or an empty one.
bool shapeless(const OGRGeometry* shape);

// The polygons of a shape as GEOS repairs it when it is invalid (rings that
// cross or touch themselves, as one county in a hundred and one country in
// five do), else a copy; the lines and points a repair leaves of a
// polygon's spikes have no area and are left out. The tools measure areas
// and perimeters of polygons repaired so.
std::unique_ptr<OGRGeometry> made_valid(const OGRGeometry& shape);

// A line that runs over itself with its doubled stretches counted once
// (GEOS's union of the line with itself), else a copy: the tools measure a
// line so.
std::unique_ptr<OGRGeometry> made_simple(const OGRGeometry& line);

double area(const OGRGeometry& shape);
double length(const OGRGeometry& shape);
// The polygons or lines of a shape: itself when it is a single one.
std::vector<const OGRGeometry*> parts(const OGRGeometry& shape);
// Every vertex, closing ones of rings included, part after part.
std::vector<OGRPoint> vertices(const OGRGeometry& shape);

// The convex hull of all the shapes together.
std::unique_ptr<OGRGeometry> hull_of(const std::vector<const OGRGeometry*>& shapes);

// The worst difference between a tool's values and the independent
// engine's, and the keys of those past the tolerance.
class Deviations {
public:
    Deviations(std::string what, double tolerance) : what_(std::move(what)), tolerance_(tolerance) {}

    void add(const std::string& key, double deviation);
    // A difference in kind (a missing row, a shape of the wrong type).
    void mismatch(const std::string& key, const std::string& why);
    bool within() const { return over_.empty(); }
    double worst() const { return worst_; }

    friend std::ostream& operator<<(std::ostream& out, const Deviations& deviations);

private:
    std::string what_;
    double tolerance_;
    double worst_ = 0;
    std::size_t measured_ = 0;
    std::vector<std::string> over_;
};

}  // namespace corpus_tools::test

#pragma once
// A where clause that narrows a GeoPackage layer's rows to those whose
// R-tree box meets an extent. Unlike the layer's own spatial filter it does
// not test the shapes themselves, so a search whose relation is wider than
// "the shapes intersect" (envelopes that meet) can still read through the
// index and keep its own exact test.
#include <string>

#include <ogr_core.h>

class OGRLayer;

namespace gdb {

// Empty when the layer has no spatial index to read through.
std::string rtree_candidates_clause(OGRLayer& layer, const OGREnvelope& extent);

// Both clauses; either may be empty.
std::string both_clauses(const std::string& first, const std::string& second);

}  // namespace gdb

#pragma once
// The operator of Multipart2SinglepartConverter: the source shape of each
// row goes through the splitter of the output's shape type, one part per
// output row.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "operations/decompose_converter_oper.h"
#include "operations/splitter.h"
#include "platform/geometry/ring_grouping.h"

class Multipart2SinglepartConverter;

class Multipart2SinglepartConverterOper : public DecomposeConverterOper {
public:
    // An output whose shape type has no splitter is refused with
    // velkor::exception "Unsupported feature type" before any row is read.
    explicit Multipart2SinglepartConverterOper(Multipart2SinglepartConverter& converter);

    // Hands the multipart flag to the converter.
    void finish(velkor::ProgressTracker& tracker) override;

protected:
    void begin(IRow* row) override;
    bool next(IRow* row) override;
    void end(IRow* row) override;
    // The geometry to take apart: the row's shape copy, simplified; null
    // (counted) for a feature without shape.
    virtual IGeometryPtr source_shape(IRow* row);

    // Stores a piece of the current source shape: one of a known-simple
    // source is simple itself and is stored as it is, its rings in order.
    void store_piece(IGeometry* piece);
    // A polygon piece of no area, counted in the converter.
    bool skips_arealess(const geometry::RingList& rings);
    bool skips_arealess(IGeometry* piece);

    // The source shape of the row made and readied for the splitter.
    void take_apart(IRow* row);
    // The next part of a known-simple polygon stored straight from its
    // rings; false when there is none left or the buffer does not take it
    // so (that part and the rest then go through the splitter).
    bool store_next_ring_group(IRow* row);

    Multipart2SinglepartConverter& converter;
    std::unique_ptr<Splitter> splitter;
    bool source_known_simple = false;
    // Of a known-simple polygon source: the range of its rings that makes
    // each of its parts (an exterior ring, then its holes), and the next
    // part to store.
    std::vector<std::pair<std::size_t, std::size_t>> ring_groups;
    std::size_t next_group = 0;
    geometry::RingList group_rings;
    // The row's rings were read without a shape object (into source_rings).
    bool rings_read = false;
    std::vector<geometry::PathData> source_rings;
    const bool output_polygons;
    // Polygon pieces thinner than this are no parts (see is_arealess_piece).
    double resolution = 0.0;
    std::int32_t piece_count = 0;
    bool multipart_found = false;
};

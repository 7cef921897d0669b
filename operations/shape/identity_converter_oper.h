#pragma once
// The operator of IdentityConverter. The overlay polygons are read once,
// projected into the input's coordinates and indexed; each input shape is
// then cut by the few that meet it.
#include <cstddef>
#include <vector>

#include "operations/decompose_converter_oper.h"
#include "operations/shape/identity_pieces.h"
#include "operations/shape/overlay_index.h"
#include "platform/com/variant.h"

class IdentityConverter;

class IdentityConverterOper : public DecomposeConverterOper {
public:
    explicit IdentityConverterOper(IdentityConverter& converter);

protected:
    void begin(IRow* row) override;
    // The overlay pieces in the order of the overlay rows, then the
    // remainder.
    bool next(IRow* row) override;

private:
    bool write_remainder(IRow* row);
    utils::OverlayShape overlay_shape(std::size_t position);
    // The source cut down to about the overlay shape's extent when the
    // source is large, so that each piece costs what is near its overlay
    // shape; else the source itself.
    IGeometryPtr source_near(const GEOSGeom_t* overlay);
    // The overlay values of the output fields, from the overlay row at
    // `position` or NULL without one.
    void copy_overlay_values(const std::size_t* position);

    IdentityConverter& converter_;
    // The geographic system that failed overlays are retried in.
    ISpatialReferencePtr fallback_;
    OverlayIndex overlay_;
    // The values the output takes from each overlay row, in the order of
    // the output fields that take one: the rows themselves, with their
    // shapes, would hold the overlay twice.
    std::vector<VARIANT> overlay_values_;
    std::size_t overlay_values_per_row_ = 0;

    IGeometryPtr source_;
    std::vector<OverlayIndex::Hit> hits_;
    std::size_t next_hit_ = 0;
    bool piece_written_ = false;
    bool remainder_done_ = true;
};

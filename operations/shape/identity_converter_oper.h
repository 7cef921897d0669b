#pragma once
// The operator of IdentityConverter. The overlay polygons are read once,
// projected into the input's coordinates and indexed; each input shape is
// then cut by the few that meet it.
#include <cstddef>
#include <vector>

#include "operations/decompose_converter_oper.h"
#include "operations/shape/overlay_index.h"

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

    IdentityConverter& converter_;
    // The geographic system that failed overlays are retried in.
    ISpatialReferencePtr fallback_;
    OverlayIndex overlay_;
    std::vector<IRowPtr> overlay_rows_;

    IGeometryPtr source_;
    std::vector<OverlayIndex::Hit> hits_;
    std::size_t next_hit_ = 0;
    bool piece_written_ = false;
    bool remainder_done_ = true;
};

#include "operations/shape/all_vertices_spliter.h"

#include <utility>

#include "operations/shape/walk_limits.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/polycurve_base.h"
#include "platform/geometry/polyline.h"
#include "platform/geometry/spatial_reference.h"

namespace {

// Walks the segments from the last part's last one back to the first, each
// piece built from the two stored vertices of its segment: no segment or
// point objects in between.
class SegmentPieces final : public PieceStream {
public:
    // No polyline gives no piece.
    explicit SegmentPieces(IGeometry* polyline) : polyline_(polyline)
    {
        if (!ISegmentCollectionPtr(polyline))
            return;
        reference_ = polyline->SpatialReference();
        source_ = &geometry::implementation_as<geometry::PolycurveBase>(polyline, L"polyline");
        z_aware_ = source_->ZAware();
        part_ = source_->part_count();
    }

    IGeometryPtr take_last() override
    {
        while (vertex_ < 2) {
            if (part_ == 0)
                return nullptr;
            vertex_ = source_->part(--part_).vertices.size();
        }
        velkor::walk_limits::check_cancel();
        const auto& vertices = source_->part(part_).vertices;
        --vertex_;
        auto piece = com::make<Polyline>();
        if (z_aware_)
            piece->put_ZAware(true);
        piece->put_SpatialReference(reference_.get());
        geometry::PathData segment;
        segment.vertices = {vertices[vertex_ - 1], vertices[vertex_]};
        piece->add_part(std::move(segment));
        return IGeometryPtr(piece.get());
    }

private:
    IGeometryPtr polyline_;
    ISpatialReferencePtr reference_;
    geometry::PolycurveBase* source_ = nullptr;
    bool z_aware_ = false;
    // The part walked, and its vertices not yet ending a piece handed out.
    std::size_t part_ = 0;
    std::size_t vertex_ = 0;
};

}  // namespace

std::unique_ptr<PieceStream> AllVerticesSpliter::stream(IGeometry* polyline)
{
    return std::make_unique<SegmentPieces>(polyline);
}

std::deque<IGeometryPtr> AllVerticesSpliter::process(IGeometry* polyline)
{
    std::deque<IGeometryPtr> pieces;
    const std::unique_ptr<PieceStream> taken = stream(polyline);
    while (IGeometryPtr piece = taken->take_last())
        pieces.push_front(std::move(piece));
    return pieces;
}

/*
 * Supplies the default piece stream, which holds all pieces that process made and gives them out
 * from the back, so the last made comes first and each is released from the store as it is taken.
 */
#include "operations/shape/geometry_processor.h"

#include <utility>

#include "platform/geometry/igeometry.h"

namespace {

class HeldPieces final : public PieceStream {
public:
    explicit HeldPieces(std::deque<IGeometryPtr> pieces) : pieces_(std::move(pieces)) {}

    IGeometryPtr take_last() override
    {
        if (pieces_.empty())
            return nullptr;
        IGeometryPtr piece = std::move(pieces_.back());
        pieces_.pop_back();
        return piece;
    }

private:
    std::deque<IGeometryPtr> pieces_;
};

}  // namespace

std::unique_ptr<PieceStream> GeometryProcessor::stream(IGeometry* polyline)
{
    return std::make_unique<HeldPieces>(process(polyline));
}

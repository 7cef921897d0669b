/*
 * Turns each input row into one output row per part. begin hands the row's simplified shape to the
 * splitter, next draws one piece from it, stores it and copies the attributes, and end looks at
 * how many pieces came out. The splitter, source_known_simple and piece_count carry the state
 * between these calls and are set afresh in begin, so begin has to run before next.
 */
#include "operations/shape/multipart2singlepart_converter_oper.h"

#include "core/exception.h"
#include "core/resource_text.h"
#include "operations/shape/multipart2singlepart_converter.h"
#include "operations/shape/shape_strings.h"
#include "operations/shape/simple_shape_store.h"
#include "operations/shape_utils.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

namespace {

// A table that is no feature class ends in the same exception as a shape type without a splitter,
// so the result is never null.
std::unique_ptr<Splitter> splitter_for(const ITablePtr& output)
{
    IFeatureClassPtr feature_class = output;
    std::unique_ptr<Splitter> splitter = feature_class ? make_splitter(feature_class->ShapeType()) : nullptr;
    if (!splitter)
        throw velkor::exception(velkor::load_string(velkor::shape_strings::UnsupportedFeatureType));
    return splitter;
}

}  // namespace

Multipart2SinglepartConverterOper::Multipart2SinglepartConverterOper(Multipart2SinglepartConverter& converter)
    : DecomposeConverterOper(converter), converter(converter), splitter(splitter_for(converter.output_table()))
{
    converter.null_shapes.reset();
}

void Multipart2SinglepartConverterOper::finish(velkor::ProgressTracker&)
{
    converter.multipart_found = multipart_found;
}

IGeometryPtr Multipart2SinglepartConverterOper::source_shape(IRow* row)
{
    IFeaturePtr feature = row;
    IGeometryPtr shape = feature ? feature->ShapeCopy() : nullptr;
    if (converter.null_shapes.skips(shape))
        return nullptr;
    return utils::simplify_geometry(shape.get(), false);
}

void Multipart2SinglepartConverterOper::begin(IRow* row)
{
    IGeometryPtr shape = source_shape(row);
    // A shape that is no geometry collection is dropped here; topology is then null as well and
    // source_known_simple becomes false.
    splitter->geometry = IGeometryCollectionPtr(shape) ? shape : nullptr;
    ITopologicalOperatorPtr topology = splitter->geometry;
    source_known_simple = topology && topology->IsKnownSimple();
    splitter->reset();
    piece_count = 0;
}

bool Multipart2SinglepartConverterOper::next(IRow* row)
{
    IGeometryPtr piece = splitter->next();
    if (!piece)
        return false;
    store_piece(piece);
    copy_attributes(converter.field_map, row);
    ++piece_count;
    return true;
}

void Multipart2SinglepartConverterOper::store_piece(IGeometry* piece)
{
    // The tests run left to right, and the first that fails sends the piece to store.
    if (!source_known_simple || !utils::put_exterior_ring_first(piece) ||
        !utils::put_simple_shape(row_buffer, piece, has_z))
        store(piece);
}

void Multipart2SinglepartConverterOper::end(IRow*)
{
    // The flag is only ever raised here, so a later row with a single piece does not clear it.
    if (piece_count > 1)
        multipart_found = true;
}

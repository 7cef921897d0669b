/*
 * Writes the parts of each row's shape by one of two routes. begin tries to describe a polygon's
 * parts as ranges of rings in ring_groups, and next stores those straight into the row buffer;
 * other shapes, and polygons whose rings the buffer refuses, are drawn piece by piece from the
 * splitter. Both routes share next_group, piece_count and the test for pieces of no area, so a row
 * may start on the first and end on the second. Results for the whole run gather in the converter
 * and in multipart_found, which finish hands over.
 */
#include "operations/shape/multipart_to_singlepart_converter_oper.h"

#include "core/exception.h"
#include "platform/com/com_error.h"
#include "core/resource_text.h"
#include "operations/shape/arealess_piece.h"
#include "operations/finite_shape.h"
#include "operations/shape/multipart_to_singlepart_converter.h"
#include "operations/shape/simple_shape_store.h"
#include "operations/shape_utils.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/polygon_rings_store.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/polycurve_base.h"
#include "platform/geometry/quick_validity.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

namespace {

std::unique_ptr<Splitter> splitter_for(const ITablePtr& output)
{
    IFeatureClassPtr feature_class = output;
    std::unique_ptr<Splitter> splitter = feature_class ? make_splitter(feature_class->ShapeType()) : nullptr;
    if (!splitter)
        throw velkor::exception(velkor::load_string(res::str::unsupported_feature_type));
    return splitter;
}

// Gives 0.0 for a table without a dataset or spatial reference as well as for a reference that
// raises an error.
double resolution_of(const ITablePtr& output)
{
    IGeoDatasetPtr dataset = output;
    ISpatialReferencePtr reference = dataset ? dataset->SpatialReference() : nullptr;
    try {
        return reference ? reference->XYResolution() : 0.0;
    } catch (const _com_error&) {
        // A reference without a precision: only pieces of no area at all go.
        return 0.0;
    }
}

}  // namespace

// splitter_for comes first and throws for a table that is no feature class, so the pointer
// dereferenced for output_polygons is not null. The resolution depends on output_polygons, which
// is declared before it and therefore initialised before it.
Multipart2SinglepartConverterOper::Multipart2SinglepartConverterOper(Multipart2SinglepartConverter& converter)
    : DecomposeConverterOper(converter), converter(converter), splitter(splitter_for(converter.output_table())),
      output_polygons(IFeatureClassPtr(converter.output_table())->ShapeType() == esriGeometryPolygon),
      resolution(output_polygons ? resolution_of(converter.output_table()) : 0.0)
{
    converter.null_shapes.reset();
    converter.arealess_pieces = 0;
}

void Multipart2SinglepartConverterOper::finish(velkor::ProgressTracker&)
{
    converter.multipart_found = multipart_found;
}

IGeometryPtr Multipart2SinglepartConverterOper::source_shape(IRow* row)
{
    IFeaturePtr feature = row;
    IGeometryPtr shape = feature ? feature->ShapeCopy() : nullptr;
    // A missing shape has to be counted and left here, before the coordinate check below is given
    // the shape.
    if (converter.null_shapes.skips(shape))
        return nullptr;
    // Its parts would be taken apart into nothing, dropping the feature.
    velkor::require_finite_coordinates(shape, row->OID());
    return utils::simplify_geometry(shape.get(), false);
}

void Multipart2SinglepartConverterOper::begin(IRow* row)
{
    piece_count = 0;
    next_group = 0;
    ring_groups.clear();
    // A polygon of separate simple rings needs no shape object: its parts
    // are its rings, each turned clockwise, as simplifying it would give.
    rings_read = output_polygons && !has_z && gdb::stored_polygon_rings(row, source_rings) &&
        geometry::orient_provably_valid_shells(source_rings);
    // Each ring is a part of its own: three rings give the ranges (0,1), (1,2) and (2,3), the
    // second number being one past the last ring.
    if (rings_read) {
        splitter->geometry = nullptr;
        for (std::size_t i = 0; i < source_rings.size(); ++i)
            ring_groups.emplace_back(i, i + 1);
        return;
    }
    take_apart(row);
}

void Multipart2SinglepartConverterOper::take_apart(IRow* row)
{
    IGeometryPtr shape = source_shape(row);
    splitter->geometry = IGeometryCollectionPtr(shape) ? shape : nullptr;
    ITopologicalOperatorPtr topology = splitter->geometry;
    source_known_simple = topology && topology->IsKnownSimple();
    ring_groups.clear();
    next_group = 0;
    // source_known_simple is true only when the splitter holds a geometry, so the pointer can be
    // followed here.
    if (source_known_simple && splitter->geometry->GeometryType() == esriGeometryPolygon) {
        // The parts the splitter would make: each exterior (clockwise) ring
        // with the holes that follow it.
        const auto* polygon = geometry::implementation_of(splitter->geometry, L"shape").as_polycurve();
        for (std::size_t i = 0; polygon && i < polygon->part_count(); ++i) {
            // A negative area opens a new part and any other ring extends the part before it.
            // Areas of -10, 2 and -5 give the ranges (0,2) and (2,3). A ring that comes before the
            // first negative one joins no part.
            if (polygon->part(i).signed_area() < 0.0)
                ring_groups.emplace_back(i, i + 1);
            else if (!ring_groups.empty() && ring_groups.back().second == i)
                ++ring_groups.back().second;
        }
    } else {
        splitter->reset();
    }
}

bool Multipart2SinglepartConverterOper::next(IRow* row)
{
    // Ring groups come first. A false result means either that none is left or that the buffer
    // refused one and the splitter has been moved to that part, so in both cases the splitter is
    // asked next.
    if (!store_next_ring_group(row)) {
        IGeometryPtr piece = splitter->next();
        // A piece of no area must not end the row, so the search goes on until a piece can be
        // stored or the splitter has none left.
        while (piece && skips_arealess(piece))
            piece = splitter->next();
        if (!piece)
            return false;
        store_piece(piece);
    }
    // The buffer keeps the values of the row's first part for the others.
    if (piece_count == 0)
        copy_attributes(converter.field_map, row);
    ++piece_count;
    return true;
}

bool Multipart2SinglepartConverterOper::store_next_ring_group(IRow* row)
{
    // Stops at the first group that has an area; next_group then names the group about to be
    // stored, and the skipped ones are already counted.
    for (;; ++next_group) {
        if (next_group >= ring_groups.size())
            return false;
        group_rings.clear();
        if (rings_read) {
            for (std::size_t i = ring_groups[next_group].first; i < ring_groups[next_group].second; ++i)
                group_rings.push_back(&source_rings[i]);
        } else {
            const auto& polygon = *geometry::implementation_of(splitter->geometry, L"shape").as_polycurve();
            for (std::size_t i = ring_groups[next_group].first; i < ring_groups[next_group].second; ++i)
                group_rings.push_back(&polygon.part(i));
        }
        if (!skips_arealess(group_rings))
            break;
    }
    if (gdb::put_polygon_rings(row_buffer, group_rings)) {
        ++next_group;
        return true;
    }
    // From here on the splitter makes this shape's parts, starting with
    // the one just refused.
    const std::size_t stored = next_group;
    // take_apart sets next_group back to 0, which is why the position was saved beforehand. It
    // also makes the shape that the splitter needs, since the rings were read without one.
    if (rings_read) {
        rings_read = false;
        take_apart(row);
    }
    splitter->reset();
    // Passes over the parts already dealt with: if groups 0 and 1 are done and group 2 was
    // refused, two pieces are dropped and the caller draws the third. They are dropped without the
    // area test, so that a piece already counted as having no area is not counted twice.
    for (std::size_t k = 0; k < stored; ++k)
        splitter->next();
    // With no groups left, later calls for this row return false at once and do not move the
    // splitter again.
    ring_groups.clear();
    next_group = 0;
    return false;
}

// Adds to the converter's count whenever it returns true, so it must be asked only once for each
// part.
bool Multipart2SinglepartConverterOper::skips_arealess(const geometry::RingList& rings)
{
    if (!output_polygons || !velkor::is_arealess_piece(rings, resolution))
        return false;
    ++converter.arealess_pieces;
    return true;
}

// Collects pointers to the piece's own rings for the other overload; they are used only while the
// piece is alive. Null pieces and shapes other than polygons are never skipped.
bool Multipart2SinglepartConverterOper::skips_arealess(IGeometry* piece)
{
    if (!output_polygons || !piece || piece->GeometryType() != esriGeometryPolygon)
        return false;
    const auto* polygon = geometry::implementation_of(piece, L"shape").as_polycurve();
    if (!polygon)
        return false;
    geometry::RingList rings;
    for (std::size_t i = 0; i < polygon->part_count(); ++i)
        rings.push_back(&polygon->part(i));
    return skips_arealess(rings);
}

void Multipart2SinglepartConverterOper::store_piece(IGeometry* piece)
{
    if (!source_known_simple || !utils::put_exterior_ring_first(piece) ||
        !utils::put_simple_shape(row_buffer, piece, has_z))
        store(piece);
}

void Multipart2SinglepartConverterOper::end(IRow*)
{
    // Only stored pieces were counted, so a polygon of two parts, one of them without area, does
    // not count as multipart.
    if (piece_count > 1)
        multipart_found = true;
}

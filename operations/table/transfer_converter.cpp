/*
 * Copies features into a table that may hold another shape type. create_operator compares the
 * shape types of input and output once and picks an operator for the whole run. The shared base
 * operator checks each row's shape and fixes its id, then the chosen subclass converts the shape
 * and calls store_converted for each output row. A row that cannot be converted raises an error
 * instead of being skipped.
 */
#include "operations/table/transfer_converter.h"

#include <utility>

#include "core/exception.h"
#include "core/resource_text.h"
#include "operations/finite_shape.h"
#include "operations/vertex_iterator.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/itopological_operator.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

namespace {

// Names the feature, so that the user can find it in the source.
std::wstring unshaped_text(IRow* row)
{
    const IDatasetPtr source = row->Table();
    const std::wstring feature = row->HasOID() ? L"The feature " + std::to_wstring(row->OID()) : L"A feature";
    return feature + (source ? L" of '" + source->Name() + L"'" : std::wstring()) +
        L" has no shape and cannot be transferred; nothing was appended.";
}

// process does the checks common to all conversions, and convert supplies the part that differs. A
// subclass may call store_converted several times for one input row, or not at all for a shape
// without vertices.
class TransferConverterOper : public SelectConverterBase::Operator {
public:
    explicit TransferConverterOper(TransferConverter& converter)
        : Operator(converter), id_field_(converter.id_field_index),
          source_has_oids_(converter.input_table() && converter.input_table()->HasOID())
    {
    }

    void process(IRow* row) override
    {
        // Without object ids the rows are numbered as they are read: three rows get 1, 2 and 3.
        // The id is set once per input row, before any output row is stored.
        current_id_ = source_has_oids_ ? static_cast<std::int32_t>(row->OID()) : current_id_ + 1;
        IFeaturePtr feature = row;
        // Works on a copy, so changes made during conversion do not touch the source row's shape.
        // A row that is not a feature leaves shape null and fails in the same way as a feature
        // without one.
        IGeometryPtr shape = feature ? feature->ShapeCopy() : nullptr;
        if (!shape)
            _com_issue_errorex(E_POINTER, unshaped_text(row));
        // Its vertices would be dropped, or its row written without a shape.
        velkor::require_finite_coordinates(shape, row->OID());
        convert(shape);
    }

    std::wstring progress_text(long row_count) const override
    {
        return velkor::format_string_1(res::str::transferring_features, std::to_wstring(row_count));
    }

protected:
    virtual void convert(IGeometry* shape) = 0;

    void store_converted(IGeometry* shape)
    {
        store(shape);
        // Output rows made from one input row share its id: a line of four vertices with id 7
        // becomes four points, each carrying 7. A negative index means that no id is written.
        if (id_field_ >= 0)
            row_buffer->put_Value(id_field_, VARIANT(current_id_));
        insert_cursor->InsertRow(row_buffer);
    }

private:
    std::int32_t id_field_;
    bool source_has_oids_;
    std::int32_t current_id_ = 0;
};

IPointCollectionPtr vertices_of(IGeometry* shape)
{
    // The assignment queries the shape for its point collection interface and leaves the pointer
    // null when the shape does not offer it.
    IPointCollectionPtr points = shape;
    if (!points)
        _com_issue_errorex(E_POINTER, L"The shape has no vertices to convert.");
    return points;
}

class EqualTypesTransferConverterOper final : public TransferConverterOper {
public:
    using TransferConverterOper::TransferConverterOper;

protected:
    void convert(IGeometry* shape) override { store_converted(shape); }
};

class ToPointsTransferConverterOper final : public TransferConverterOper {
public:
    using TransferConverterOper::TransferConverterOper;

protected:
    void convert(IGeometry* shape) override
    {
        for (auto vertex = utils::vertex_iterator(vertices_of(shape)->EnumVertices());
             vertex != utils::vertex_iterator(); ++vertex) {
            // A vertex may come without a spatial reference of its own. It then takes that of the
            // shape it came from, because it is stored as an independent geometry; an existing
            // reference is kept.
            if (!(*vertex)->SpatialReference())
                (*vertex)->put_SpatialReference(shape->SpatialReference());
            store_converted(*vertex);
        }
    }
};

class ToMultipointsTransferConverterOper final : public TransferConverterOper {
public:
    using TransferConverterOper::TransferConverterOper;

protected:
    void convert(IGeometry* shape) override
    {
        IPointCollectionPtr points = vertices_of(shape);
        IGeometryPtr multipoint = create_geometry(esriGeometryMultipoint);
        // The new geometry starts without a spatial reference, so it takes the source's.
        multipoint->put_SpatialReference(shape->SpatialReference());
        IPointCollectionPtr(multipoint)->AddPointCollection(points);
        store_converted(multipoint);
    }
};

class ToPolylinesTransferConverterOper final : public TransferConverterOper {
public:
    using TransferConverterOper::TransferConverterOper;

protected:
    void convert(IGeometry* shape) override
    {
        ITopologicalOperatorPtr topology = shape;
        if (!topology)
            _com_issue_errorex(E_POINTER, L"The shape has no boundary to convert.");
        // For a polygon the boundary is the outline of all its rings, holes included, stored as a
        // single polyline row.
        store_converted(topology->Boundary());
    }
};

esriGeometryType shape_type(ITable* table)
{
    // A table that is not a feature class gives a null pointer here and is reported as
    // esriGeometryNull.
    IFeatureClassPtr features = table;
    return features ? features->ShapeType() : esriGeometryNull;
}

}  // namespace

FeatureConverter::FeatureConverter(const ConverterInput& input, bool use_selection, IQueryFilterPtr query_filter)
    : SelectConverter(input, std::move(query_filter))
{
    cursor_creator().use_selection = use_selection;
}

TransferConverter::TransferConverter(const ConverterInput& input, bool use_selection, IQueryFilterPtr query_filter)
    : FeatureConverter(input, use_selection, std::move(query_filter))
{
}

std::unique_ptr<TableConverter::Operator> TransferConverter::create_operator(const ICursorPtr&)
{
    const esriGeometryType source = shape_type(input_table());
    const esriGeometryType target = shape_type(output_table());
    // Two tables without shapes also compare equal, so that case is excluded and ends in the error
    // below. Polygons to polygons is handled here, which is why the switch has no polygon case.
    if (source == target && source != esriGeometryNull)
        return std::make_unique<EqualTypesTransferConverterOper>(*this);
    // Only the target is examined, so a source shape that lacks the needed interface is noticed
    // later, when its row is converted. A polygon target with any other source type is refused
    // here, before a row is processed.
    switch (target) {
    case esriGeometryPoint: return std::make_unique<ToPointsTransferConverterOper>(*this);
    case esriGeometryMultipoint: return std::make_unique<ToMultipointsTransferConverterOper>(*this);
    case esriGeometryPolyline: return std::make_unique<ToPolylinesTransferConverterOper>(*this);
    default: throw velkor::exception(velkor::load_string(res::str::no_conversion_for_target));
    }
}

/*
 * Multiplies the length of each polyline by a fixed factor and puts the product into the row
 * buffer. What is the same for all rows (the layer check, the factor and the field index) is
 * settled once when the calculator is created, so the per-row step only measures and writes. That
 * step fills the buffer but does not store the row.
 */
#include "operations/table/length_calculator.h"

#include "core/exception.h"
#include "core/resource_text.h"
#include "platform/com/com_error.h"
#include "platform/geometry/icurve.h"
#include "platform/geometry/ipolyline.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

namespace {

class length_calculator final : public attribute_calculator {
public:
    length_calculator(ISpatialReferencePtr spatial_reference, double factor, long length_field)
        : attribute_calculator(std::move(spatial_reference)), factor_(factor), length_field_(length_field)
    {
    }

    void calculate(IRowBuffer* row, IGeometry* shape) override
    {
        // The assignment asks the shape for its polyline interface. A null shape or one of another
        // type gives null, which raises an error instead of skipping the row.
        IPolylinePtr polyline = shape;
        if (!polyline)
            _com_issue_errorex(E_POINTER, L"The shape is not a polyline.");
        const double value = factor_ * polyline->Length();
        if (length_field_ != -1)
            row->put_Value(length_field_, VARIANT(value));
    }

    std::wstring progress_text(long row_count) const override
    {
        return velkor::format_string_1(res::str::calculating_lengths, std::to_wstring(row_count));
    }

private:
    double factor_;
    long length_field_;
};

}  // namespace

LengthCalculator::LengthCalculator(const ConverterInput& input, bool selected_only)
    : UnitInplaceCalculator(input, selected_only)
{
}

std::unique_ptr<attribute_calculator> LengthCalculator::create_attribute_calculator()
{
    IFeatureClassPtr features = feature_class();
    // Checked before the factor and the field are looked up, so a layer of the wrong type is
    // reported as such first.
    if (!features || features->ShapeType() != esriGeometryPolyline)
        throw velkor::exception(velkor::load_string(res::str::layer_should_contain_polylines));
    const double factor = conversion_factor();
    const long length_field = field_index(length_field_name);
    return std::make_unique<length_calculator>(spatial_reference(), factor, length_field);
}

// Coordinate system values, read from "EPSG:n", WKT or a ".prj" file.
#include "platform/com/com_error.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "platform/geoprocessing/gp_value_text.h"
#include "platform/geoprocessing/gp_values.h"

namespace gp {
namespace {

// A value around one spatial reference, where a null pointer is the empty state. Text, clone and
// the reference accessors all work on that pointer.
class GPCoordinateSystem final : public com::Object<IGPValue, IGPCoordinateSystem> {
public:
    explicit GPCoordinateSystem(ISpatialReference* spatial_reference) : spatial_reference_(spatial_reference) {}

    IGPDataTypePtr DataType() const override { return new_coordinate_system_type(); }
    bool IsEmpty() const override { return !spatial_reference_; }
    void Empty() override { spatial_reference_ = nullptr; }
    // The definition in WKT, which reads back; "Unknown" for data without one.
    std::wstring GetAsText() const override
    {
        // Empty text means no reference at all; "Unknown" means there is one, but it gives no WKT.
        if (!spatial_reference_)
            return {};
        IESRISpatialReferencePtr esri = spatial_reference_;
        const std::wstring wkt = esri ? esri->exportToESRISpatialReference() : std::wstring();
        return wkt.empty() ? L"Unknown" : wkt;
    }
    IGPMessagePtr SetAsText(const std::wstring& text) override
    {
        // Blank text empties the value and is accepted, not reported as an error.
        if (text::trimmed(text).empty()) {
            spatial_reference_ = nullptr;
            return no_problem();
        }
        try {
            // The member is assigned only once the text has been read, so text that raises leaves
            // the earlier reference in place and comes back as an error message.
            spatial_reference_ = text::spatial_reference_from_text(text);
        } catch (const _com_error& error) {
            return text::error(error.Description());
        }
        return no_problem();
    }
    IGPValuePtr Clone() const override
    {
        // The reference is cloned as well, so that changing the copy's system does not reach this
        // value. The temporary clone lives until the call returns, by which time the new value
        // holds its own reference.
        return new_coordinate_system(spatial_reference_ ? spatial_reference_->Clone().get() : nullptr);
    }

    ISpatialReferencePtr SpatialReference() const override { return spatial_reference_; }
    void putref_SpatialReference(ISpatialReference* spatial_reference) override
    {
        // Shares the caller's object, unlike Clone; null makes the value empty.
        spatial_reference_ = spatial_reference;
    }

private:
    ISpatialReferencePtr spatial_reference_;
};

}  // namespace

IGPValuePtr new_coordinate_system(ISpatialReference* spatial_reference)
{
    return com::make<GPCoordinateSystem>(spatial_reference);
}

}  // namespace gp

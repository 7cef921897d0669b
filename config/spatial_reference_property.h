#pragma once
// A coordinate-system setting, stored as ESRI projection text. A text that
// does not describe a coordinate system, the empty one included, gives a new
// unknown coordinate system.
#include "config/typified_property.h"
#include "platform/geometry/fwd.h"

namespace velkor::config {

class SpatialReferenceProperty : public TypifiedProperty<ISpatialReferencePtr> {
public:
    // The description equals the label.
    SpatialReferenceProperty(std::wstring name, std::wstring label, ISpatialReferencePtr default_value);
    ~SpatialReferenceProperty() override;

    void set_from_text(const std::wstring& text) override;
    // Takes the result of the coordinate-system dialog (null when it was
    // cancelled); true when it differs from the current value and replaced it.
    bool read_chosen(const ISpatialReferencePtr& chosen);

    void accept(property_visitor& visitor) override;

protected:
    // The ESRI projection text; "" without a value or when export fails.
    void update_text(const ISpatialReferencePtr& value) override;
};

}  // namespace velkor::config

#pragma once
// The part the renderers of one numeric field share (class breaks,
// proportional symbols): the field, optionally divided by a normalisation
// field, the exclusion clause and the rotation field.
#include <optional>
#include <string>
#include <vector>

#include "platform/carto/renderer_object.h"

namespace carto {

template <class Derived, class Interface>
class NormalisedFieldRenderer : public RendererObject<Derived, Interface, IDataExclusion, IRotationRenderer> {
public:
    std::wstring Field() override { return field_; }
    void put_Field(const std::wstring& name) override { field_ = name; }
    std::wstring NormField() override { return norm_field_; }
    void put_NormField(const std::wstring& name) override { norm_field_ = name; }

    std::wstring ExclusionClause() override { return exclusion_; }
    void put_ExclusionClause(const std::wstring& where) override { exclusion_ = where; }
    std::wstring RotationField() override { return rotation_field_; }
    void put_RotationField(const std::wstring& name) override { rotation_field_ = name; }

    std::vector<std::wstring> referenced_fields() const { return {field_, norm_field_, rotation_field_}; }

protected:
    // The feature's value, normalised; nullopt when it has none.
    std::optional<double> normalised_value(IFeature* feature) const
    {
        return normalised_number(feature, field_, norm_field_);
    }

    std::wstring field_;
    std::wstring norm_field_;
    std::wstring exclusion_;
    std::wstring rotation_field_;
};

}  // namespace carto

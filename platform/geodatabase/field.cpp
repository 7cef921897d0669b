// A field description: what a column holds and how it may be written.
#include <cmath>

#include "platform/geodatabase/geometry_types.h"
#include "platform/geodatabase/value_access.h"
#include "platform/geodatabase/domain.h"
#include "platform/geodatabase/field.h"

namespace gdb {
namespace {

// Keeps the description of one column as plain values and tests whether a value would fit it. The
// setters store what they get without checking it against the other properties; put_Type alone
// also changes other ones. CheckValue reads the type, length and nullability at the time of the
// call, so its answer follows later edits. new_field hands out an instance with the defaults given
// at the members: a nullable, editable integer field.
class Field final : public com::Object<IFieldEdit, IModelInfo> {
public:
    std::wstring Name() const override { return name_; }
    // The fallback is worked out on reading, so a field without an alias follows later renames:
    // after put_Name with "ROAD" the alias also reads "ROAD".
    std::wstring AliasName() const override { return alias_.empty() ? name_ : alias_; }
    esriFieldType Type() const override { return type_; }
    long Length() const override { return length_; }
    long Precision() const override { return precision_; }
    long Scale() const override { return scale_; }
    bool IsNullable() const override { return nullable_; }
    bool Required() const override { return required_; }
    bool Editable() const override { return editable_; }
    VARIANT DefaultValue() const override { return default_; }
    IDomainPtr Domain() const override { return domain_; }
    bool DomainFixed() const override { return domain_fixed_; }
    // A definition set on a field of another type stays stored but is hidden; it shows again once
    // the type is geometry.
    IGeometryDefPtr GeometryDef() const override { return type_ == esriFieldTypeGeometry ? geometry_def_ : nullptr; }
    IFieldPtr Clone() const override
    {
        // The copy constructor copies the pointers, so both fields would share one geometry
        // definition. Cloning it lets the copy be edited alone. The domain remains shared.
        auto copy = com::make<Field>(*this);
        if (geometry_def_)
            copy->geometry_def_ = geometry_def_->Clone();
        return copy;
    }
    bool CheckValue(const VARIANT& value) const override;

    void put_Name(const std::wstring& name) override { name_ = name; }
    void put_AliasName(const std::wstring& alias) override { alias_ = alias; }
    void put_Type(esriFieldType type) override
    {
        // Id types force these three flags. Setters called after put_Type override them, and
        // changing to another type later does not restore the earlier flags.
        type_ = type;
        if (type == esriFieldTypeOID || type == esriFieldTypeGlobalID) {
            nullable_ = false;
            editable_ = false;
            required_ = true;
        }
    }
    void put_Length(long length) override { length_ = length; }
    void put_Precision(long precision) override { precision_ = precision; }
    void put_Scale(long scale) override { scale_ = scale; }
    void put_IsNullable(bool nullable) override { nullable_ = nullable; }
    void put_Required(bool required) override { required_ = required; }
    void put_Editable(bool editable) override { editable_ = editable; }
    void put_DefaultValue(const VARIANT& value) override { default_ = value; }
    void put_Domain(IDomain* domain) override { domain_ = domain; }
    void put_DomainFixed(bool fixed) override { domain_fixed_ = fixed; }
    void put_GeometryDef(IGeometryDef* definition) override { geometry_def_ = definition; }

    std::wstring ModelName() const override { return model_name_.empty() ? name_ : model_name_; }
    void put_ModelName(const std::wstring& name) override { model_name_ = name; }

private:
    std::wstring name_;
    std::wstring alias_;
    std::wstring model_name_;
    esriFieldType type_ = esriFieldTypeInteger;
    // Zero or less means that CheckValue sets no limit on the text length.
    long length_ = 0;
    long precision_ = 0;
    long scale_ = 0;
    bool nullable_ = true;
    bool required_ = false;
    bool editable_ = true;
    VARIANT default_;
    IDomainPtr domain_;
    bool domain_fixed_ = false;
    IGeometryDefPtr geometry_def_;
};

bool Field::CheckValue(const VARIANT& value) const
{
    // Empty and null are settled before the type is looked at. An empty value passes even when the
    // field is not nullable; null passes only when it is.
    if (is_empty(value))
        return true;
    if (is_null(value))
        return nullable_;
    // A conversion that throws means the value does not fit, so callers get false instead of an
    // exception.
    try {
        switch (type_) {
        case esriFieldTypeSmallInteger: {
            // Checked as a double so that values beyond 16 bits can be compared: 32767 passes,
            // 32768 does not.
            const double v = as_double(value);
            return v >= -32768 && v <= 32767;
        }
        case esriFieldTypeInteger:
        // The conversion is itself the test; its result is dropped, and only a throw makes the
        // answer false.
        case esriFieldTypeOID: as_int(value); return true;
        case esriFieldTypeSingle:
        case esriFieldTypeDouble:
        // For single and double any value that converts passes, infinity included, since the
        // second operand is true. Only dates must be finite.
        case esriFieldTypeDate: return std::isfinite(as_double(value)) || type_ != esriFieldTypeDate;
        case esriFieldTypeString:
        case esriFieldTypeGUID:
        case esriFieldTypeGlobalID:
        case esriFieldTypeXML:
            // With a length of 10, text of 10 characters passes and 11 fails. The tests run left
            // to right, so XML and unlimited fields are accepted without converting the value.
            return length_ <= 0 || type_ == esriFieldTypeXML || static_cast<long>(as_text(value).size()) <= length_;
        case esriFieldTypeBlob: return value.vt() == (VT_ARRAY | VT_UI1);
        case esriFieldTypeGeometry:
        // Only the variant's type is tested; the object inside is not examined.
        case esriFieldTypeRaster: return value.vt() == VT_UNKNOWN;
        }
    } catch (...) {
        return false;
    }
    // Reached for a type that has no case above.
    return false;
}

}  // namespace

IFieldEditPtr new_field()
{
    return com::make<Field>();
}

}  // namespace gdb

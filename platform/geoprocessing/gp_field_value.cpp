// Field values: a name, matched with a table's field when one is known.
#include "platform/geoprocessing/gp_data_types.h"
#include "platform/geoprocessing/gp_values.h"

namespace gp {
namespace {

// Holds a name and, once matched, the field itself. While a field is attached its own name takes
// precedence, and name_ serves as the fallback.
class GPFieldValue final : public com::Object<IGPValue, IGPFieldValue> {
public:
    GPFieldValue(std::wstring name, IField* field) : name_(std::move(name)), field_(field) {}

    IGPDataTypePtr DataType() const override { return new_field_type(); }
    bool IsEmpty() const override { return Name().empty(); }
    void Empty() override
    {
        name_.clear();
        field_ = nullptr;
    }
    std::wstring GetAsText() const override { return Name(); }
    IGPMessagePtr SetAsText(const std::wstring& text) override
    {
        name_ = text;
        // The old field must be dropped, or Name would go on returning its name instead of the new
        // text.
        field_ = nullptr;
        return no_problem();
    }
    // The copy refers to the same field object; only the name is copied.
    IGPValuePtr Clone() const override { return com::make<GPFieldValue>(name_, field_); }

    std::wstring Name() const override { return field_ ? field_->Name() : name_; }
    IFieldPtr Field() const override { return field_; }
    // Also stores the field's name, so a later call with null detaches the field but leaves the
    // value with that name rather than empty.
    void putref_Field(IField* field) override
    {
        field_ = field;
        if (field)
            name_ = field->Name();
    }

private:
    std::wstring name_;
    IFieldPtr field_;
};

}  // namespace

IGPValuePtr new_field_value(const std::wstring& name)
{
    return com::make<GPFieldValue>(name, nullptr);
}

// A null field gives an empty value.
IGPValuePtr new_field_value(IField* field)
{
    return com::make<GPFieldValue>(field ? field->Name() : std::wstring(), field);
}

}  // namespace gp

// An ordered set of fields.
#include <vector>

#include "platform/com/com_error.h"
#include "platform/geodatabase/geometry_types.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/field_lookup.h"

namespace gdb {
namespace {

// Holds the fields in column order as reference-counted pointers; a field's index is its position
// in the vector, so deleting one moves every later field down by one.
class Fields final : public com::Object<IFieldsEdit> {
public:
    long FieldCount() const override { return static_cast<long>(fields_.size()); }
    IFieldPtr Field(long index) const override { return fields_[checked(index)]; }
    long FindField(const std::wstring& name) const override
    {
        // Matching is left to find_field_index, which gets only a count and a way to read the name
        // at a position.
        return find_field_index(
            FieldCount(), [this](long i) { return fields_[static_cast<std::size_t>(i)]->Name(); }, name);
    }
    long FindFieldByAliasName(const std::wstring& alias) const override
    {
        // Same search over aliases, so an alias is matched by the same rule as a name.
        return find_field_index(
            FieldCount(), [this](long i) { return fields_[static_cast<std::size_t>(i)]->AliasName(); }, alias);
    }
    IFieldsPtr Clone() const override
    {
        // Each field is cloned in order instead of sharing its pointer, so indexes in the copy
        // match those here.
        auto copy = com::make<Fields>();
        for (const auto& field : fields_)
            copy->fields_.push_back(field->Clone());
        return copy;
    }

    void AddField(IField* field) override
    {
        if (!field)
            raise(E_POINTER, L"A null field cannot be added to a field set.");
        fields_.emplace_back(field);
    }
    void DeleteField(IField* field) override
    {
        for (auto it = fields_.begin(); it != fields_.end(); ++it) {
            // Compares pointers, not names: a different field object with an equal name is not a
            // match. Returning straight after the erase matters, because it invalidates the
            // iterator.
            if (IFieldPtr(field) == *it) {
                fields_.erase(it);
                return;
            }
        }
        raise(E_INVALIDARG, L"The field is not in the field set.");
    }
    void DeleteAllFields() override { fields_.clear(); }
    void put_Field(long index, IField* field) override
    {
        if (!field)
            raise(E_POINTER, L"A null field cannot be put into a field set.");
        // Replaces the entry at an existing position and leaves the others where they are; it does
        // not extend the set.
        fields_[checked(index)] = field;
    }
    void put_FieldCount(long count) override
    {
        // Tested before the cast, which would turn a negative count into a huge unsigned size.
        if (count < 0)
            raise(E_INVALIDARG, L"A field count cannot be negative.");
        // Shrinking drops fields from the end: going from 5 to 3 removes those at indexes 3 and 4.
        fields_.resize(static_cast<std::size_t>(count));
    }

private:
    std::size_t checked(long index) const
    {
        // The range is tested before the element is read, so the subscript is not reached with a
        // bad index. With three fields, indexes 0 to 2 pass and -1 and 3 raise.
        if (index < 0 || index >= FieldCount() || !fields_[static_cast<std::size_t>(index)])
            raise(E_INVALIDARG, L"There is no field at index " + std::to_wstring(index) + L".");
        return static_cast<std::size_t>(index);
    }

    std::vector<IFieldPtr> fields_;
};

}  // namespace

IFieldsEditPtr new_fields()
{
    return com::make<Fields>();
}

}  // namespace gdb

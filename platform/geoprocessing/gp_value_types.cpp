// Data types of the simple values.
#include "platform/geoprocessing/gp_data_type_base.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "platform/geoprocessing/gp_values.h"

namespace gp {
namespace {

// Data type of one kind of simple value. The interface given as template argument decides which
// values belong to the type, and the maker supplies new ones; both reach DataTypeBase through the
// two overrides.
template <class ValueInterface>
class ValueType final : public DataTypeBase {
public:
    using Maker = IGPValuePtr (*)();

    ValueType(std::wstring name, std::wstring display_name, Maker maker)
        : DataTypeBase(std::move(name), std::move(display_name)), maker_(maker)
    {
    }

protected:
    // The text plays no part in choosing the object, so the maker takes no argument.
    IGPValuePtr make_value(const std::wstring&) override { return maker_(); }
    // Membership goes by interface, not by class: any object that answers the query for
    // ValueInterface is accepted, whoever made it.
    bool accepts(IGPValue* value) override { return com::query<ValueInterface>(value) != nullptr; }

private:
    Maker maker_;
};

class MultiValueType final : public DataTypeBase {
public:
    // Without a member type the display name is just "Multiple Value"; with the Double type it
    // becomes "Multiple Value of Double".
    explicit MultiValueType(IGPDataType* member_type)
        : DataTypeBase(L"GPMultiValue", L"Multiple Value" + (member_type ? L" of " + member_type->DisplayName() : L"")),
          member_type_(member_type)
    {
    }

    // Each member is checked against the member type and the domain.
    IGPMessagePtr ValidateValue(IGPValue* value, IGPDomain* domain) override
    {
        // The domain is held back from this check because it limits the members, not the list as a
        // whole. The list pointer may be null for a value of another kind, so it must not be used
        // before the error test below.
        IGPMessagePtr message = DataTypeBase::ValidateValue(value, nullptr);
        IGPMultiValuePtr list = value;
        // A list type without a member type stops here, so neither the members nor the domain are
        // looked at.
        if (message->IsError() || !member_type_)
            return message;
        // The first member that fails ends the loop and its message becomes the answer for the
        // whole list. An empty list keeps the message of the base check.
        for (long i = 0; i < list->Count(); ++i)
            if (IGPMessagePtr member = member_type_->ValidateValue(list->Value(i), domain); member->IsError())
                return member;
        return message;
    }

protected:
    IGPValuePtr make_value(const std::wstring&) override { return new_multi_value(member_type_); }
    bool accepts(IGPValue* value) override { return com::query<IGPMultiValue>(value) != nullptr; }

private:
    // Holds a reference, so the member type lives at least as long as this type and can be handed
    // to each list it makes.
    IGPDataTypePtr member_type_;
};

// Makers have no parameters because a function pointer cannot carry the default arguments of
// new_boolean or new_string; these small functions fill them in.
IGPValuePtr empty_boolean()
{
    return new_boolean();
}
IGPValuePtr empty_double()
{
    return new_double();
}
IGPValuePtr empty_long()
{
    return new_long();
}
IGPValuePtr empty_string()
{
    return new_string();
}
IGPValuePtr empty_linear_unit()
{
    return new_linear_unit();
}
IGPValuePtr empty_coordinate_system()
{
    return new_coordinate_system();
}
IGPValuePtr empty_field()
{
    // The spelled-out std::wstring selects the overload that takes a name; a bare {} would select
    // the one that takes an IField* and pass null.
    return new_field_value(std::wstring());
}

}  // namespace

IGPDataTypePtr new_boolean_type()
{
    return com::make<ValueType<IGPBoolean>>(L"GPBoolean", L"Boolean", empty_boolean);
}

IGPDataTypePtr new_double_type()
{
    return com::make<ValueType<IGPDouble>>(L"GPDouble", L"Double", empty_double);
}

IGPDataTypePtr new_long_type()
{
    return com::make<ValueType<IGPLong>>(L"GPLong", L"Long", empty_long);
}

IGPDataTypePtr new_string_type()
{
    return com::make<ValueType<IGPString>>(L"GPString", L"String", empty_string);
}

IGPDataTypePtr new_linear_unit_type()
{
    return com::make<ValueType<IGPLinearUnit>>(L"GPLinearUnit", L"Linear Unit", empty_linear_unit);
}

IGPDataTypePtr new_coordinate_system_type()
{
    return com::make<ValueType<IGPCoordinateSystem>>(L"GPCoordinateSystem", L"Coordinate System",
                                                     empty_coordinate_system);
}

IGPDataTypePtr new_field_type()
{
    return com::make<ValueType<IGPFieldValue>>(L"Field", L"Field", empty_field);
}

IGPDataTypePtr new_multi_value_type(IGPDataType* member_type)
{
    return com::make<MultiValueType>(member_type);
}

}  // namespace gp

// A domain of numbers between a minimum and a maximum, both included.
#include "platform/com/com_error.h"
#include "platform/geodatabase/value_access.h"
#include "platform/geodatabase/domain.h"

namespace gdb {
namespace {

// Bounds are kept as VARIANTs and turned into numbers at the test, so an empty or null bound can
// stand for an open side.
class RangeDomain final : public com::Object<IRangeDomain> {
public:
    RangeDomain(std::wstring name, esriFieldType type, std::wstring description)
        : name_(std::move(name)), description_(std::move(description)), type_(type)
    {
    }

    std::wstring Name() const override { return name_; }
    std::wstring Description() const override { return description_; }
    esriDomainType Type() const override { return esriDTRange; }
    esriFieldType FieldType() const override { return type_; }
    bool MemberOf(const VARIANT& value) const override
    {
        // A row without a value is a member whatever the bounds are.
        if (is_empty(value) || is_null(value))
            return true;
        try {
            const double v = as_double(value);
            // With the bounds 0 and 10 the value 10 is a member and 10.5 is not; with an empty
            // maximum 10.5 is one too.
            if (!is_empty(min_) && !is_null(min_) && v < as_double(min_))
                return false;
            if (!is_empty(max_) && !is_null(max_) && v > as_double(max_))
                return false;
            return true;
        } catch (const _com_error&) {
            // A value or bound that as_double refuses by raising _com_error makes the answer no,
            // so the caller gets no exception for it.
            return false;
        }
    }
    VARIANT MinValue() const override { return min_; }
    VARIANT MaxValue() const override { return max_; }
    void put_MinValue(const VARIANT& value) override { min_ = value; }
    void put_MaxValue(const VARIANT& value) override { max_ = value; }

private:
    std::wstring name_;
    std::wstring description_;
    esriFieldType type_;
    VARIANT min_;
    VARIANT max_;
};

}  // namespace

IRangeDomainPtr new_range_domain(const std::wstring& name, esriFieldType field_type, const std::wstring& description)
{
    return com::make<RangeDomain>(name, field_type, description);
}

}  // namespace gdb

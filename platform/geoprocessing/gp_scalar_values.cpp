// Booleans, numbers and texts.
#include <optional>

#include "platform/geoprocessing/gp_data_types.h"
#include "platform/geoprocessing/gp_value_text.h"
#include "platform/geoprocessing/gp_values.h"

namespace gp {
namespace {

// A Boolean has no empty state: IsEmpty stays false, and after Empty() the value cannot be told
// from a false that was set.
class GPBoolean final : public com::Object<IGPValue, IGPBoolean> {
public:
    explicit GPBoolean(bool value) : value_(value) {}

    IGPDataTypePtr DataType() const override { return new_boolean_type(); }
    bool IsEmpty() const override { return false; }
    void Empty() override { value_ = false; }
    std::wstring GetAsText() const override { return value_ ? L"true" : L"false"; }
    IGPMessagePtr SetAsText(const std::wstring& text) override
    {
        // The parameter does not hide the namespace of the same name, since a name before '::' is
        // looked up among namespaces and types only. " Yes " reads as true and blank text as
        // false, as after Empty(); other text gives an error and leaves value_ unchanged.
        const std::wstring value = text::lower(text::trimmed(text));
        if (value == L"true" || value == L"1" || value == L"yes")
            value_ = true;
        else if (value == L"false" || value == L"0" || value == L"no" || value.empty())
            value_ = false;
        else
            return text::error(L"'" + text + L"' is not a Boolean: use true or false.");
        return no_problem();
    }
    IGPValuePtr Clone() const override { return new_boolean(value_); }

    bool Value() const override { return value_; }
    void put_Value(bool value) override { value_ = value; }

private:
    bool value_;
};

// An unset optional means "no value", which is not the same as 0: both give 0.0 from Value(), but
// only the unset one is empty and has an empty text. Callers that care must ask IsEmpty first.
class GPDouble final : public com::Object<IGPValue, IGPDouble> {
public:
    explicit GPDouble(std::optional<double> value) : value_(value) {}

    IGPDataTypePtr DataType() const override { return new_double_type(); }
    bool IsEmpty() const override { return !value_; }
    void Empty() override { value_.reset(); }
    std::wstring GetAsText() const override { return value_ ? text::number(*value_) : std::wstring(); }
    IGPMessagePtr SetAsText(const std::wstring& text) override
    {
        // Blank text clears the number and is no error, so the empty text that GetAsText writes
        // for an unset value can be read back.
        if (text::trimmed(text).empty()) {
            value_.reset();
            return no_problem();
        }
        // Parsed into a local first, so text that is no number leaves the old value in place.
        const auto value = text::parse_double(text);
        if (!value)
            return text::error(L"'" + text + L"' is not a number.");
        value_ = value;
        return no_problem();
    }
    // Picks the overload by state; cloning through Value() would turn an unset number into a 0.
    IGPValuePtr Clone() const override { return value_ ? new_double(*value_) : new_double(); }

    double Value() const override { return value_.value_or(0.0); }
    void put_Value(double value) override { value_ = value; }

private:
    std::optional<double> value_;
};

// Follows the same rules as the double: unset differs from 0, blank text clears the value, and
// text that cannot be parsed leaves it as it was.
class GPLong final : public com::Object<IGPValue, IGPLong> {
public:
    explicit GPLong(std::optional<long> value) : value_(value) {}

    IGPDataTypePtr DataType() const override { return new_long_type(); }
    bool IsEmpty() const override { return !value_; }
    void Empty() override { value_.reset(); }
    std::wstring GetAsText() const override { return value_ ? std::to_wstring(*value_) : std::wstring(); }
    IGPMessagePtr SetAsText(const std::wstring& text) override
    {
        if (text::trimmed(text).empty()) {
            value_.reset();
            return no_problem();
        }
        const auto value = text::parse_long(text);
        if (!value)
            return text::error(L"'" + text + L"' is not a whole number.");
        value_ = value;
        return no_problem();
    }
    // An unset value must stay unset in the copy, hence the two overloads.
    IGPValuePtr Clone() const override { return value_ ? new_long(*value_) : new_long(); }

    long Value() const override { return value_.value_or(0); }
    void put_Value(long value) override { value_ = value; }

private:
    std::optional<long> value_;
};

// Text is kept as given, without trimming, so a single blank is a value here while the numbers
// read it as empty. Setting the text reports no problem whatever it holds.
class GPString final : public com::Object<IGPValue, IGPString> {
public:
    explicit GPString(std::wstring value) : value_(std::move(value)) {}

    IGPDataTypePtr DataType() const override { return new_string_type(); }
    bool IsEmpty() const override { return value_.empty(); }
    void Empty() override { value_.clear(); }
    std::wstring GetAsText() const override { return value_; }
    IGPMessagePtr SetAsText(const std::wstring& text) override
    {
        value_ = text;
        return no_problem();
    }
    IGPValuePtr Clone() const override { return new_string(value_); }

    std::wstring Value() const override { return value_; }
    void put_Value(const std::wstring& value) override { value_ = value; }

private:
    std::wstring value_;
};

}  // namespace

IGPValuePtr new_boolean(bool value)
{
    return com::make<GPBoolean>(value);
}

// Makes the unset number; new_double(0.0) makes one that holds zero and is not empty.
IGPValuePtr new_double()
{
    return com::make<GPDouble>(std::nullopt);
}

IGPValuePtr new_double(double value)
{
    return com::make<GPDouble>(value);
}

// Unset, as with new_double() above; new_long(0) holds a value.
IGPValuePtr new_long()
{
    return com::make<GPLong>(std::nullopt);
}

IGPValuePtr new_long(long value)
{
    return com::make<GPLong>(value);
}

IGPValuePtr new_string(const std::wstring& value)
{
    return com::make<GPString>(value);
}

}  // namespace gp

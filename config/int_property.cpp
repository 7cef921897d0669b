/*
 * Converts between an int and its text and applies the limits, which act on stored text and on
 * validation but not on typed text.
 */
#include "config/int_property.h"

#include "config/number_text.h"
#include "config/property_visitor.h"

namespace velkor::config {

IntProperty::IntProperty(std::wstring name, std::wstring label, std::wstring description, int default_value)
    : TypifiedProperty(std::move(name), std::move(label), std::move(description), default_value)
{
    // A virtual call made while the base part is being built would not reach this class's
    // update_text, so the text is filled here.
    update_text(value());
}

void IntProperty::set_range(int lo, int hi)
{
    if (lo < hi)
        range_ = std::pair{lo, hi};
}

void IntProperty::set_from_text(const std::wstring& text)
{
    set_value(leading_integer(text));
}

void IntProperty::set_from_stored_text(const std::wstring& text)
{
    int number = leading_integer(text);
    // The flag is applied first and the range has the last word: with the flag and a range of 2 to
    // 10, a stored "-7" becomes 0 and then 2.
    if (non_negative_ && number < 0)
        number = 0;
    if (range_) {
        if (number < range_->first)
            number = range_->first;
        else if (number > range_->second)
            number = range_->second;
    }
    set_value(number);
}

std::wstring IntProperty::validation_message() const
{
    if (!range_ || (value() >= range_->first && value() <= range_->second))
        return {};
    return L"The value must be in range (" + std::to_wstring(range_->first) + L"," + std::to_wstring(range_->second) +
        L")";
}

void IntProperty::accept(property_visitor& visitor)
{
    visitor.visit(*this);
}

void IntProperty::update_text(const int& value)
{
    text_ = std::to_wstring(value);
}

}  // namespace velkor::config

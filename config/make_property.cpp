/*
 * Creates the properties of the configurations from a key, string-table ids and a default value.
 * The public functions only fix the property and value types; they all end in the make template,
 * which loads the texts through texts_of and moves them into the new object. The caller receives
 * sole ownership.
 */
#include "config/make_property.h"

#include "core/resource_text.h"

namespace velkor::config {

property_texts texts_of(unsigned label_id, unsigned description_id)
{
    std::wstring label = load_string(label_id);
    // Without a description id the label is copied, not loaded again; both strings are separate,
    // so each can be moved out below.
    std::wstring description = description_id == 0 ? label : load_string(description_id);
    return {std::move(label), std::move(description)};
}

namespace {

template <class P, class T>
std::unique_ptr<P> make(const wchar_t* name, unsigned label_id, T value, unsigned description_id)
{
    // The binding is not const, so the moves below really take the strings over; with const auto
    // they would silently become copies.
    auto [label, description] = texts_of(label_id, description_id);
    return std::make_unique<P>(name, std::move(label), std::move(description), std::move(value));
}

}  // namespace

std::unique_ptr<BoolProperty> make_bool(const wchar_t* name, unsigned label_id, bool value, unsigned description_id)
{
    return make<BoolProperty>(name, label_id, value, description_id);
}

std::unique_ptr<IntProperty> make_int(const wchar_t* name, unsigned label_id, int value, unsigned description_id)
{
    return make<IntProperty>(name, label_id, value, description_id);
}

std::unique_ptr<IntProperty> make_int_in_range(const wchar_t* name, unsigned label_id, int value, int lo, int hi)
{
    auto property = make_int(name, label_id, value);
    // The range is installed after construction and does not touch the default, so a default
    // outside [lo, hi] stays as given.
    property->set_range(lo, hi);
    return property;
}

std::unique_ptr<DoubleProperty> make_double(const wchar_t* name, unsigned label_id, double value,
                                            unsigned description_id)
{
    return make<DoubleProperty>(name, label_id, value, description_id);
}

std::unique_ptr<StringProperty> make_string(const wchar_t* name, unsigned label_id, const wchar_t* value,
                                            unsigned description_id)
{
    // The text is copied into a std::wstring, so the pointer must not be null but need not outlive
    // the call.
    return make<StringProperty>(name, label_id, std::wstring(value), description_id);
}

std::unique_ptr<ColorProperty> make_color(const wchar_t* name, unsigned label_id, std::uint32_t value,
                                          unsigned description_id)
{
    return make<ColorProperty>(name, label_id, value, description_id);
}

std::unique_ptr<SimpleSymbolStyleProperty> make_style(const wchar_t* name, unsigned label_id, int value,
                                                      unsigned description_id)
{
    return make<SimpleSymbolStyleProperty>(name, label_id, value, description_id);
}

}  // namespace velkor::config

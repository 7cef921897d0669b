/*
 * Declares the functions that configuration constructors use to create their properties, each
 * returned as a unique_ptr for the caller to pass on. Fixed property types have a function of
 * their own, while enumerations go through a template that is defined here because its types are
 * known only to the caller.
 */
#pragma once
// Properties whose label and description are string-table texts; a
// description id of 0 means the description equals the label.
#include <cstdint>
#include <memory>
#include <string>

#include "config/bool_property.h"
#include "config/color_property.h"
#include "config/double_property.h"
#include "config/int_property.h"
#include "config/simple_symbol_style_property.h"
#include "config/string_property.h"

namespace velkor::config {

// The order of the members matters: texts_of fills them by position and the makers unpack them by
// position, so swapping them would exchange label and description without a compile error.
struct property_texts {
    std::wstring label;
    std::wstring description;
};

// Public because the make_enum template below is instantiated in the callers' files and needs it
// there.
property_texts texts_of(unsigned label_id, unsigned description_id = 0);

std::unique_ptr<BoolProperty> make_bool(const wchar_t* name, unsigned label_id, bool value,
                                        unsigned description_id = 0);
std::unique_ptr<IntProperty> make_int(const wchar_t* name, unsigned label_id, int value, unsigned description_id = 0);
// An IntProperty limited to [lo, hi].
std::unique_ptr<IntProperty> make_int_in_range(const wchar_t* name, unsigned label_id, int value, int lo, int hi);
std::unique_ptr<DoubleProperty> make_double(const wchar_t* name, unsigned label_id, double value,
                                            unsigned description_id = 0);
std::unique_ptr<StringProperty> make_string(const wchar_t* name, unsigned label_id, const wchar_t* value,
                                            unsigned description_id = 0);
std::unique_ptr<ColorProperty> make_color(const wchar_t* name, unsigned label_id, std::uint32_t value,
                                          unsigned description_id = 0);
std::unique_ptr<SimpleSymbolStyleProperty> make_style(const wchar_t* name, unsigned label_id, int value,
                                                      unsigned description_id = 0);

// P is the property class and has to be constructible from name, label, description and a value of
// type E.
template <class P, class E>
std::unique_ptr<P> make_enum(const wchar_t* name, unsigned label_id, E value, unsigned description_id = 0)
{
    auto [label, description] = texts_of(label_id, description_id);
    return std::make_unique<P>(name, std::move(label), std::move(description), value);
}

}  // namespace velkor::config

#pragma once
// An enumeration setting over a static item table. Each instantiation builds
// its map of item labels from the string table once, on first use.
#include <cstdint>
#include <vector>

#include "config/enum_property_base.h"

namespace velkor::config {

// One item of a table; a table ends with a record whose label_id is 0.
template <class E>
struct EnumPropertyItemDef {
    std::uint32_t label_id;
    E value;
};

// The label of each item by number; records with an empty label are left
// out, and a later record replaces an earlier one of the same number.
EnumPropertyBase::item_map build_item_map(const EnumPropertyItemDef<std::uint32_t>* records, std::size_t count);

template <class E, const EnumPropertyItemDef<E>* Items>
class EnumProperty : public EnumPropertyBase {
    static_assert(sizeof(E) == 4, "enumeration settings are stored in 32 bits");

public:
    // Users read and assign the value directly; it has no text to keep.
    E value;

    EnumProperty(std::wstring name, std::wstring label, E default_value)
        : EnumPropertyBase(std::move(name), label, label), value(default_value)
    {
        labels();
    }
    EnumProperty(std::wstring name, std::wstring label, std::wstring description, E default_value)
        : EnumPropertyBase(std::move(name), std::move(label), std::move(description)), value(default_value)
    {
        labels();
    }

    std::uint32_t number() const override { return static_cast<std::uint32_t>(value); }
    void set_number(std::uint32_t number) override { value = static_cast<E>(number); }
    const item_map& items() const override { return labels(); }

    static const item_map& labels()
    {
        static const item_map map = [] {
            std::vector<EnumPropertyItemDef<std::uint32_t>> records;
            for (const auto* item = Items; item->label_id != 0; ++item)
                records.push_back({item->label_id, static_cast<std::uint32_t>(item->value)});
            return build_item_map(records.data(), records.size());
        }();
        return map;
    }
};

}  // namespace velkor::config

#pragma once
// What every enumeration setting shares: a 32-bit number chosen from a fixed
// list of labelled items, stored as a REG_DWORD.
#include <cstdint>
#include <map>

#include "config/property_base.h"

namespace velkor::config {

class EnumPropertyBase : public PropertyBase {
public:
    using item_map = std::map<std::uint32_t, std::wstring>;

    virtual std::uint32_t number() const = 0;
    virtual void set_number(std::uint32_t number) = 0;
    // The items by ascending number, with their labels.
    virtual const item_map& items() const = 0;

    DWORD value_type() const override { return REG_DWORD; }
    std::vector<BYTE> value_bytes() const override;
    // Accepts only a 4-byte REG_DWORD that is one of the items.
    void load(HKEY key) override;

    // Takes the item chosen in a combo box; true when it changed the value.
    bool read_selected(std::uint32_t item);

    void accept(property_visitor& visitor) override;

protected:
    using PropertyBase::PropertyBase;
};

}  // namespace velkor::config

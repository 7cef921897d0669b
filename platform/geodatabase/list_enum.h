#pragma once
// An enumeration over a list of objects, for the IEnumXxx interfaces whose
// Next gives the next object or null at the end.
#include <vector>

#include "platform/com/com_ptr.h"

namespace gdb {

template <class Enum, class Item>
class ListEnum final : public com::Object<Enum> {
public:
    explicit ListEnum(std::vector<com::ptr<Item>> items) : items_(std::move(items)) {}
    com::ptr<Item> Next() override { return position_ < items_.size() ? items_[position_++] : nullptr; }
    void Reset() override { position_ = 0; }

private:
    std::vector<com::ptr<Item>> items_;
    std::size_t position_ = 0;
};

template <class Enum, class Item>
com::ptr<Enum> make_list_enum(std::vector<com::ptr<Item>> items)
{
    return com::make<ListEnum<Enum, Item>>(std::move(items));
}

}  // namespace gdb

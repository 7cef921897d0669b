#pragma once
// An input iterator over a platform enumeration (a map's layers, a set's
// items), so that standard algorithms can copy and filter them. A new
// iterator stands on the first element; it becomes the end iterator when
// the enumeration runs out. The enumeration is not reset first.
#include <cstddef>
#include <iterator>

#include "platform/com/com_ptr.h"

namespace utils {

template <class IEnumT, class ItemPtr>
class enum_iterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = ItemPtr;
    using difference_type = std::ptrdiff_t;
    using pointer = const ItemPtr*;
    using reference = const ItemPtr&;

    enum_iterator() = default;
    explicit enum_iterator(IEnumT* enumeration) : enumeration_(enumeration) { ++*this; }

    enum_iterator& operator++()
    {
        if (!enumeration_)
            return *this;
        current_ = enumeration_->Next();
        if (!current_)
            enumeration_ = nullptr;
        return *this;
    }
    enum_iterator operator++(int)
    {
        enum_iterator before = *this;
        ++*this;
        return before;
    }
    reference operator*() const { return current_; }
    pointer operator->() const { return &current_; }

    // Both at the end, or walking the same enumeration object.
    bool operator==(const enum_iterator& other) const
    {
        if (!enumeration_ || !other.enumeration_)
            return !enumeration_ && !other.enumeration_;
        return IUnknownPtr(enumeration_).get() == IUnknownPtr(other.enumeration_).get();
    }
    bool operator!=(const enum_iterator& other) const { return !(*this == other); }

private:
    com::ptr<IEnumT> enumeration_;
    ItemPtr current_;
};

}  // namespace utils

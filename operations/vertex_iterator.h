#pragma once
// Walks the vertices of a point collection's vertex enumeration as an input
// iterator: for (auto it = utils::vertex_iterator(points->EnumVertices());
// it != utils::vertex_iterator(); ++it).
#include <cstddef>
#include <iterator>
#include <utility>

#include "platform/geometry/ienum_vertex.h"
#include "platform/geometry/ipoint.h"

namespace utils {

class vertex_iterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = IPointPtr;
    using difference_type = std::ptrdiff_t;
    using pointer = const IPointPtr*;
    using reference = const IPointPtr&;

    // The end.
    vertex_iterator() = default;
    // Reads the first vertex at once.
    explicit vertex_iterator(IEnumVertexPtr vertices) : vertices_(std::move(vertices)) { ++*this; }

    reference operator*() const { return vertex_; }
    pointer operator->() const { return &vertex_; }
    vertex_iterator& operator++()
    {
        vertex_ = vertices_ ? vertices_->Next() : nullptr;
        if (!vertex_)
            vertices_ = nullptr;
        return *this;
    }
    vertex_iterator operator++(int)
    {
        vertex_iterator before = *this;
        ++*this;
        return before;
    }

    // Iterators are equal at the same vertex object, and all ends are equal.
    friend bool operator==(const vertex_iterator& a, const vertex_iterator& b)
    {
        return a.vertex_.get() == b.vertex_.get();
    }

private:
    IEnumVertexPtr vertices_;
    IPointPtr vertex_;
};

}  // namespace utils

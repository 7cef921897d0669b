#pragma once
// Elements in drawing order with their selection: the store behind every
// graphics container and group element.
#include <vector>

#include "platform/carto/ielement.h"
#include "platform/carto/ipersist_properties.h"

namespace carto {

class ElementList {
public:
    long count() const { return static_cast<long>(elements_.size()); }
    IElementPtr at(long index) const;
    bool contains(IElement* element) const;

    void reset() { cursor_ = 0; }
    IElementPtr next();

    // The list holds the element itself; adding one twice raises E_INVALIDARG.
    void add(IElement* element);
    void remove(IElement* element);
    void clear();

    bool selected(IElement* element) const;
    void select(IElement* element);
    void unselect(IElement* element);
    void select_all();
    void unselect_all() { selected_.clear(); }
    std::vector<IElementPtr> selection() const;
    const std::vector<IElementPtr>& elements() const { return elements_; }

    // Elements and selection as the "elements" and "selected" members.
    void save(PersistNode& record, PersistContext& context) const;
    void load(const PersistReader& record, PersistContext& context);

private:
    long index_of(IElement* element) const;

    std::vector<IElementPtr> elements_;
    std::vector<IElementPtr> selected_;
    std::size_t cursor_ = 0;
};

// An enumeration over a snapshot of elements.
IEnumElementPtr make_element_enumeration(std::vector<IElementPtr> elements);

}  // namespace carto

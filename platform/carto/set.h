/*
 * An insertion-ordered collection of distinct COM objects with one built-in cursor, which Reset
 * puts at the start and Next advances. The cursor belongs to the set, so two walks at the same
 * time disturb each other.
 */
#pragma once
#include <vector>

#include "platform/carto/icontents_view.h"

inline const CLSID CLSID_Set = com::guid_literal("{1D61EB5B-C180-419C-A5D4-DC8E5C1433E2}");

namespace carto {

// Distinct objects in the order they were added.
class Set final : public com::Object<ISet> {
public:
    void Add(IUnknown* item) override;
    void Remove(IUnknown* item) override;
    void RemoveAll() override { items_.clear(); }
    bool Find(IUnknown* item) override;
    long Count() override { return static_cast<long>(items_.size()); }
    void Reset() override { next_ = 0; }
    // Null can only mean the end, since Add refuses null elements.
    IUnknownPtr Next() override { return next_ < items_.size() ? items_[next_++] : nullptr; }

    const std::vector<IUnknownPtr>& items() const { return items_; }

private:
    std::vector<IUnknownPtr> items_;
    std::size_t next_ = 0;
};

}  // namespace carto

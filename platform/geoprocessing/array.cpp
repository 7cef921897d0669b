/*
 * Keeps an ordered list of object pointers, each holding a reference, behind the interface that
 * new_array hands out. Each method that takes an index passes it through one range check first, so
 * a bad index raises before the vector is touched.
 */
#include "platform/geoprocessing/array.h"

#include <string>
#include <vector>

#include "platform/com/com_error.h"

namespace gp {
namespace {

class Array final : public com::Object<IArray> {
public:
    long Count() const override { return static_cast<long>(elements_.size()); }
    IUnknownPtr Element(long index) const override { return elements_[checked(index, Count())]; }
    void Add(IUnknown* element) override { elements_.emplace_back(element); }
    void Insert(long index, IUnknown* element) override
    {
        elements_.insert(elements_.begin() + static_cast<long>(checked(index, Count() + 1)), IUnknownPtr(element));
    }
    void Replace(long index, IUnknown* element) override { elements_[checked(index, Count())] = element; }
    void Remove(long index) override
    {
        elements_.erase(elements_.begin() + static_cast<long>(checked(index, Count())));
    }
    void RemoveAll() override { elements_.clear(); }

private:
    // Turns an index into an offset when 0 <= index < limit. The negative test has to come before
    // the cast, which would make -1 a huge unsigned number. Insert passes Count() + 1 as the
    // limit: with 3 elements, 3 passes and 4 raises.
    static std::size_t checked(long index, long limit)
    {
        if (index < 0 || index >= limit)
            _com_issue_errorex(E_INVALIDARG, L"Array index " + std::to_wstring(index) + L" is out of range.");
        return static_cast<std::size_t>(index);
    }

    std::vector<IUnknownPtr> elements_;
};

}  // namespace

IArrayPtr new_array()
{
    return com::make<Array>();
}

}  // namespace gp

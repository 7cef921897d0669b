/*
 * Keeps elements in drawing order, together with a selection and the cursor of the reset and next
 * walk. The selection is a second list of pointers to the same objects, so remove, clear and load
 * have to keep both lists and the cursor in step. Lookups compare object identity through same,
 * which is how add refuses duplicates and select refuses outsiders.
 */
#include "platform/carto/element_list.h"

#include <algorithm>

#include "platform/carto/persist_object.h"
#include "platform/com/com_error.h"

namespace carto {

namespace {

// Owns its vector, so elements added to or removed from a list later do not disturb the walk. Next
// keeps returning null at the end until Reset.
class EnumElement final : public com::Object<IEnumElement> {
public:
    explicit EnumElement(std::vector<IElementPtr> elements) : elements_(std::move(elements)) {}
    void Reset() override { next_ = 0; }
    IElementPtr Next() override { return next_ < elements_.size() ? elements_[next_++] : nullptr; }

private:
    std::vector<IElementPtr> elements_;
    std::size_t next_ = 0;
};

// COM promises one fixed address per object only for IUnknown; two IElement pointers to one object
// may differ, so both are converted first.
bool same(IElement* a, IElement* b)
{
    return IUnknownPtr(a) == IUnknownPtr(b);
}

}  // namespace

IEnumElementPtr make_element_enumeration(std::vector<IElementPtr> elements)
{
    return com::make<EnumElement>(std::move(elements));
}

long ElementList::index_of(IElement* element) const
{
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (same(elements_[i], element))
            return static_cast<long>(i);
    }
    return -1;
}

IElementPtr ElementList::at(long index) const
{
    if (index < 0 || index >= count())
        _com_issue_errorex(E_INVALIDARG, L"There is no element at index " + std::to_wstring(index) + L".");
    return elements_[index];
}

bool ElementList::contains(IElement* element) const
{
    return element && index_of(element) >= 0;
}

IElementPtr ElementList::next()
{
    return cursor_ < elements_.size() ? elements_[cursor_++] : nullptr;
}

void ElementList::add(IElement* element)
{
    if (!element)
        _com_issue_errorex(E_POINTER, L"No element to add.");
    if (contains(element))
        _com_issue_errorex(E_INVALIDARG, L"The element is in the container already.");
    elements_.emplace_back(element);
}

void ElementList::remove(IElement* element)
{
    const long index = element ? index_of(element) : -1;
    if (index < 0)
        _com_issue_errorex(E_INVALIDARG, L"The element is not in the container.");
    // Comes before the erase because elements_ may hold the last reference, and the comparison
    // still needs a living element.
    unselect(element);
    // With the cursor at 3, removing index 1 takes it to 2, so next() goes on with the same
    // element.
    elements_.erase(elements_.begin() + index);
    // An element removed before the walk's position moves the walk back with it.
    if (static_cast<std::size_t>(index) < cursor_)
        --cursor_;
}

void ElementList::clear()
{
    elements_.clear();
    selected_.clear();
    cursor_ = 0;
}

bool ElementList::selected(IElement* element) const
{
    return std::any_of(selected_.begin(), selected_.end(), [&](const IElementPtr& e) { return same(e, element); });
}

void ElementList::select(IElement* element)
{
    // A null element is refused here too, since contains answers false for it.
    if (!contains(element))
        _com_issue_errorex(E_INVALIDARG, L"Only an element of the container can be selected.");
    if (!selected(element))
        selected_.emplace_back(element);
}

void ElementList::unselect(IElement* element)
{
    std::erase_if(selected_, [&](const IElementPtr& e) { return same(e, element); });
}

void ElementList::select_all()
{
    selected_ = elements_;
}

// Walks elements_ and not selected_, so the result is in drawing order whatever the order of
// selecting.
std::vector<IElementPtr> ElementList::selection() const
{
    std::vector<IElementPtr> result;
    for (const auto& element : elements_) {
        if (selected(element))
            result.push_back(element);
    }
    return result;
}

void ElementList::save(PersistNode& record, PersistContext& context) const
{
    auto list = PersistNode::list();
    auto selected_indexes = PersistNode::list();
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        list.append(save_object(elements_[i], context));
        // Saved as a position in the list, so that loading selects the very objects it has just
        // read.
        if (selected(elements_[i]))
            selected_indexes.append(static_cast<long>(i));
    }
    record.set("elements", std::move(list));
    if (!selected_indexes.items().empty())
        record.set("selected", std::move(selected_indexes));
}

void ElementList::load(const PersistReader& record, PersistContext& context)
{
    // Everything is read into locals first; an exception on the way leaves the list as it was.
    std::vector<IElementPtr> elements;
    for (const auto& item : record.list("elements")) {
        IElementPtr element(load_object(item, context));
        if (!element)
            item.fail(L"is not a graphic element");
        elements.push_back(element);
    }
    std::vector<IElementPtr> selection;
    for (const auto& index : record.list("selected")) {
        const double i = index.as_number();
        // Written as a negated range so that NaN fails as well, and tested before the cast so that
        // only a number in range is converted. With three elements 2 passes, while 3 and 1.5 fail.
        if (!(i >= 0 && i < static_cast<double>(elements.size())) || i != static_cast<long>(i))
            index.fail(L"is not the index of an element");
        selection.push_back(elements[static_cast<std::size_t>(i)]);
    }
    elements_ = std::move(elements);
    selected_ = std::move(selection);
    cursor_ = 0;
}

}  // namespace carto

/*
 * Keeps the selection of the table of contents as a list without duplicates, in the order items
 * were added. Each call that takes a VARIANT goes through items_of, which turns it into a checked
 * list before the selection changes. Reading goes the other way and packs the list into null, a
 * single object or a set.
 */
#include "platform/carto/contents_view.h"

#include <algorithm>

#include "platform/carto/ilayer.h"
#include "platform/carto/itable_layer.h"
#include "platform/carto/set.h"
#include "platform/com/com_error.h"

namespace carto {

namespace {

// The layers and tables an item names: one, the members of a set, or none.
std::vector<IUnknownPtr> items_of(const VARIANT& item)
{
    // A VARIANT may hold a reference to another one, so the type is tested on the value behind it.
    const VARIANT value = item.deref();
    if (value.vt() == VT_EMPTY || value.vt() == VT_NULL)
        return {};
    IUnknownPtr object;
    if (value.vt() == VT_UNKNOWN)
        object = value.punkVal();
    else if (value.vt() == VT_DISPATCH)
        object = IUnknownPtr(value.pdispVal());
    else
        _com_issue_errorex(E_INVALIDARG, L"A selected item is a layer, a stand-alone table or a set of them.");
    if (!object)
        return {};
    std::vector<IUnknownPtr> result;
    // One member that is neither a layer nor a table rejects the whole set; a repeated member is
    // kept once.
    auto accept = [&](const IUnknownPtr& candidate) {
        if (!ILayerPtr(candidate) && !IStandaloneTablePtr(candidate))
            _com_issue_errorex(E_INVALIDARG, L"A selected item is a layer, a stand-alone table or a set of them.");
        if (std::find(result.begin(), result.end(), candidate) == result.end())
            result.push_back(candidate);
    };
    if (ISetPtr set{object}) {
        // The set carries its own read position, so it is rewound before Next is called.
        set->Reset();
        const long count = set->Count();
        for (long i = 0; i < count; ++i) {
            if (auto member = set->Next())
                accept(member);
        }
    } else {
        accept(object);
    }
    return result;
}

}  // namespace

VARIANT ContentsView::SelectedItem()
{
    if (selected_.empty())
        return VARIANT::make_null();
    // One item comes back as itself, not as a set of one, so callers must handle both forms.
    if (selected_.size() == 1)
        return VARIANT(selected_.front());
    auto set = com::make<Set>();
    for (const auto& item : selected_)
        set->Add(item);
    return VARIANT(ISetPtr(set.get()));
}

void ContentsView::put_SelectedItem(const VARIANT& item)
{
    // A refused item raises before the assignment, which leaves the old selection in place.
    selected_ = items_of(item);
}

void ContentsView::AddToSelectedItems(const VARIANT& item)
{
    for (const auto& added : items_of(item)) {
        if (std::find(selected_.begin(), selected_.end(), added) == selected_.end())
            selected_.push_back(added);
    }
}

void ContentsView::RemoveFromSelectedItems(const VARIANT& item)
{
    for (const auto& removed : items_of(item))
        std::erase(selected_, removed);
}

void ContentsView::forget_items_not_in(const std::vector<IUnknownPtr>& present)
{
    std::erase_if(selected_, [&](const IUnknownPtr& item) {
        return std::find(present.begin(), present.end(), item) == present.end();
    });
}

}  // namespace carto

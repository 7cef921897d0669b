/*
 * Passes the calls of a graphics container and its selection on to one ElementList, so a layer
 * class gains both by deriving from this template. The elements, the selection and the reading
 * position behind Reset and Next are all state of that single list. Only the z-order and the index
 * of a selected element are checked here; element pointers go to the list as they come.
 */
#pragma once
// IGraphicsContainer and IGraphicsContainerSelect over an element list, for
// the graphics layers.
#include "platform/carto/element_list.h"
#include "platform/carto/igraphics_container.h"
#include "platform/com/com_error.h"

namespace carto {

// Base must declare every method marked override below, or the template does not compile.
template <class Base>
class GraphicsContainerObject : public Base {
public:
    // There is one reading position per container, so a Reset by one caller also restarts the loop
    // of another.
    void Reset() override { elements_.reset(); }
    IElementPtr Next() override { return elements_.next(); }
    void AddElement(IElement* element, long z_order) override
    {
        if (z_order != 0)
            _com_issue_errorex(E_INVALIDARG, L"Elements are added on top: the z-order must be 0.");
        elements_.add(element);
    }
    void DeleteElement(IElement* element) override { elements_.remove(element); }
    void DeleteAllElements() override { elements_.clear(); }

    bool ElementSelected(IElement* element) override { return elements_.selected(element); }
    void SelectElement(IElement* element) override { elements_.select(element); }
    void UnselectElement(IElement* element) override { elements_.unselect(element); }
    void SelectAllElements() override { elements_.select_all(); }
    void UnselectAllElements() override { elements_.unselect_all(); }
    long ElementSelectionCount() override { return static_cast<long>(elements_.selection().size()); }
    IEnumElementPtr SelectedElements() override { return make_element_enumeration(elements_.selection()); }
    IElementPtr SelectedElement(long index) override
    {
        // The selection is fetched once, so the range check and the read use the same list; with
        // two elements selected, 0 and 1 are accepted.
        const auto selection = elements_.selection();
        if (index < 0 || static_cast<std::size_t>(index) >= selection.size())
            _com_issue_errorex(E_INVALIDARG, L"There is no selected element " + std::to_wstring(index) + L".");
        return selection[index];
    }

protected:
    ElementList elements_;
};

}  // namespace carto

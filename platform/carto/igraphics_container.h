#pragma once
// Graphics containers hold elements in drawing order (the last drawn on top)
// and keep which of them are selected.
#include "platform/carto/ielement.h"

VK_INTERFACE(IGraphicsContainer);
VK_INTERFACE(IGraphicsContainerSelect);

class IGraphicsContainer : public virtual IUnknown {
public:
    // Rewinds the walk of Next to the first element.
    virtual void Reset() = 0;
    // The next element in drawing order, null at the end.
    virtual IElementPtr Next() = 0;
    // Adds the element on top; z_order is kept for the platform's signature
    // and must be 0. The container holds the element itself.
    virtual void AddElement(IElement* element, long z_order) = 0;
    // Removes the element; one that is not held raises E_INVALIDARG.
    virtual void DeleteElement(IElement* element) = 0;
    virtual void DeleteAllElements() = 0;
};

class IGraphicsContainerSelect : public virtual IUnknown {
public:
    virtual bool ElementSelected(IElement* element) = 0;
    // Selecting an element the container does not hold raises E_INVALIDARG.
    virtual void SelectElement(IElement* element) = 0;
    virtual void UnselectElement(IElement* element) = 0;
    virtual void SelectAllElements() = 0;
    virtual void UnselectAllElements() = 0;
    virtual long ElementSelectionCount() = 0;
    // The selected elements in drawing order.
    virtual IEnumElementPtr SelectedElements() = 0;
    virtual IElementPtr SelectedElement(long index) = 0;
};

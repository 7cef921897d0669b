#pragma once
// Graphic elements: shapes with a symbol that a graphics layer draws over the
// map (markers, lines, polygons, rectangles, circles, ellipses, texts and
// groups of them).
#include <string>

#include "platform/carto/display_fwd.h"
#include "platform/carto/isymbol.h"
#include "platform/com/variant.h"
#include "platform/geometry/fwd.h"

VK_INTERFACE(IElement);
VK_INTERFACE(IEnumElement);
VK_INTERFACE(IElementProperties);
VK_INTERFACE(IGraphicElement);
VK_INTERFACE(IMarkerElement);
VK_INTERFACE(ILineElement);
VK_INTERFACE(IFillShapeElement);
VK_INTERFACE(ITextElement);
VK_INTERFACE(IGroupElement);

class IElement : public virtual IUnknown {
public:
    // A copy of the element's shape; null when it has none. Putting a shape
    // of a kind the element cannot show raises E_INVALIDARG; the element
    // keeps a copy.
    virtual IGeometryPtr Geometry() = 0;
    virtual void put_Geometry(IGeometry* geometry) = 0;
    virtual bool Locked() = 0;
    virtual void put_Locked(bool locked) = 0;

    // Drawing: the display the element draws on from Activate until
    // Deactivate.
    virtual void Activate(IDisplay* display) = 0;
    virtual void Deactivate() = 0;
    virtual void Draw(IDisplay* display, ITrackCancel* cancel) = 0;
    // The extent of the element in map units (its shape's envelope).
    virtual void QueryBounds(IDisplay* display, IEnvelope* bounds) = 0;
    // The outline of the element as a polygon.
    virtual void QueryOutline(IDisplay* display, IPolygon* outline) = 0;
    // Whether the map point (x, y) lies on the element, within tolerance.
    virtual bool HitTest(double x, double y, double tolerance) = 0;
};

class IEnumElement : public virtual IUnknown {
public:
    virtual void Reset() = 0;
    // The next element, null at the end.
    virtual IElementPtr Next() = 0;
};

class IElementProperties : public virtual IUnknown {
public:
    virtual std::wstring Name() = 0;
    virtual void put_Name(const std::wstring& name) = 0;
    virtual std::wstring Type() = 0;
    virtual void put_Type(const std::wstring& type) = 0;
    // Any value the owner attaches; saved with the element when it is a
    // plain value or an object that saves itself.
    virtual VARIANT CustomProperty() = 0;
    virtual void put_CustomProperty(const VARIANT& value) = 0;
    virtual bool AutoTransform() = 0;
    virtual void put_AutoTransform(bool auto_transform) = 0;
};

// The spatial reference of an element's shape.
class IGraphicElement : public virtual IUnknown {
public:
    virtual ISpatialReferencePtr SpatialReference() = 0;
    virtual void putref_SpatialReference(ISpatialReference* reference) = 0;
};

// Symbols are held as copies: changing a symbol after put changes nothing.
class IMarkerElement : public virtual IUnknown {
public:
    virtual IMarkerSymbolPtr Symbol() = 0;
    virtual void put_Symbol(IMarkerSymbol* symbol) = 0;
};

class ILineElement : public virtual IUnknown {
public:
    virtual ILineSymbolPtr Symbol() = 0;
    virtual void put_Symbol(ILineSymbol* symbol) = 0;
};

// Polygons, rectangles, circles and ellipses.
class IFillShapeElement : public virtual IUnknown {
public:
    virtual IFillSymbolPtr Symbol() = 0;
    virtual void put_Symbol(IFillSymbol* symbol) = 0;
};

class ITextElement : public virtual IUnknown {
public:
    virtual std::wstring Text() = 0;
    virtual void put_Text(const std::wstring& text) = 0;
    virtual ITextSymbolPtr Symbol() = 0;
    virtual void put_Symbol(ITextSymbol* symbol) = 0;
    // Whether the text grows and shrinks with the map scale.
    virtual bool ScaleText() = 0;
    virtual void put_ScaleText(bool scale_text) = 0;
};

// Several elements handled as one; the group's shape is the envelope of its
// members and cannot be put.
class IGroupElement : public virtual IUnknown {
public:
    virtual long ElementCount() = 0;
    virtual IElementPtr Element(long index) = 0;
    virtual void AddElement(IElement* element) = 0;
    virtual void DeleteElements() = 0;
    virtual IEnumElementPtr Elements() = 0;
};

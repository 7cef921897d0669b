/*
 * Joins the element interfaces to one ElementState through a template that a concrete element
 * passes itself to. A new shape goes from put_Geometry through the derived class's accept_geometry
 * into the state, and the bounds, outline, hit test and move members work on the shape held there.
 * Loading fills the state from the record first and then sends the shape through accept_geometry
 * as well, so a stored shape meets the same test as one set by a caller.
 */
#pragma once
// The part every graphic element shares: its shape (held as a copy), lock,
// name, type, custom property, spatial reference and moves. Derived classes
// say which shapes they take (accept_geometry) and hold their symbol.
#include <string>

#include "platform/carto/element_drawing.h"
#include "platform/carto/geometry_record.h"
#include "platform/carto/ielement.h"
#include "platform/carto/itransform2d.h"
#include "platform/carto/persistent_object.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/com/com_error.h"

namespace carto {

// A copy of a shape, null for null.
IGeometryPtr copy_geometry(IGeometry* geometry);
// The outline of a shape: the polygon itself, else its bounding rectangle.
void outline_of(IGeometry* geometry, IPolygon* outline);
// Whether (x, y) lies within `tolerance` of the shape's envelope.
bool envelope_hit(IGeometry* geometry, double x, double y, double tolerance);

// A copy of a symbol through its IClone; E_INVALIDARG when it has none.
template <class I>
com::ptr<I> copy_symbol(I* symbol)
{
    if (!symbol)
        return nullptr;
    // The smart pointer asks the symbol for IClone and stays null when the symbol does not offer
    // it.
    IClonePtr clone(symbol);
    if (!clone)
        _com_issue_errorex(E_INVALIDARG, L"The symbol cannot be copied.");
    return com::ptr<I>(clone->Clone());
}

class ElementState {
public:
    IGeometryPtr geometry;
    // Held beside the shape because geometry records do not store it. It is taken from a shape
    // only while it is still null.
    ISpatialReferencePtr spatial_reference;
    bool locked = false;
    std::wstring name;
    std::wstring type;
    // VT_EMPTY stands for no property and is not saved.
    VARIANT custom_property;
    bool auto_transform = true;
    // Set by Activate, dropped by Deactivate and never written to the record.
    IDisplayPtr display;

    void save(PersistNode& record, PersistContext& context) const;
    void load(const PersistReader& record, PersistContext& context, const std::wstring& default_type);
};

template <class Derived, class... Interfaces>
class ElementObject
    : public PersistentObject<Derived, IElement, IElementProperties, IGraphicElement, ITransform2D, Interfaces...> {
public:
    // Callers get a copy, so changing it does not move the element; they must hand it back through
    // put_Geometry.
    IGeometryPtr Geometry() override { return copy_geometry(state_.geometry); }
    void put_Geometry(IGeometry* geometry) override
    {
        if (!geometry)
            _com_issue_errorex(E_POINTER, L"An element needs a shape.");
        // The cast reaches the derived class's accept_geometry without a virtual call. It may
        // return the same shape or build another one.
        IGeometryPtr accepted = static_cast<Derived*>(this)->accept_geometry(geometry);
        // The caller still holds the shape passed in, so that one is copied. A different shape
        // returned by accept_geometry is kept as it is.
        state_.geometry = accepted.get() == geometry ? copy_geometry(geometry) : accepted;
        // Only the first shape that has a reference settles the element's. Later shapes leave it
        // alone, even when theirs differs.
        if (state_.geometry && !state_.spatial_reference)
            state_.spatial_reference = geometry->SpatialReference();
    }
    bool Locked() override { return state_.locked; }
    void put_Locked(bool locked) override { state_.locked = locked; }

    void Activate(IDisplay* display) override { state_.display = display; }
    void Deactivate() override { state_.display = nullptr; }
    void Draw(IDisplay* display, ITrackCancel*) override { draw_element(display, this); }
    void QueryBounds(IDisplay*, IEnvelope* bounds) override;
    void QueryOutline(IDisplay*, IPolygon* outline) override
    {
        if (!outline)
            _com_issue_errorex(E_POINTER, L"The outline needs a polygon to fill.");
        outline_of(state_.geometry, outline);
    }
    bool HitTest(double x, double y, double tolerance) override
    {
        return envelope_hit(state_.geometry, x, y, tolerance);
    }

    std::wstring Name() override { return state_.name; }
    void put_Name(const std::wstring& name) override { state_.name = name; }
    std::wstring Type() override { return state_.type; }
    void put_Type(const std::wstring& type) override { state_.type = type; }
    VARIANT CustomProperty() override { return state_.custom_property; }
    void put_CustomProperty(const VARIANT& value) override { state_.custom_property = value; }
    bool AutoTransform() override { return state_.auto_transform; }
    void put_AutoTransform(bool auto_transform) override { state_.auto_transform = auto_transform; }

    ISpatialReferencePtr SpatialReference() override { return state_.spatial_reference; }
    void putref_SpatialReference(ISpatialReference* reference) override { state_.spatial_reference = reference; }

    void Move(double dx, double dy) override
    {
        // The move gives a new shape that replaces the held one, without another pass through
        // accept_geometry. An element with no shape ignores the move.
        if (state_.geometry)
            state_.geometry = moved_geometry(state_.geometry, dx, dy);
    }
    void MoveVector(ILine* vector) override;
    // Rotation and scaling fail with E_NOTIMPL unless a derived class overrides them.
    void Rotate(IPoint*, double) override { _com_issue_errorex(E_NOTIMPL, L"This element cannot be rotated."); }
    void Scale(IPoint*, double, double) override { _com_issue_errorex(E_NOTIMPL, L"This element cannot be scaled."); }

protected:
    explicit ElementObject(std::wstring type) { state_.type = std::move(type); }

    void save_element(PersistNode& record, PersistContext& context) const { state_.save(record, context); }
    void load_element(const PersistReader& record, PersistContext& context, const std::wstring& default_type)
    {
        // The state must be loaded first, since accept_geometry then sees the shape with its
        // spatial reference already set. No copy is needed because the shape was just built from
        // the record.
        state_.load(record, context, default_type);
        if (state_.geometry)
            state_.geometry = static_cast<Derived*>(this)->accept_geometry(state_.geometry);
    }

    ElementState state_;
};

// Shared by the template's out-of-line members.
void query_bounds(IGeometry* geometry, IEnvelope* bounds);
void vector_of(ILine* vector, double* dx, double* dy);

template <class Derived, class... Interfaces>
void ElementObject<Derived, Interfaces...>::QueryBounds(IDisplay*, IEnvelope* bounds)
{
    query_bounds(state_.geometry, bounds);
}

template <class Derived, class... Interfaces>
void ElementObject<Derived, Interfaces...>::MoveVector(ILine* vector)
{
    double dx = 0, dy = 0;
    vector_of(vector, &dx, &dy);
    // Move is virtual, so an element that overrides it gets its own behaviour here too. A line
    // from (1, 1) to (4, 3) moves the element by 3 and 2.
    Move(dx, dy);
}

// Raises E_INVALIDARG unless the shape is of the type the element takes.
IGeometryPtr require_type(IGeometry* geometry, esriGeometryType type, const wchar_t* element, const wchar_t* kind);

}  // namespace carto

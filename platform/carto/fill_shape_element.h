#pragma once
// The part the polygon, rectangle, circle and ellipse elements share: a
// polygon shape drawn with a fill symbol.
#include "platform/carto/element_object.h"
#include "platform/carto/persist_object.h"
#include "platform/carto/simple_fill_symbol.h"

namespace carto {

template <class Derived>
class FillShapeElement : public ElementObject<Derived, IFillShapeElement> {
public:
    IFillSymbolPtr Symbol() override { return copy_symbol<IFillSymbol>(symbol_); }
    void put_Symbol(IFillSymbol* symbol) override
    {
        if (!symbol)
            _com_issue_errorex(E_POINTER, L"An element needs a symbol.");
        symbol_ = copy_symbol(symbol);
    }

    IGeometryPtr accept_geometry(IGeometry* geometry)
    {
        return require_type(geometry, esriGeometryPolygon, Derived::description, L"a polygon");
    }

    void SaveProperties(PersistNode& record, PersistContext& context) override
    {
        this->save_element(record, context);
        record.set("symbol", save_object(symbol_, context));
    }
    void LoadProperties(const PersistReader& record, PersistContext& context) override
    {
        this->load_element(record, context, Derived::type_name);
        symbol_ = load_member<IFillSymbol>(record, "symbol", L"a fill symbol", context);
        if (!symbol_)
            symbol_ = com::make<SimpleFillSymbol>();
    }

protected:
    FillShapeElement() : ElementObject<Derived, IFillShapeElement>(Derived::type_name) {}

private:
    IFillSymbolPtr symbol_ = com::make<SimpleFillSymbol>();
};

}  // namespace carto

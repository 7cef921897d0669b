#pragma once
// The part the elements drawn with one symbol share (markers, lines and the
// fill shapes): the symbol, held and handed out as a copy and never null,
// saved as the member "symbol". Derived classes name their type
// (type_name), themselves in messages (description), the shape they take
// (geometry_type, geometry_kind) and their symbol (symbol_kind).
#include "platform/carto/element_object.h"
#include "platform/carto/persist_object.h"

namespace carto {

template <class Derived, class ElementInterface, class SymbolInterface, class DefaultSymbol>
class SymbolElement : public ElementObject<Derived, ElementInterface> {
public:
    com::ptr<SymbolInterface> Symbol() override { return copy_symbol<SymbolInterface>(symbol_); }
    void put_Symbol(SymbolInterface* symbol) override
    {
        if (!symbol)
            _com_issue_errorex(E_POINTER, L"An element needs a symbol.");
        symbol_ = copy_symbol(symbol);
    }

    IGeometryPtr accept_geometry(IGeometry* geometry)
    {
        return require_type(geometry, Derived::geometry_type, Derived::description, Derived::geometry_kind);
    }

    void SaveProperties(PersistNode& record, PersistContext& context) override
    {
        this->save_element(record, context);
        record.set("symbol", save_object(symbol_, context));
    }
    void LoadProperties(const PersistReader& record, PersistContext& context) override
    {
        this->load_element(record, context, Derived::type_name);
        symbol_ = load_member<SymbolInterface>(record, "symbol", Derived::symbol_kind, context);
        if (!symbol_)
            symbol_ = com::make<DefaultSymbol>();
    }

protected:
    SymbolElement() : ElementObject<Derived, ElementInterface>(Derived::type_name) {}

private:
    com::ptr<SymbolInterface> symbol_ = com::make<DefaultSymbol>();
};

}  // namespace carto

#include "platform/carto/line_element.h"

#include "platform/carto/persist_object.h"
#include "platform/carto/simple_line_symbol.h"

namespace carto {

namespace {
const PersistClassRegistrar<LineElement> registrar(CLSID_LineElement, L"LineElement");
}

LineElement::LineElement() : ElementObject(L"Line"), symbol_(com::make<SimpleLineSymbol>()) {}

void LineElement::put_Symbol(ILineSymbol* symbol)
{
    if (!symbol)
        _com_issue_errorex(E_POINTER, L"An element needs a symbol.");
    symbol_ = copy_symbol(symbol);
}

IGeometryPtr LineElement::accept_geometry(IGeometry* geometry)
{
    return require_type(geometry, esriGeometryPolyline, L"A line element", L"a polyline");
}

void LineElement::SaveProperties(PersistNode& record, PersistContext& context)
{
    save_element(record, context);
    record.set("symbol", save_object(symbol_, context));
}

void LineElement::LoadProperties(const PersistReader& record, PersistContext& context)
{
    load_element(record, context, L"Line");
    symbol_ = load_member<ILineSymbol>(record, "symbol", L"a line symbol", context);
    if (!symbol_)
        symbol_ = com::make<SimpleLineSymbol>();
}

}  // namespace carto

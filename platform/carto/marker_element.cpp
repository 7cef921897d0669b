#include "platform/carto/marker_element.h"

#include "platform/carto/persist_object.h"
#include "platform/carto/simple_marker_symbol.h"

namespace carto {

namespace {
const PersistClassRegistrar<MarkerElement> registrar(CLSID_MarkerElement, L"MarkerElement");
}

MarkerElement::MarkerElement() : ElementObject(L"Marker"), symbol_(com::make<SimpleMarkerSymbol>()) {}

void MarkerElement::put_Symbol(IMarkerSymbol* symbol)
{
    if (!symbol)
        _com_issue_errorex(E_POINTER, L"An element needs a symbol.");
    symbol_ = copy_symbol(symbol);
}

IGeometryPtr MarkerElement::accept_geometry(IGeometry* geometry)
{
    return require_type(geometry, esriGeometryPoint, L"A marker element", L"a point");
}

void MarkerElement::SaveProperties(PersistNode& record, PersistContext& context)
{
    save_element(record, context);
    record.set("symbol", save_object(symbol_, context));
}

void MarkerElement::LoadProperties(const PersistReader& record, PersistContext& context)
{
    load_element(record, context, L"Marker");
    symbol_ = load_member<IMarkerSymbol>(record, "symbol", L"a marker symbol", context);
    if (!symbol_)
        symbol_ = com::make<SimpleMarkerSymbol>();
}

}  // namespace carto

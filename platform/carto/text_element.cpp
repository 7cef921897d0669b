/*
 * Stores a text element's text, symbol and scaling flag after the part common to elements, and
 * restores them in the same order. Its symbol is never left null.
 */
#include "platform/carto/text_element.h"

#include "platform/carto/persist_object.h"
#include "platform/carto/text_symbol.h"

namespace carto {

namespace {
const PersistClassRegistrar<TextElement> registrar(CLSID_TextElement, L"TextElement");
}

TextElement::TextElement() : ElementObject(L"Text"), symbol_(com::make<TextSymbol>()) {}

void TextElement::put_Symbol(ITextSymbol* symbol)
{
    if (!symbol)
        _com_issue_errorex(E_POINTER, L"An element needs a symbol.");
    // Keeps a copy, so later changes to the caller's symbol do not reach the element.
    symbol_ = copy_symbol(symbol);
}

IGeometryPtr TextElement::accept_geometry(IGeometry* geometry)
{
    return require_type(geometry, esriGeometryPoint, L"A text element", L"a point");
}

void TextElement::SaveProperties(PersistNode& record, PersistContext& context)
{
    save_element(record, context);
    record.set("text", text_);
    record.set("symbol", save_object(symbol_, context));
    // Written only when false; a record without the member loads as true.
    if (!scale_text_)
        record.set("scale_text", false);
}

void TextElement::LoadProperties(const PersistReader& record, PersistContext& context)
{
    load_element(record, context, L"Text");
    text_ = record.text_or("text", L"");
    symbol_ = load_member<ITextSymbol>(record, "symbol", L"a text symbol", context);
    // A record without a symbol gets a default one.
    if (!symbol_)
        symbol_ = com::make<TextSymbol>();
    scale_text_ = record.flag_or("scale_text", true);
}

}  // namespace carto

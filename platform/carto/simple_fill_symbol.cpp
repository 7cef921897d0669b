/*
 * Guards the fill's outline by copying it on the way in and out, checks the style, and writes and
 * reads the fill's record. The common symbol part goes first, then color, style and outline under
 * the keys that loading expects.
 */
#include "platform/carto/simple_fill_symbol.h"

#include "platform/carto/persist_object.h"
#include "platform/carto/simple_line_symbol.h"

namespace carto {

namespace {
const PersistClassRegistrar<SimpleFillSymbol> registrar(CLSID_SimpleFillSymbol, L"SimpleFillSymbol");

// A copy that the fill keeps or hands out, so that callers never share it.
ILineSymbolPtr copy_line(ILineSymbol* line)
{
    // The clone is null both for a null line and for one without IClone.
    IClonePtr clone(line);
    if (!clone)
        return nullptr;
    return ILineSymbolPtr(clone->Clone());
}
}  // namespace

SimpleFillSymbol::SimpleFillSymbol() : outline_(com::make<SimpleLineSymbol>()) {}

ILineSymbolPtr SimpleFillSymbol::Outline()
{
    return copy_line(outline_);
}

void SimpleFillSymbol::put_Outline(ILineSymbol* outline)
{
    // A line that cannot be cloned has to be refused here: copy_line would return null for it and
    // the fill would lose its outline without an error. A null outline passes and leaves outline_
    // null.
    if (outline && !com::query<IClone>(outline))
        _com_issue_errorex(E_INVALIDARG, L"The outline symbol cannot be copied.");
    outline_ = copy_line(outline);
}

void SimpleFillSymbol::put_Style(esriSimpleFillStyle style)
{
    if (style < esriSFSSolid || style > esriSFSDiagonalCross)
        _com_issue_errorex(E_INVALIDARG, L"A simple fill style lies from 0 to 7.");
    style_ = style;
}

void SimpleFillSymbol::SaveProperties(PersistNode& record, PersistContext& context)
{
    save_symbol(record);
    record.set("color", color_.save());
    record.set("style", static_cast<int>(style_));
    record.set("outline", save_object(outline_, context));
}

void SimpleFillSymbol::LoadProperties(const PersistReader& record, PersistContext& context)
{
    load_symbol(record);
    color_ = load_color(record, "color", ColorValue{0x808080, 255, false});
    style_ = load_enum(record, "style", esriSFSSolid, esriSFSSolid, esriSFSDiagonalCross);
    // The result is kept as it is; the constructor's default line is not put back in its place.
    outline_ = load_member<ILineSymbol>(record, "outline", L"a line symbol", context);
}

}  // namespace carto

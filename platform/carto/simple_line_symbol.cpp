/*
 * Checks a line's style and moves its colour, width and style to and from a record, after the
 * raster operation kept by the base class.
 */
#include "platform/carto/simple_line_symbol.h"

#include "platform/carto/persist_object.h"

namespace carto {

namespace {
const PersistClassRegistrar<SimpleLineSymbol> registrar(CLSID_SimpleLineSymbol, L"SimpleLineSymbol");
}

void SimpleLineSymbol::put_Style(esriSimpleLineStyle style)
{
    if (style < esriSLSSolid || style > esriSLSInsideFrame)
        _com_issue_errorex(E_INVALIDARG, L"A simple line style lies from 0 to 6.");
    style_ = style;
}

void SimpleLineSymbol::SaveProperties(PersistNode& record, PersistContext&)
{
    save_symbol(record);
    record.set("color", color_.save());
    record.set("width", width_);
    record.set("style", static_cast<int>(style_));
}

void SimpleLineSymbol::LoadProperties(const PersistReader& record, PersistContext&)
{
    load_symbol(record);
    color_ = load_color(record, "color", {});
    width_ = record.number_or("width", 1);
    // Comparisons with NaN are false, so the negated form refuses NaN along with negative widths,
    // which width_ < 0 would not. The upper bound also stops infinity; 0 and 1e6 themselves pass.
    if (!(width_ >= 0) || width_ > 1e6)
        record.fail(L"\"width\" must be a number of points, 0 or more");
    style_ = load_enum(record, "style", esriSLSSolid, esriSLSSolid, esriSLSInsideFrame);
}

}  // namespace carto

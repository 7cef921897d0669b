/*
 * A line symbol made of three plain values, with no other symbol inside it. The setters for width
 * and style check their argument first, so a refused value leaves the symbol as it was.
 */
#pragma once
#include "platform/carto/color_value.h"
#include "platform/carto/symbol_object.h"

inline const CLSID CLSID_SimpleLineSymbol = com::guid_literal("{BA2C987C-6F02-4653-B145-C0D30023241C}");

namespace carto {

// A solid black line 1 point wide by default.
class SimpleLineSymbol final : public SymbolObject<SimpleLineSymbol, ISimpleLineSymbol> {
public:
    IColorPtr Color() override { return color_.make(); }
    void put_Color(IColor* color) override { color_ = ColorValue::of(color); }
    double Width() override { return width_; }
    // checked_size raises before the assignment, so a negative, infinite or NaN width never
    // reaches width_.
    void put_Width(double points) override { width_ = checked_size(points, L"A line width"); }
    esriSimpleLineStyle Style() override { return style_; }
    void put_Style(esriSimpleLineStyle style) override;

    CLSID GetClassID() override { return CLSID_SimpleLineSymbol; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    ColorValue color_;
    // In points; LoadProperties uses the same 1 when the record has no width.
    double width_ = 1;
    esriSimpleLineStyle style_ = esriSLSSolid;
};

}  // namespace carto

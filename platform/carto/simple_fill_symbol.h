/*
 * Holds a fill as a colour value, a style and a line symbol of its own. Since the outline is
 * copied in both directions, a caller that wants to change it must fetch it, edit the copy and put
 * it back.
 */
#pragma once
#include "platform/carto/color_value.h"
#include "platform/carto/symbol_object.h"

inline const CLSID CLSID_SimpleFillSymbol = com::guid_literal("{7914E603-C892-11D0-8BB6-080009EE4E41}");

namespace carto {

// A solid grey fill with a black outline 1 point wide by default.
class SimpleFillSymbol final : public SymbolObject<SimpleFillSymbol, ISimpleFillSymbol> {
public:
    SimpleFillSymbol();

    IColorPtr Color() override { return color_.make(); }
    void put_Color(IColor* color) override { color_ = ColorValue::of(color); }
    ILineSymbolPtr Outline() override;
    void put_Outline(ILineSymbol* outline) override;
    esriSimpleFillStyle Style() override { return style_; }
    void put_Style(esriSimpleFillStyle style) override;

    CLSID GetClassID() override { return CLSID_SimpleFillSymbol; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    // The same grey is the fallback in LoadProperties; change both together, or a record without a
    // color loads unlike a new fill.
    ColorValue color_{0x808080, 255, false};
    // Null after put_Outline(nullptr), so users of it must allow for that.
    ILineSymbolPtr outline_;
    esriSimpleFillStyle style_ = esriSFSSolid;
};

}  // namespace carto

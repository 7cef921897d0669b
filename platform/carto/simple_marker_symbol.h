/*
 * Adds a shape style and an optional outline to the common marker base. The outline is a flag, a
 * colour and a size held directly, not a line symbol as in the fill, so nothing needs cloning and
 * no outline can be null.
 */
#pragma once
#include "platform/carto/marker_symbol_object.h"

inline const CLSID CLSID_SimpleMarkerSymbol = com::guid_literal("{FFB4E816-E9E6-4C98-B24D-06B63CE942DB}");

namespace carto {

// A circle, square, cross, x or diamond; 8 points, black, by default.
class SimpleMarkerSymbol final : public MarkerSymbolObject<SimpleMarkerSymbol, ISimpleMarkerSymbol> {
public:
    esriSimpleMarkerStyle Style() override { return style_; }
    void put_Style(esriSimpleMarkerStyle style) override;
    bool Outline() override { return outline_; }
    // Only the flag changes: switching the outline off and on again in memory keeps its colour and
    // size.
    void put_Outline(bool outline) override { outline_ = outline; }
    IColorPtr OutlineColor() override { return outline_color_.make(); }
    void put_OutlineColor(IColor* color) override { outline_color_ = ColorValue::of(color); }
    double OutlineSize() override { return outline_size_; }
    // Zero is accepted; a negative or non-finite size raises and leaves the old one.
    void put_OutlineSize(double points) override { outline_size_ = checked_size(points, L"An outline size"); }

    CLSID GetClassID() override { return CLSID_SimpleMarkerSymbol; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    esriSimpleMarkerStyle style_ = esriSMSCircle;
    bool outline_ = false;
    ColorValue outline_color_;
    double outline_size_ = 1;
};

}  // namespace carto

/*
 * Holds how a text is drawn: colour, size, angle, font, style flags, alignments and a text of its
 * own. Setters that can meet a bad number check it before assigning, so a refused value leaves the
 * old one in place. The remaining setters store what they are given.
 */
#pragma once
#include "platform/carto/color_value.h"
#include "platform/carto/symbol_object.h"

inline const CLSID CLSID_TextSymbol = com::guid_literal("{1B992A0F-4874-4BEA-8103-2F5582CD678E}");

namespace carto {

// Black 10-point text, centred on its point, by default.
class TextSymbol final : public SymbolObject<TextSymbol, ITextSymbol> {
public:
    IColorPtr Color() override { return color_.make(); }
    // The colour is kept as a ColorValue member, not as the caller's pointer; Color() makes an
    // IColor from it at each call.
    void put_Color(IColor* color) override { color_ = ColorValue::of(color); }
    double Size() override { return size_; }
    void put_Size(double points) override { size_ = checked_size(points, L"A text size"); }
    double Angle() override { return angle_; }
    void put_Angle(double degrees) override { angle_ = checked_finite(degrees, L"A text angle"); }
    std::wstring FontName() override { return font_; }
    // The name is not checked here, not even for being empty.
    void put_FontName(const std::wstring& name) override { font_ = name; }
    bool Bold() override { return bold_; }
    void put_Bold(bool bold) override { bold_ = bold; }
    bool Italic() override { return italic_; }
    void put_Italic(bool italic) override { italic_ = italic; }
    bool Underline() override { return underline_; }
    void put_Underline(bool underline) override { underline_ = underline; }
    esriTextHorizontalAlignment HorizontalAlignment() override { return horizontal_; }
    void put_HorizontalAlignment(esriTextHorizontalAlignment alignment) override;
    esriTextVerticalAlignment VerticalAlignment() override { return vertical_; }
    void put_VerticalAlignment(esriTextVerticalAlignment alignment) override;
    std::wstring Text() override { return text_; }
    void put_Text(const std::wstring& text) override { text_ = text; }

    CLSID GetClassID() override { return CLSID_TextSymbol; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    ColorValue color_;
    // These starting values appear again as fallbacks in LoadProperties. Change both together, or
    // a record lacking a member will load differently from a new symbol.
    double size_ = 10;
    double angle_ = 0;
    std::wstring font_ = L"Sans Serif";
    bool bold_ = false;
    bool italic_ = false;
    bool underline_ = false;
    esriTextHorizontalAlignment horizontal_ = esriTHACenter;
    esriTextVerticalAlignment vertical_ = esriTVACenter;
    // Empty at first, and then left out of the saved record.
    std::wstring text_;
};

}  // namespace carto

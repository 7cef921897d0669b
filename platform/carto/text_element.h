/*
 * Declares a point-placed text element that owns its symbol: symbols are copied on the way in and
 * on the way out.
 */
#pragma once
#include "platform/carto/element_object.h"

inline const CLSID CLSID_TextElement = com::guid_literal("{81629831-6BF1-45BA-9F29-E9D8B34243E8}");

namespace carto {

// A text placed at a point.
class TextElement final : public ElementObject<TextElement, ITextElement> {
public:
    TextElement();

    std::wstring Text() override { return text_; }
    void put_Text(const std::wstring& text) override { text_ = text; }
    // Hands out a copy, so a caller who changes it must pass it back through put_Symbol for the
    // element to show the change.
    ITextSymbolPtr Symbol() override { return copy_symbol<ITextSymbol>(symbol_); }
    void put_Symbol(ITextSymbol* symbol) override;
    bool ScaleText() override { return scale_text_; }
    void put_ScaleText(bool scale_text) override { scale_text_ = scale_text; }
    // Refuses geometry other than a point.
    IGeometryPtr accept_geometry(IGeometry* geometry);

    CLSID GetClassID() override { return CLSID_TextElement; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    std::wstring text_;
    ITextSymbolPtr symbol_;
    bool scale_text_ = true;
};

}  // namespace carto

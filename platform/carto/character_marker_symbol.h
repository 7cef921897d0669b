/*
 * Describes a marker that is one character of a font, held as a code point and a font name.
 */
#pragma once
#include "platform/carto/marker_symbol_object.h"

inline const CLSID CLSID_CharacterMarkerSymbol = com::guid_literal("{1AB79814-92DA-4B5B-AEC1-1326746B5C44}");

namespace carto {

class CharacterMarkerSymbol final : public MarkerSymbolObject<CharacterMarkerSymbol, ICharacterMarkerSymbol> {
public:
    long CharacterIndex() override { return character_; }
    void put_CharacterIndex(long index) override;
    std::wstring FontName() override { return font_; }
    // The name is stored as given, without a look at the installed fonts.
    void put_FontName(const std::wstring& name) override { font_ = name; }

    CLSID GetClassID() override { return CLSID_CharacterMarkerSymbol; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    // From 0 to 0x10FFFF; the initial 33 is the exclamation mark.
    long character_ = 33;
    std::wstring font_ = L"Sans Serif";
};

}  // namespace carto

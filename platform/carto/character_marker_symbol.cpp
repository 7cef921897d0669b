/*
 * Registers the character marker, limits its character to the Unicode range, and saves and loads
 * character and font name beside the shared marker properties.
 */
#include "platform/carto/character_marker_symbol.h"

#include "platform/carto/persist_object.h"

namespace carto {

namespace {
const PersistClassRegistrar<CharacterMarkerSymbol> registrar(CLSID_CharacterMarkerSymbol, L"CharacterMarkerSymbol");
// Bounds both the setter and loading, so that a record can hold whatever the setter accepts.
constexpr long last_character = 0x10FFFF;
}  // namespace

void CharacterMarkerSymbol::put_CharacterIndex(long index)
{
    if (index < 0 || index > last_character)
        _com_issue_errorex(E_INVALIDARG, L"A character index is a Unicode code point.");
    character_ = index;
}

void CharacterMarkerSymbol::SaveProperties(PersistNode& record, PersistContext&)
{
    save_marker(record);
    record.set("character", character_);
    record.set("font", font_);
}

void CharacterMarkerSymbol::LoadProperties(const PersistReader& record, PersistContext&)
{
    load_marker(record);
    // The fallbacks for character and font equal the header's initial values; change them
    // together.
    character_ = static_cast<long>(record.integer_or("character", 33, 0, last_character));
    font_ = record.text_or("font", L"Sans Serif");
}

}  // namespace carto

/*
 * Saves and loads the renderer's single legend entry, which holds its symbol.
 */
#include "platform/carto/fixed_symbol_renderer.h"

namespace carto {

namespace {
const PersistClassRegistrar<FixedSymbolRenderer> registrar(CLSID_FixedSymbolRenderer, L"FixedSymbolRenderer");
}

void FixedSymbolRenderer::SaveProperties(PersistNode& record, PersistContext& context)
{
    record.set("entry", entry_->save(context));
}

void FixedSymbolRenderer::LoadProperties(const PersistReader& record, PersistContext& context)
{
    // A record without an entry gives a fresh one, because the symbol accessors read through
    // entry_.
    entry_ = record.has("entry") ? LegendEntry::load(record.child("entry"), context) : std::make_shared<LegendEntry>();
}

}  // namespace carto

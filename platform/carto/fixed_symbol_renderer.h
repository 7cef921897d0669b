#pragma once
#include "platform/carto/renderer_object.h"

inline const CLSID CLSID_FixedSymbolRenderer = com::guid_literal("{0D52F4DC-E043-4830-916C-3C365921A300}");

namespace carto {

// One symbol for every feature and no field reference at all, so it carries
// over unchanged to a copy of the layer for any table.
class FixedSymbolRenderer final : public RendererObject<FixedSymbolRenderer> {
public:
    FixedSymbolRenderer() : entry_(std::make_shared<LegendEntry>()) {}

    ISymbolPtr SymbolByFeature(IFeature*) override { return entry_->symbol; }
    ISymbolPtr Symbol() { return entry_->symbol; }
    void put_Symbol(ISymbol* symbol) { entry_->symbol = symbol; }

    std::vector<std::wstring> referenced_fields() const { return {}; }
    std::vector<LegendEntryPtr> legend_entries() const { return {entry_}; }

    CLSID GetClassID() override { return CLSID_FixedSymbolRenderer; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    LegendEntryPtr entry_;
};

}  // namespace carto

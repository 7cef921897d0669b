/*
 * Holds the settings of a renderer that answers each feature with one symbol, that of its
 * background entry. Dot value, dot size and exclusion clause are stored, handed back and
 * persisted, but SymbolByFeature consults none of them.
 */
#pragma once
#include "platform/carto/renderer_fields_object.h"
#include "platform/carto/renderer_object.h"

inline const CLSID CLSID_DotDensityRenderer = com::guid_literal("{9C7776BA-0421-11D4-9F7C-00C04F6BC709}");

namespace carto {

// Dots inside polygons; until the map window draws dots, features are shown
// by the background symbol.
class DotDensityRenderer final
    : public RendererObject<DotDensityRenderer, IDotDensityRenderer, RendererFieldsObject, IDataExclusion> {
public:
    // The entry is created here because the symbol getters and setter dereference it without a
    // null test. LoadProperties likewise makes a fresh entry when the record has no background.
    DotDensityRenderer() : background_(std::make_shared<LegendEntry>()) {}

    ISymbolPtr SymbolByFeature(IFeature*) override { return background_->symbol; }

    double DotValue() override { return dot_value_; }
    void put_DotValue(double value) override;
    double DotSize() override { return dot_size_; }
    void put_DotSize(double points) override;
    ISymbolPtr BackgroundSymbol() override { return background_->symbol; }
    void put_BackgroundSymbol(ISymbol* symbol) override { background_->symbol = symbol; }

    std::wstring ExclusionClause() override { return exclusion_; }
    void put_ExclusionClause(const std::wstring& where) override { exclusion_ = where; }

    // Fields and legend entries both come from the one fields_ object, which is saved under
    // "fields".
    std::vector<std::wstring> referenced_fields() const { return fields_.names(); }
    std::vector<LegendEntryPtr> legend_entries() const { return fields_.entries(); }

    CLSID GetClassID() override { return CLSID_DotDensityRenderer; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    LegendEntryPtr background_;
    double dot_value_ = 1;
    double dot_size_ = 2;
    std::wstring exclusion_;
};

}  // namespace carto

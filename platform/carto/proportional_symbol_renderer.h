/*
 * Holds the two symbols inside legend entries, so a symbol put through a property is the one the
 * legend shows. The fields come from the base class, while this class adds the symbols, the data
 * values and their saved form. The setters store what they are given, and SymbolByFeature tests
 * the minimum value when it is used.
 */
#pragma once
#include "platform/carto/normalised_field_renderer.h"

inline const CLSID CLSID_ProportionalSymbolRenderer = com::guid_literal("{4EAB568E-8F9C-11D2-AB21-00C04FA334B3}");

namespace carto {

// Markers whose area grows with the value: the minimum value gets the
// minimum symbol's size.
class ProportionalSymbolRenderer final
    : public NormalisedFieldRenderer<ProportionalSymbolRenderer, IProportionalSymbolRenderer> {
public:
    ProportionalSymbolRenderer() : min_(std::make_shared<LegendEntry>()), background_(std::make_shared<LegendEntry>())
    {
    }

    ISymbolPtr SymbolByFeature(IFeature* feature) override;

    ISymbolPtr MinSymbol() override { return min_->symbol; }
    void put_MinSymbol(ISymbol* symbol) override { min_->symbol = symbol; }
    double MinDataValue() override { return min_value_; }
    void put_MinDataValue(double value) override { min_value_ = value; }
    double MaxDataValue() override { return max_value_; }
    void put_MaxDataValue(double value) override { max_value_ = value; }
    ISymbolPtr BackgroundSymbol() override { return background_->symbol; }
    void put_BackgroundSymbol(ISymbol* symbol) override { background_->symbol = symbol; }

    std::vector<LegendEntryPtr> legend_entries() const;

    CLSID GetClassID() override { return CLSID_ProportionalSymbolRenderer; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    // Created in the constructor and replaced on load; the symbol inside may be null, and then no
    // feature gets a symbol.
    LegendEntryPtr min_;
    LegendEntryPtr background_;
    double min_value_ = 1;
    double max_value_ = 1;
};

}  // namespace carto

/*
 * Declares a renderer that sorts features into numeric classes, each with a symbol and a label.
 * One zero-based index, below BreakCount, addresses the break, symbol and label of a class.
 */
#pragma once
#include "platform/carto/normalised_field_renderer.h"

inline const CLSID CLSID_ClassBreaksRenderer = com::guid_literal("{AE5F7EA2-8B48-11D0-8356-080009B996CC}");

namespace carto {

class ClassBreaksRenderer final : public NormalisedFieldRenderer<ClassBreaksRenderer, IClassBreaksRenderer> {
public:
    ISymbolPtr SymbolByFeature(IFeature* feature) override;

    long BreakCount() override { return static_cast<long>(breaks_.size()); }
    // New classes start with break 0 and a fresh entry, to be filled in by the caller.
    void put_BreakCount(long count) override;
    // The upper bound of the class, which itself still belongs to the class.
    double Break(long index) override;
    void put_Break(long index, double value) override;
    double MinimumBreak() override { return minimum_; }
    void put_MinimumBreak(double value) override { minimum_ = value; }
    ISymbolPtr Symbol(long index) override;
    void put_Symbol(long index, ISymbol* symbol) override;
    std::wstring Label(long index) override;
    void put_Label(long index, const std::wstring& label) override;

    std::vector<LegendEntryPtr> legend_entries() const;

    CLSID GetClassID() override { return CLSID_ClassBreaksRenderer; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    struct BreakEntry {
        double value = 0;
        // Shared with whoever called legend_entries; it must not be null.
        LegendEntryPtr entry;
    };

    // The lowest value that can get a symbol; anything below is in no class.
    double minimum_ = 0;
    std::vector<BreakEntry> breaks_;
};

}  // namespace carto

/*
 * Holds the settings of a chart per feature: the charted fields, a base symbol, a size field, a
 * label field and an exclusion clause. The symbol returned is the base symbol whatever the
 * feature's values, so the other settings are stored and persisted without affecting it.
 */
#pragma once
#include "platform/carto/renderer_fields_object.h"
#include "platform/carto/renderer_object.h"

inline const CLSID CLSID_ChartRenderer = com::guid_literal("{4F17939A-C490-11D3-9F7A-00C04F6BC709}");

namespace carto {

// A chart per feature over several fields; the chart drawing itself comes
// with the map window, features are shown by the base symbol until then.
class ChartRenderer final : public RendererObject<ChartRenderer, IChartRenderer, IChartSizeRenderer,
                                                  RendererFieldsObject, IDataExclusion, IChartLabelRenderer> {
public:
    // The entry has to exist from the start, since the accessors go through base_ directly.
    ChartRenderer() : base_(std::make_shared<LegendEntry>()) {}

    // The feature is not looked at, so null is as good as any.
    ISymbolPtr SymbolByFeature(IFeature*) override { return base_->symbol; }

    // The heading of the renderer, saved as "label"; LabelField is separate and names a field.
    std::wstring Label() override { return heading_; }
    void put_Label(const std::wstring& label) override { heading_ = label; }
    ISymbolPtr BaseSymbol() override { return base_->symbol; }
    void put_BaseSymbol(ISymbol* symbol) override { base_->symbol = symbol; }
    std::wstring SizeField() override { return size_field_; }
    void put_SizeField(const std::wstring& name) override { size_field_ = name; }
    std::wstring LabelField() override { return label_field_; }
    void put_LabelField(const std::wstring& name) override { label_field_ = name; }

    std::wstring ExclusionClause() override { return exclusion_; }
    // Stored as given; the clause is neither parsed here nor applied when a symbol is asked for.
    void put_ExclusionClause(const std::wstring& where) override { exclusion_ = where; }

    std::vector<std::wstring> referenced_fields() const;
    // Only the charted fields are listed, not the base symbol.
    std::vector<LegendEntryPtr> legend_entries() const { return fields_.entries(); }

    CLSID GetClassID() override { return CLSID_ChartRenderer; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    LegendEntryPtr base_;
    // For this and the two texts below, empty means not set.
    std::wstring size_field_;
    std::wstring label_field_;
    std::wstring exclusion_;
};

}  // namespace carto

#pragma once
#include "platform/carto/renderer_field_list.h"
#include "platform/carto/renderer_object.h"

inline const CLSID CLSID_ChartRenderer = com::guid_literal("{4F17939A-C490-11D3-9F7A-00C04F6BC709}");

namespace carto {

// A chart per feature over several fields; the chart drawing itself comes
// with the map window, features are shown by the base symbol until then.
class ChartRenderer final : public RendererObject<ChartRenderer, IChartRenderer, IChartSizeRenderer,
                                                  IRendererFields, IDataExclusion, IChartLabelRenderer> {
public:
    ChartRenderer() : base_(std::make_shared<LegendEntry>()) {}

    ISymbolPtr SymbolByFeature(IFeature*) override { return base_->symbol; }

    std::wstring Label() override { return heading_; }
    void put_Label(const std::wstring& label) override { heading_ = label; }
    ISymbolPtr BaseSymbol() override { return base_->symbol; }
    void put_BaseSymbol(ISymbol* symbol) override { base_->symbol = symbol; }
    std::wstring SizeField() override { return size_field_; }
    void put_SizeField(const std::wstring& name) override { size_field_ = name; }
    std::wstring LabelField() override { return label_field_; }
    void put_LabelField(const std::wstring& name) override { label_field_ = name; }

    long FieldCount() override { return fields_.count(); }
    std::wstring Field(long index) override { return fields_.field(index); }
    void put_Field(long index, const std::wstring& name) override { fields_.put_field(index, name); }
    std::wstring FieldAlias(long index) override { return fields_.alias(index); }
    void put_FieldAlias(long index, const std::wstring& alias) override { fields_.put_alias(index, alias); }
    void AddField(const std::wstring& name, const std::wstring& alias) override { fields_.add(name, alias); }
    void DeleteField(const std::wstring& name) override { fields_.remove(name); }
    void ClearFields() override { fields_.clear(); }
    ISymbolPtr FieldSymbol(long index) override { return fields_.symbol(index); }
    void put_FieldSymbol(long index, ISymbol* symbol) override { fields_.put_symbol(index, symbol); }

    std::wstring ExclusionClause() override { return exclusion_; }
    void put_ExclusionClause(const std::wstring& where) override { exclusion_ = where; }

    std::vector<std::wstring> referenced_fields() const;
    std::vector<LegendEntryPtr> legend_entries() const { return fields_.entries(); }

    CLSID GetClassID() override { return CLSID_ChartRenderer; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    LegendEntryPtr base_;
    RendererFieldList fields_;
    std::wstring size_field_;
    std::wstring label_field_;
    std::wstring exclusion_;
};

}  // namespace carto

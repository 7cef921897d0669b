#pragma once
#include "platform/carto/renderer_object.h"

inline const CLSID CLSID_ProportionalSymbolRenderer = com::guid_literal("{4EAB568E-8F9C-11D2-AB21-00C04FA334B3}");

namespace carto {

// Markers whose area grows with the value: the minimum value gets the
// minimum symbol's size.
class ProportionalSymbolRenderer final
    : public RendererObject<ProportionalSymbolRenderer, IProportionalSymbolRenderer, IDataExclusion,
                            IRotationRenderer> {
public:
    ProportionalSymbolRenderer() : min_(std::make_shared<LegendEntry>()), background_(std::make_shared<LegendEntry>()) {}

    ISymbolPtr SymbolByFeature(IFeature* feature) override;

    std::wstring Field() override { return field_; }
    void put_Field(const std::wstring& name) override { field_ = name; }
    std::wstring NormField() override { return norm_field_; }
    void put_NormField(const std::wstring& name) override { norm_field_ = name; }
    ISymbolPtr MinSymbol() override { return min_->symbol; }
    void put_MinSymbol(ISymbol* symbol) override { min_->symbol = symbol; }
    double MinDataValue() override { return min_value_; }
    void put_MinDataValue(double value) override { min_value_ = value; }
    double MaxDataValue() override { return max_value_; }
    void put_MaxDataValue(double value) override { max_value_ = value; }
    ISymbolPtr BackgroundSymbol() override { return background_->symbol; }
    void put_BackgroundSymbol(ISymbol* symbol) override { background_->symbol = symbol; }

    std::wstring ExclusionClause() override { return exclusion_; }
    void put_ExclusionClause(const std::wstring& where) override { exclusion_ = where; }
    std::wstring RotationField() override { return rotation_field_; }
    void put_RotationField(const std::wstring& name) override { rotation_field_ = name; }

    std::vector<std::wstring> referenced_fields() const { return {field_, norm_field_, rotation_field_}; }
    std::vector<LegendEntryPtr> legend_entries() const;

    CLSID GetClassID() override { return CLSID_ProportionalSymbolRenderer; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    std::wstring field_;
    std::wstring norm_field_;
    LegendEntryPtr min_;
    LegendEntryPtr background_;
    double min_value_ = 1;
    double max_value_ = 1;
    std::wstring exclusion_;
    std::wstring rotation_field_;
};

}  // namespace carto

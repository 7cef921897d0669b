#pragma once
#include "platform/carto/renderer_object.h"

inline const CLSID CLSID_ClassBreaksRenderer = com::guid_literal("{AE5F7EA2-8B48-11D0-8356-080009B996CC}");

namespace carto {

class ClassBreaksRenderer final : public RendererObject<ClassBreaksRenderer, IClassBreaksRenderer, IDataExclusion,
                                                        IRotationRenderer> {
public:
    ISymbolPtr SymbolByFeature(IFeature* feature) override;

    std::wstring Field() override { return field_; }
    void put_Field(const std::wstring& name) override { field_ = name; }
    std::wstring NormField() override { return norm_field_; }
    void put_NormField(const std::wstring& name) override { norm_field_ = name; }
    long BreakCount() override { return static_cast<long>(breaks_.size()); }
    void put_BreakCount(long count) override;
    double Break(long index) override;
    void put_Break(long index, double value) override;
    double MinimumBreak() override { return minimum_; }
    void put_MinimumBreak(double value) override { minimum_ = value; }
    ISymbolPtr Symbol(long index) override;
    void put_Symbol(long index, ISymbol* symbol) override;
    std::wstring Label(long index) override;
    void put_Label(long index, const std::wstring& label) override;

    std::wstring ExclusionClause() override { return exclusion_; }
    void put_ExclusionClause(const std::wstring& where) override { exclusion_ = where; }
    std::wstring RotationField() override { return rotation_field_; }
    void put_RotationField(const std::wstring& name) override { rotation_field_ = name; }

    std::vector<std::wstring> referenced_fields() const { return {field_, norm_field_, rotation_field_}; }
    std::vector<LegendEntryPtr> legend_entries() const;

    CLSID GetClassID() override { return CLSID_ClassBreaksRenderer; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    struct BreakEntry {
        double value = 0;
        LegendEntryPtr entry;
    };

    std::wstring field_;
    std::wstring norm_field_;
    double minimum_ = 0;
    std::vector<BreakEntry> breaks_;
    std::wstring exclusion_;
    std::wstring rotation_field_;
};

}  // namespace carto

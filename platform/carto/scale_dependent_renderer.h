/*
 * Combines several feature renderers into one list that can be edited by index and saved as a
 * whole. The base class would build one legend group and filter from its own fields; the overrides
 * here replace both with what the contained renderers supply.
 */
#pragma once
#include "platform/carto/renderer_object.h"

inline const CLSID CLSID_ScaleDependentRenderer = com::guid_literal("{207C19F5-ED81-11D0-8BBA-080009EE4E41}");

namespace carto {

// Renderers by scale range. Without a map scale at hand, SymbolByFeature
// asks the first renderer.
class ScaleDependentRenderer final : public RendererObject<ScaleDependentRenderer, IScaleDependentRenderer> {
public:
    ISymbolPtr SymbolByFeature(IFeature* feature) override;
    void PrepareFilter(IFeatureClass* feature_class, IQueryFilter* filter) override;
    long LegendGroupCount() override;
    ILegendGroupPtr LegendGroup(long index) override;

    long RendererCount() override { return static_cast<long>(ranges_.size()); }
    IFeatureRendererPtr Renderer(long index) override;
    void putref_Renderer(long index, IFeatureRenderer* renderer) override;
    void AddRenderer(IFeatureRenderer* renderer) override;
    void RemoveRenderer(IFeatureRenderer* renderer) override;
    double Break(long index) override;
    void put_Break(long index, double scale) override;

    // The base template calls this and legend_entries() on the derived class, so both must exist
    // for it to compile; the overrides above take the place of those callers.
    std::vector<std::wstring> referenced_fields() const { return {}; }
    std::vector<LegendEntryPtr> legend_entries() const { return {}; }

    CLSID GetClassID() override { return CLSID_ScaleDependentRenderer; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    struct Range {
        // Not null: adding, replacing and loading each refuse a null renderer.
        IFeatureRendererPtr renderer;
        double break_scale = 0;
    };
    std::vector<Range> ranges_;
};

}  // namespace carto

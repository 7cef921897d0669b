/*
 * Holds a main and a variation renderer and answers for both through the one renderer interface.
 * It keeps no symbols, fields or legend entries of its own, so what it returns follows the present
 * state of the two.
 */
#pragma once
#include "platform/carto/renderer_object.h"

inline const CLSID CLSID_BivariateRenderer = com::guid_literal("{B899CCD3-CD1C-11D2-9F25-00C04F6BC709}");

namespace carto {

// A main renderer whose symbols a variation renderer modifies; until the map
// window combines them, features are shown by the main renderer's symbol.
class BivariateRenderer final : public RendererObject<BivariateRenderer, IBivariateRenderer> {
public:
    ISymbolPtr SymbolByFeature(IFeature* feature) override;
    void PrepareFilter(IFeatureClass* feature_class, IQueryFilter* filter) override;
    long LegendGroupCount() override;
    ILegendGroupPtr LegendGroup(long index) override;

    IFeatureRendererPtr MainRenderer() override { return main_; }
    // Keeps a reference to the caller's renderer, not a copy; null removes it.
    void putref_MainRenderer(IFeatureRenderer* renderer) override { main_ = renderer; }
    IFeatureRendererPtr VariationRenderer() override { return variation_; }
    void putref_VariationRenderer(IFeatureRenderer* renderer) override { variation_ = renderer; }

    // Empty because PrepareFilter is passed on to both renderers, which deal with their own
    // fields.
    std::vector<std::wstring> referenced_fields() const { return {}; }
    // Empty because the legend group methods are overridden to hand out the inner renderers'
    // groups.
    std::vector<LegendEntryPtr> legend_entries() const { return {}; }

    CLSID GetClassID() override { return CLSID_BivariateRenderer; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    // Null until set; features then have no symbol.
    IFeatureRendererPtr main_;
    IFeatureRendererPtr variation_;
};

}  // namespace carto

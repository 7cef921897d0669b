/*
 * Presents two renderers as one: symbols come from the main one alone, while filter preparation
 * and the legend cover both. Legend groups form a single sequence, the main renderer's first.
 * Either renderer may be null and then adds nothing.
 */
#include "platform/carto/bivariate_renderer.h"

#include "platform/carto/persist_object.h"

namespace carto {

namespace {
const PersistClassRegistrar<BivariateRenderer> registrar(CLSID_BivariateRenderer, L"BivariateRenderer");

long group_count(IFeatureRenderer* renderer)
{
    // A renderer without ILegendInfo counts as having no groups, just like a null one.
    ILegendInfoPtr legend(renderer);
    return legend ? legend->LegendGroupCount() : 0;
}
}  // namespace

ISymbolPtr BivariateRenderer::SymbolByFeature(IFeature* feature)
{
    return main_ ? main_->SymbolByFeature(feature) : nullptr;
}

void BivariateRenderer::PrepareFilter(IFeatureClass* feature_class, IQueryFilter* filter)
{
    // The variation renderer is prepared too, although SymbolByFeature does not ask it.
    for (const auto& renderer : {main_, variation_}) {
        if (renderer)
            renderer->PrepareFilter(feature_class, filter);
    }
}

long BivariateRenderer::LegendGroupCount()
{
    return group_count(main_) + group_count(variation_);
}

ILegendGroupPtr BivariateRenderer::LegendGroup(long index)
{
    // An index that passes lies in a renderer with at least one group, so the ILegendInfo pointers
    // used below are not null. With 2 main and 3 variation groups, index 3 is group 1 of the
    // variation.
    check_index(index, static_cast<std::size_t>(LegendGroupCount()), L"legend group");
    const long main_groups = group_count(main_);
    if (index < main_groups)
        return ILegendInfoPtr(main_)->LegendGroup(index);
    return ILegendInfoPtr(variation_)->LegendGroup(index - main_groups);
}

void BivariateRenderer::SaveProperties(PersistNode& record, PersistContext& context)
{
    record.set("main", save_object(main_, context));
    record.set("variation", save_object(variation_, context));
}

void BivariateRenderer::LoadProperties(const PersistReader& record, PersistContext& context)
{
    main_ = load_member<IFeatureRenderer>(record, "main", L"a renderer", context);
    variation_ = load_member<IFeatureRenderer>(record, "variation", L"a renderer", context);
}

}  // namespace carto

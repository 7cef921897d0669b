/*
 * Manages a list of renderers, each with a scale break, and presents them as a single renderer.
 * Filter preparation and the legend go through the whole list, while symbols come from its first
 * member. Null renderers are refused wherever one enters the list, so the loops call them without
 * a test.
 */
#include "platform/carto/scale_dependent_renderer.h"

#include "platform/carto/persist_object.h"

namespace carto {

namespace {
const PersistClassRegistrar<ScaleDependentRenderer> registrar(CLSID_ScaleDependentRenderer, L"ScaleDependentRenderer");
}

ISymbolPtr ScaleDependentRenderer::SymbolByFeature(IFeature* feature)
{
    return ranges_.empty() ? nullptr : ranges_.front().renderer->SymbolByFeature(feature);
}

void ScaleDependentRenderer::PrepareFilter(IFeatureClass* feature_class, IQueryFilter* filter)
{
    // Every renderer adds its own fields, so the fetched rows serve whichever of them draws.
    for (const auto& range : ranges_)
        range.renderer->PrepareFilter(feature_class, filter);
}

long ScaleDependentRenderer::LegendGroupCount()
{
    long count = 0;
    for (const auto& range : ranges_) {
        // A renderer without legend support counts as 0 groups; LegendGroup must count the same
        // way for its indexes to match.
        if (ILegendInfoPtr legend{range.renderer})
            count += legend->LegendGroupCount();
    }
    return count;
}

ILegendGroupPtr ScaleDependentRenderer::LegendGroup(long index)
{
    check_index(index, static_cast<std::size_t>(LegendGroupCount()), L"legend group");
    for (const auto& range : ranges_) {
        ILegendInfoPtr legend(range.renderer);
        const long groups = legend ? legend->LegendGroupCount() : 0;
        if (index < groups)
            return legend->LegendGroup(index);
        // Makes the index relative to the next renderer: with 2 and 3 groups, index 3 becomes 1,
        // the second renderer's second group.
        index -= groups;
    }
    return nullptr;
}

IFeatureRendererPtr ScaleDependentRenderer::Renderer(long index)
{
    check_index(index, ranges_.size(), L"renderer");
    return ranges_[index].renderer;
}

void ScaleDependentRenderer::putref_Renderer(long index, IFeatureRenderer* renderer)
{
    check_index(index, ranges_.size(), L"renderer");
    if (!renderer)
        _com_issue_errorex(E_POINTER, L"A scale range needs a renderer.");
    // Only the renderer changes; the break of the range stays.
    ranges_[index].renderer = renderer;
}

void ScaleDependentRenderer::AddRenderer(IFeatureRenderer* renderer)
{
    if (!renderer)
        _com_issue_errorex(E_POINTER, L"A scale range needs a renderer.");
    // A new range starts with break 0 until put_Break sets it.
    ranges_.push_back({IFeatureRendererPtr(renderer), 0});
}

void ScaleDependentRenderer::RemoveRenderer(IFeatureRenderer* renderer)
{
    // COM guarantees one IUnknown pointer per object, so identity is compared through it and not
    // through the interface pointers.
    const IUnknownPtr target(renderer);
    // Removes every range that holds the renderer, along with its break; a null argument matches
    // none.
    std::erase_if(ranges_, [&](const Range& range) { return IUnknownPtr(range.renderer) == target; });
}

double ScaleDependentRenderer::Break(long index)
{
    check_index(index, ranges_.size(), L"renderer");
    return ranges_[index].break_scale;
}

void ScaleDependentRenderer::put_Break(long index, double scale)
{
    check_index(index, ranges_.size(), L"renderer");
    // The negated form refuses NaN as well as negative numbers.
    if (!(scale >= 0))
        _com_issue_errorex(E_INVALIDARG, L"A scale break is 0 or more.");
    ranges_[index].break_scale = scale;
}

void ScaleDependentRenderer::SaveProperties(PersistNode& record, PersistContext& context)
{
    auto list = PersistNode::list();
    for (const auto& range : ranges_) {
        auto item = PersistNode::record();
        item.set("renderer", save_object(range.renderer, context));
        item.set("break", range.break_scale);
        list.append(std::move(item));
    }
    record.set("ranges", std::move(list));
}

void ScaleDependentRenderer::LoadProperties(const PersistReader& record, PersistContext& context)
{
    // Collected in a local list, so that a record that fails midway leaves the present ranges as
    // they were.
    std::vector<Range> ranges;
    for (const auto& item : record.list("ranges")) {
        auto renderer = load_member<IFeatureRenderer>(item, "renderer", L"a renderer", context);
        // A range without a renderer would break the rule that the list holds no null, so the load
        // fails here.
        if (!renderer)
            item.fail(L"\"renderer\" is missing");
        ranges.push_back({renderer, item.number_or("break", 0)});
    }
    ranges_ = std::move(ranges);
}

}  // namespace carto

/*
 * Checks values given to the renderer and carries its state to and from a persisted record. The
 * setters raise a COM error before the member changes, so a refused value leaves the old one
 * standing. Loading fills in defaults for what the record lacks.
 */
#include "platform/carto/dot_density_renderer.h"

#include <cmath>

namespace carto {

namespace {
const PersistClassRegistrar<DotDensityRenderer> registrar(CLSID_DotDensityRenderer, L"DotDensityRenderer");
}

void DotDensityRenderer::put_DotValue(double value)
{
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused together with 0 and negatives.
    if (!(value > 0) || !std::isfinite(value))
        _com_issue_errorex(E_INVALIDARG, L"A dot stands for a value above 0.");
    dot_value_ = value;
}

void DotDensityRenderer::put_DotSize(double points)
{
    if (!(points >= 0) || !std::isfinite(points))
        _com_issue_errorex(E_INVALIDARG, L"A dot size must be a number of points, 0 or more.");
    dot_size_ = points;
}

void DotDensityRenderer::SaveProperties(PersistNode& record, PersistContext& context)
{
    record.set("background", background_->save(context));
    record.set("fields", fields_.save(context));
    record.set("dot_value", dot_value_);
    record.set("dot_size", dot_size_);
    // An empty clause leaves no entry, and LoadProperties reads a missing entry back as an empty
    // string.
    if (!exclusion_.empty())
        record.set("exclusion", exclusion_);
}

void DotDensityRenderer::LoadProperties(const PersistReader& record, PersistContext& context)
{
    fields_.load(record, "fields", context);
    background_ = record.has("background") ? LegendEntry::load(record.child("background"), context)
                                           : std::make_shared<LegendEntry>();
    dot_value_ = record.number_or("dot_value", 1);
    if (!(dot_value_ > 0))
        record.fail(L"\"dot_value\" must lie above 0");
    dot_size_ = record.number_or("dot_size", 2);
    exclusion_ = record.text_or("exclusion", L"");
}

}  // namespace carto

/*
 * Scales a marker symbol to a feature's value and saves or restores the settings behind it. The
 * base class reads the value and divides it by the normalising field; SymbolByFeature then sizes a
 * copy of the minimum symbol. The legend and the persisted record use the same two entries that
 * the symbol properties write to.
 */
#include "platform/carto/proportional_symbol_renderer.h"

#include <cmath>

#include "platform/geometry/iclone.h"

namespace carto {

namespace {
const PersistClassRegistrar<ProportionalSymbolRenderer> registrar(CLSID_ProportionalSymbolRenderer,
                                                                  L"ProportionalSymbolRenderer");
}

ISymbolPtr ProportionalSymbolRenderer::SymbolByFeature(IFeature* feature)
{
    const auto value = normalised_value(feature);
    if (!value || !min_->symbol)
        return nullptr;
    // Written as negated comparisons so that NaN is refused too; both numbers must be positive for
    // the ratio and its root to make sense.
    if (!(*value > 0) || !(min_value_ > 0))
        return nullptr;
    // A minimum symbol that is no marker, or cannot be cloned, is returned unscaled.
    IMarkerSymbolPtr marker(min_->symbol);
    IClonePtr clone(min_->symbol);
    if (!marker || !clone)
        return min_->symbol;
    // The size is set on a clone, because the minimum symbol is shared by every feature and by the
    // legend.
    IMarkerSymbolPtr sized(clone->Clone());
    // Area grows with the square of the size, hence the root: with size 4 at minimum value 10, a
    // value of 90 gives 4 * sqrt(9) = 12.
    sized->put_Size(marker->Size() * std::sqrt(*value / min_value_));
    return ISymbolPtr(sized);
}

std::vector<LegendEntryPtr> ProportionalSymbolRenderer::legend_entries() const
{
    std::vector<LegendEntryPtr> entries{min_};
    if (background_->symbol)
        entries.push_back(background_);
    return entries;
}

void ProportionalSymbolRenderer::SaveProperties(PersistNode& record, PersistContext& context)
{
    record.set("field", field_);
    if (!norm_field_.empty())
        record.set("norm_field", norm_field_);
    record.set("min_symbol", min_->save(context));
    record.set("background", background_->save(context));
    record.set("min_value", min_value_);
    record.set("max_value", max_value_);
    if (!exclusion_.empty())
        record.set("exclusion", exclusion_);
    if (!rotation_field_.empty())
        record.set("rotation_field", rotation_field_);
}

void ProportionalSymbolRenderer::LoadProperties(const PersistReader& record, PersistContext& context)
{
    field_ = record.text_or("field", L"");
    norm_field_ = record.text_or("norm_field", L"");
    // An absent entry becomes an empty one, since the accessors dereference both entries without a
    // null test.
    min_ = record.has("min_symbol") ? LegendEntry::load(record.child("min_symbol"), context)
                                    : std::make_shared<LegendEntry>();
    background_ = record.has("background") ? LegendEntry::load(record.child("background"), context)
                                           : std::make_shared<LegendEntry>();
    min_value_ = record.number_or("min_value", 1);
    max_value_ = record.number_or("max_value", 1);
    exclusion_ = record.text_or("exclusion", L"");
    rotation_field_ = record.text_or("rotation_field", L"");
}

}  // namespace carto

/*
 * Checks, saves and loads the state that layers share. Scales and tips at their defaults are left
 * out of the record and come back as the same defaults on load.
 */
#include "platform/carto/layer_object.h"

#include <cmath>

namespace carto {

double checked_scale(double scale)
{
    // The finite test is needed for NaN, because NaN < 0 is false and would pass.
    if (!std::isfinite(scale) || scale < 0)
        _com_issue_errorex(E_INVALIDARG, L"A scale is 0 (no limit) or a denominator above 0.");
    return scale;
}

void LayerState::save(PersistNode& record) const
{
    record.set("name", name);
    record.set("visible", visible);
    if (minimum_scale != 0)
        record.set("minimum_scale", minimum_scale);
    if (maximum_scale != 0)
        record.set("maximum_scale", maximum_scale);
    if (show_tips)
        record.set("show_tips", true);
}

void LayerState::load(const PersistReader& record)
{
    name = record.text_or("name", L"");
    visible = record.flag_or("visible", true);
    minimum_scale = record.number_or("minimum_scale", 0);
    maximum_scale = record.number_or("maximum_scale", 0);
    // Written as a negated >= so that NaN fails too.
    if (!(minimum_scale >= 0) || !(maximum_scale >= 0))
        record.fail(L"a scale is 0 (no limit) or a denominator above 0");
    show_tips = record.flag_or("show_tips", false);
}

}  // namespace carto

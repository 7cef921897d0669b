/*
 * Computes extents, scales, round lengths and unit factors for map frames and surrounds. The
 * functions share no state and use neither painter nor map. A frame takes its extent from
 * feature_drawing_extent where features decide it, then passes the extent to paper_scale.
 */
#include "report/map_frame_geometry.h"

#include <algorithm>
#include <cmath>

namespace lx {

std::optional<carto::MapRect> feature_drawing_extent(const std::vector<carto::MapRect>& envelopes, bool geographic)
{
    if (envelopes.empty())
        return std::nullopt;
    carto::MapRect all = envelopes.front();
    for (const auto& e : envelopes) {
        all.xmin = std::min(all.xmin, e.xmin);
        all.ymin = std::min(all.ymin, e.ymin);
        all.xmax = std::max(all.xmax, e.xmax);
        all.ymax = std::max(all.ymax, e.ymax);
    }
    // A union of 200 by 100 gets margins of 10 and 5. A flat one needs fixed margins, since a
    // twentieth of zero would leave it flat.
    double dx = all.width() / 20, dy = all.height() / 20;
    if (all.width() == 0 || all.height() == 0)
        dx = dy = geographic ? 0.01 : 1.0;
    return carto::MapRect{all.xmin - dx, all.ymin - dy, all.xmax + dx, all.ymax + dy};
}

double paper_scale(const carto::MapRect& extent, double paper_width_m, double paper_height_m, double meters_per_unit)
{
    if (!(paper_width_m > 0) || !(paper_height_m > 0))
        return 0;
    // The larger denominator lets both sides fit: 1000 by 500 m on 0.1 by 0.1 m of paper gives
    // 10000.
    return std::max(extent.width() * meters_per_unit / paper_width_m,
                    extent.height() * meters_per_unit / paper_height_m);
}

std::wstring scale_text(double scale)
{
    const long long whole = std::llround(std::max(scale, 0.0));
    std::wstring digits = std::to_wstring(whole);
    // Working from the right keeps the remaining positions valid: 1234567 becomes 1234,567 and
    // then 1,234,567.
    for (auto i = static_cast<std::ptrdiff_t>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), L",");
    return L"1:" + digits;
}

double round_length_below(double at_most)
{
    if (!(at_most > 0) || !std::isfinite(at_most))
        return 0;
    // For 37 the power is 10; 50 is too long, so the result is 20.
    const double power = std::pow(10.0, std::floor(std::log10(at_most)));
    for (double step : {5.0, 2.0, 1.0})
        if (step * power <= at_most)
            return step * power;
    return power;
}

double inches_per_report_unit(int unit)
{
    switch (unit) {
    case 1: return 1.0 / 72;
    case 2: return 1.0 / 75;
    case 3: return 1.0 / 300;
    case 4: return 1.0;
    case 5: return 1.0 / 25.4;
    default: return 1.0 / 96;
    }
}

}  // namespace lx

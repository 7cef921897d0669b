#pragma once
// Where a link of a callout's body shows on a map window: the pixel a user
// clicks to follow it.
#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>

#include <string>

#include "callout/callout_element.h"
#include "platform/carto/display_transformation.h"
#include "platform/framework/map_canvas.h"

namespace velkor::test {

inline QPoint callout_link_point(CCalloutElement& callout, framework::MapCanvas& canvas, const std::wstring& target)
{
    // The links of the header sit at the body's right, however wide.
    const int width = int(callout.placement().wInch * 96.0) + 20;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < width; ++x)
            if (callout.body().link_at(x, y) == target) {
                auto transformation =
                    com::make<carto::DisplayTransformation>(canvas.navigation()->view(), 96.0, esriMeters, nullptr);
                return callout.MapBodyRect(transformation, QRect(x, y, 1, 1)).topLeft();
            }
    ADD_FAILURE() << "no link " << testing::PrintToString(target);
    return {};
}

}  // namespace velkor::test

/*
 * Turns grid indexes into the values written to the output and hands the grid building to
 * FishnetBuilderOper. The operator works on this builder by reference, so the builder must outlive
 * it.
 */
#include "operations/surface/fishnet_builder.h"

#include <algorithm>
#include <string>

#include "operations/surface/fishnet_builder_oper.h"
#include "platform/geometry/ienvelope.h"

FishnetBuilder::IndexStyle FishnetBuilder::index_style_of(long value)
{
    return value == Letters ? Letters : value == NumbersFromOne ? NumbersFromOne : NumbersFromZero;
}

VARIANT FishnetBuilder::index_value(long index, IndexStyle style)
{
    switch (style) {
    case NumbersFromZero: return VARIANT(std::int32_t(index));
    case NumbersFromOne: return VARIANT(std::int32_t(index + 1));
    case Letters: {
        // Base 26 with "A" as the zero digit: 25 is "Z", 26 is "BA". Not the
        // spreadsheet's "AA": labels already written into outputs must match.
        std::wstring text;
        if (index >= 0) {
            // The body runs before the test so that index 0 still yields "A". Digits come out
            // lowest first and are put in front: 27 gives "B" (27 % 26 = 1), then 1 gives another
            // "B", so "BB".
            do {
                text.insert(text.begin(), wchar_t(L'A' + index % 26));
                index /= 26;
            } while (index > 0);
        }
        return VARIANT(BSTR(text));
    }
    }
    return VARIANT();
}

std::unique_ptr<TableConverter::Operator> FishnetBuilder::create_operator(const ICursorPtr&)
{
    return std::make_unique<FishnetBuilderOper>(*this);
}

long clamp_fishnet_count(long count)
{
    return std::clamp(count, 1L, 10000L);
}

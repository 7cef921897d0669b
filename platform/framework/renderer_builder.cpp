/*
 * Turns a RendererChoice into a renderer, and reads the look of a simple renderer back into such a
 * choice. build_renderer takes the shape type of the feature class and goes one of three ways: a
 * single symbol needs no rows, unique values gather the distinct texts of a field, and class
 * breaks scan the field for its lowest and highest number. The three ways share symbol_for, so
 * colour and size are treated alike. Colours travel as plain longs until a symbol needs a colour
 * object.
 */
#include "platform/framework/renderer_builder.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <QString>

#include "platform/carto/class_breaks_renderer.h"
#include "platform/carto/icolor.h"
#include "platform/carto/ifeature_renderer.h"
#include "platform/carto/isymbol.h"
#include "platform/carto/rgb_color.h"
#include "platform/carto/simple_fill_symbol.h"
#include "platform/carto/simple_line_symbol.h"
#include "platform/carto/simple_marker_symbol.h"
#include "platform/carto/simple_renderer.h"
#include "platform/carto/unique_value_renderer.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/stored_distinct_values.h"
#include "platform/geodatabase/table.h"

namespace framework {

namespace {

constexpr std::size_t most_values = 256;

// Red goes in the low byte, so rgb_of(245, 245, 235) gives 0x00EBF5F5. The parts are not masked:
// one outside 0 to 255 would spill into its neighbours.
long rgb_of(int r, int g, int b)
{
    return r | (g << 8) | (b << 16);
}

// Well-separated colours: hues around the circle, alternating lightness.
long palette(std::size_t index)
{
    // Each step turns the hue by about the golden angle, so successive values land far apart:
    // indexes 0 to 3 give 0, 137.508, 275.016 and 52.524 degrees.
    const double hue = std::fmod(index * 137.508, 360.0);
    const double light = index % 2 ? 0.55 : 0.68;
    const double saturation = 0.6;
    // HSL to RGB: c is the spread between the strongest and weakest channel, x belongs to the
    // middle one, and m lifts all three. Index 0 has light 0.68, so c is 0.384 and m is 0.488,
    // which gives 222, 124, 124.
    const double c = (1 - std::abs(2 * light - 1)) * saturation;
    const double x = c * (1 - std::abs(std::fmod(hue / 60.0, 2.0) - 1));
    const double m = light - c / 2;
    double r = 0, g = 0, b = 0;
    if (hue < 60)
        r = c, g = x;
    else if (hue < 120)
        r = x, g = c;
    else if (hue < 180)
        g = c, b = x;
    else if (hue < 240)
        g = x, b = c;
    else if (hue < 300)
        r = x, b = c;
    else
        r = c, b = x;
    return rgb_of(int((r + m) * 255 + 0.5), int((g + m) * 255 + 0.5), int((b + m) * 255 + 0.5));
}

long blend(long from, long to, double t)
{
    // Each byte is mixed on its own so that nothing carries into the next. With t from 0 to 1 the
    // sum is never negative, and adding 0.5 before the cast rounds to the nearest whole number.
    auto part = [&](int shift) {
        const int a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        return static_cast<long>(a + (b - a) * t + 0.5) << shift;
    };
    return part(0) | part(8) | part(16);
}

IColorPtr color(long rgb)
{
    return IColorPtr(carto::make_rgb_color(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
}

long field_index(IFeatureClass* feature_class, const std::wstring& field)
{
    const long index = ITablePtr(feature_class)->FindField(field);
    if (index < 0)
        _com_issue_errorex(E_INVALIDARG, L"The layer has no field \"" + field + L"\".");
    return index;
}

ICursorPtr values_of(IFeatureClass* feature_class, const std::wstring& field, const std::wstring& where_clause)
{
    IQueryFilterPtr filter = gdb::new_query_filter();
    filter->put_SubFields(field);
    filter->put_WhereClause(where_clause);
    return ITablePtr(feature_class)->Search(filter, true);
}

// A value that cannot be converted becomes empty text, so in a set it shares one entry with values
// that really are empty.
std::wstring text_of(const VARIANT& value)
{
    VARIANT text;
    if (FAILED(VariantChangeType(text, value, 0, VT_BSTR)))
        return {};
    return text.bstrVal();
}

}  // namespace

// A size of 0 or less selects the default: a marker keeps its own, a line gets 1.5 and a fill's
// outline 0.4. Types other than points and polylines are drawn as fills.
ISymbolPtr symbol_for(esriGeometryType type, long rgb, double size)
{
    switch (type) {
    case esriGeometryPoint:
    case esriGeometryMultipoint: {
        auto marker = com::make<carto::SimpleMarkerSymbol>();
        marker->put_Color(color(rgb));
        if (size > 0)
            marker->put_Size(size);
        return ISymbolPtr(marker);
    }
    case esriGeometryPolyline: {
        auto line = com::make<carto::SimpleLineSymbol>();
        line->put_Color(color(rgb));
        line->put_Width(size > 0 ? size : 1.5);
        return ISymbolPtr(line);
    }
    default: {
        auto fill = com::make<carto::SimpleFillSymbol>();
        fill->put_Color(color(rgb));
        auto outline = com::make<carto::SimpleLineSymbol>();
        outline->put_Color(color(rgb_of(110, 110, 110)));
        outline->put_Width(size > 0 ? size : 0.4);
        fill->put_Outline(outline);
        return ISymbolPtr(fill);
    }
    }
}

// Only rgb and size are ever written; the kind and field of the choice stay the caller's business.
// A part the symbol lacks keeps its earlier value, so a fill without an outline changes the colour
// alone.
void take_simple_look(IFeatureRenderer* renderer, RendererChoice& choice)
{
    ISimpleRendererPtr simple{renderer};
    ISymbolPtr symbol = simple ? simple->Symbol() : nullptr;
    IColorPtr colour;
    if (IMarkerSymbolPtr marker{symbol}) {
        colour = marker->Color();
        choice.size = marker->Size();
    } else if (ILineSymbolPtr line{symbol}) {
        colour = line->Color();
        choice.size = line->Width();
    } else if (IFillSymbolPtr fill{symbol}) {
        colour = fill->Color();
        if (ILineSymbolPtr outline = fill->Outline())
            choice.size = outline->Width();
    }
    if (colour)
        choice.rgb = colour->RGB();
}

IFeatureRendererPtr build_renderer(IFeatureClass* feature_class, const RendererChoice& choice)
{
    if (!feature_class)
        _com_issue_errorex(E_POINTER, L"The layer has no data.");
    const esriGeometryType type = feature_class->ShapeType();
    // Returns before the field is looked up, so a simple choice may carry an empty or outdated
    // field name.
    if (choice.kind == RendererKind::simple) {
        auto renderer = com::make<carto::SimpleRenderer>();
        renderer->put_Symbol(symbol_for(type, choice.rgb, choice.size));
        return IFeatureRendererPtr(renderer);
    }
    const long index = field_index(feature_class, choice.field);
    if (choice.kind == RendererKind::unique_values) {
        // The set drops duplicates and sorts by text, which fixes the order of classes and
        // colours: "10" comes before "9".
        std::set<std::wstring> values;
        // The stored distinct values when the class gives them and every row
        // is drawn; which values a longer list keeps depends on the order of
        // the rows.
        auto stored = choice.where_clause.empty()
            ? gdb::read_stored_distinct_values(ITablePtr(feature_class), index, most_values)
            : std::nullopt;
        if (stored) {
            for (const VARIANT& value : *stored)
                values.insert(text_of(value));
        } else {
            ICursorPtr cursor = values_of(feature_class, choice.field, choice.where_clause);
            while (IRowPtr row = cursor->NextRow()) {
                // The position is asked of the cursor because the search is limited to one field,
                // while `index` counts the fields of the whole table.
                values.insert(text_of(row->Value(cursor->FindField(choice.field))));
                // One value beyond the limit is let in on purpose: 257 entries show that the list
                // was cut, whereas a field with exactly 256 values needs no default symbol.
                if (values.size() > most_values)
                    break;
            }
        }
        auto renderer = com::make<carto::UniqueValueRenderer>();
        renderer->put_FieldCount(1);
        renderer->put_Field(0, choice.field);
        std::size_t i = 0;
        for (const auto& value : values) {
            // Leaves out what comes last in text order, which need not be the value found last.
            if (i == most_values)
                break;
            renderer->AddValue(value, choice.field, symbol_for(type, palette(i++), choice.size));
            renderer->put_Label(value, value);
        }
        renderer->put_DefaultSymbol(symbol_for(type, rgb_of(200, 200, 200), choice.size));
        renderer->put_DefaultLabel(L"<all other values>");
        renderer->put_UseDefaultSymbol(values.size() > most_values);
        return IFeatureRendererPtr(renderer);
    }
    ICursorPtr cursor = values_of(feature_class, choice.field, choice.where_clause);
    IFieldPtr field = ITablePtr(feature_class)->Fields()->Field(index);
    switch (field->Type()) {
    case esriFieldTypeSmallInteger:
    case esriFieldTypeInteger:
    case esriFieldTypeSingle:
    case esriFieldTypeDouble: break;
    default:
        _com_issue_errorex(E_INVALIDARG, L"Class breaks need a numeric field; \"" + choice.field + L"\" is not one.");
    }
    // The reversed infinities make the first number set both ends. Values that do not convert are
    // skipped, and a NaN loses both comparisons, so neither disturbs the range.
    double low = INFINITY, high = -INFINITY;
    while (IRowPtr row = cursor->NextRow()) {
        VARIANT number;
        if (SUCCEEDED(VariantChangeType(number, row->Value(cursor->FindField(choice.field)), 0, VT_R8))) {
            low = std::min(low, number.dblVal());
            high = std::max(high, number.dblVal());
        }
    }
    // Without a usable number, low is still above high; both become 0 and each class is labelled
    // "0 - 0".
    if (!(low <= high))
        low = high = 0;
    constexpr long classes = 5;
    auto renderer = com::make<carto::ClassBreaksRenderer>();
    renderer->put_Field(choice.field);
    renderer->put_BreakCount(classes);
    renderer->put_MinimumBreak(low);
    const long light = rgb_of(245, 245, 235);
    for (long i = 0; i < classes; ++i) {
        // A range of 0 to 50 gives upper bounds 10, 20, 30, 40 and 50. The last is `high` itself,
        // since rounding in the formula could end just below the largest value.
        const double upper = i + 1 == classes ? high : low + (high - low) * (i + 1) / classes;
        const double lower = i == 0 ? low : low + (high - low) * i / classes;
        renderer->put_Break(i, upper);
        // The mix runs from 0.2 to 1, so the lowest class is already tinted and the highest has
        // exactly the chosen colour. With the default colour, red goes from 212 down to 78.
        renderer->put_Symbol(i, symbol_for(type, blend(light, choice.rgb, (i + 1.0) / classes), choice.size));
        // Six significant digits are for reading only; the breaks keep full precision.
        renderer->put_Label(
            i, QString::number(lower, 'g', 6).toStdWString() + L" - " + QString::number(upper, 'g', 6).toStdWString());
    }
    return IFeatureRendererPtr(renderer);
}

}  // namespace framework

/*
 * Builds a marked one-symbol renderer to suit a geometry type, recognises that mark later, and
 * stores a renderer's legend entry and field names. The mark lives in memory only: SaveProperties
 * writes no key for it.
 */
#include "platform/carto/simple_renderer.h"

#include "platform/carto/rgb_color.h"
#include "platform/carto/simple_fill_symbol.h"
#include "platform/carto/simple_line_symbol.h"
#include "platform/carto/simple_marker_symbol.h"

namespace carto {

namespace {
const PersistClassRegistrar<SimpleRenderer> registrar(CLSID_SimpleRenderer, L"SimpleRenderer");
}

bool is_made_by_default(IFeatureRenderer* renderer)
{
    // The cast gives null for a null pointer and for a renderer of another class, so both answer
    // false.
    const auto* simple = dynamic_cast<const SimpleRenderer*>(renderer);
    return simple && simple->made_by_default();
}

IFeatureRendererPtr make_default_renderer(esriGeometryType shape_type)
{
    auto renderer = com::make<SimpleRenderer>();
    renderer->mark_made_by_default();
    const auto color = make_rgb_color(0x4E, 0x79, 0xA7);
    switch (shape_type) {
    case esriGeometryPoint:
    case esriGeometryMultipoint: {
        auto marker = com::make<SimpleMarkerSymbol>();
        marker->put_Color(color);
        renderer->put_Symbol(marker);
        break;
    }
    case esriGeometryPolyline: {
        auto line = com::make<SimpleLineSymbol>();
        line->put_Color(color);
        renderer->put_Symbol(line);
        break;
    }
    // Takes every type not listed above, not only polygons, so the renderer always gets a symbol.
    default: {
        auto fill = com::make<SimpleFillSymbol>();
        // Only the fill's own colour is changed; its outline stays the default line from the
        // constructor.
        fill->put_Color(color);
        renderer->put_Symbol(fill);
        break;
    }
    }
    return IFeatureRendererPtr(renderer.get());
}

void SimpleRenderer::SaveProperties(PersistNode& record, PersistContext& context)
{
    record.set("entry", entry_->save(context));
    // An empty field name means no field and is left out; loading reads the absent key back as
    // empty.
    if (!rotation_field_.empty())
        record.set("rotation_field", rotation_field_);
    if (!transparency_field_.empty())
        record.set("transparency_field", transparency_field_);
}

void SimpleRenderer::LoadProperties(const PersistReader& record, PersistContext& context)
{
    // A record without an entry gets a fresh one, because SaveProperties and SymbolByFeature use
    // entry_ without a null check.
    entry_ = record.has("entry") ? LegendEntry::load(record.child("entry"), context) : std::make_shared<LegendEntry>();
    rotation_field_ = record.text_or("rotation_field", L"");
    transparency_field_ = record.text_or("transparency_field", L"");
}

}  // namespace carto

/*
 * Registers the arrow marker for persistence, refuses styles other than plain, and saves and loads
 * length and width beside the shared marker properties.
 */
#include "platform/carto/arrow_marker_symbol.h"

#include "platform/carto/persist_object.h"

namespace carto {

namespace {
const PersistClassRegistrar<ArrowMarkerSymbol> registrar(CLSID_ArrowMarkerSymbol, L"ArrowMarkerSymbol");
}

void ArrowMarkerSymbol::put_Style(esriArrowMarkerStyle style)
{
    if (style != esriAMSPlain)
        _com_issue_errorex(E_INVALIDARG, L"The only arrow marker style is 0, plain.");
}

void ArrowMarkerSymbol::SaveProperties(PersistNode& record, PersistContext&)
{
    save_marker(record);
    record.set("length", length_);
    record.set("width", width_);
}

void ArrowMarkerSymbol::LoadProperties(const PersistReader& record, PersistContext&)
{
    load_marker(record);
    // The 8 and 6 equal the initial values in the header; keep the two places in step.
    length_ = checked_load(record, "length", 8);
    width_ = checked_load(record, "width", 6);
}

}  // namespace carto

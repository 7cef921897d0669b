/*
 * Checks a marker's style and stores it with an optional outline, after the part shared by the
 * marker symbols. The outline's details are written only when it is switched on.
 */
#include "platform/carto/simple_marker_symbol.h"

#include "platform/carto/persist_object.h"

namespace carto {

namespace {
const PersistClassRegistrar<SimpleMarkerSymbol> registrar(CLSID_SimpleMarkerSymbol, L"SimpleMarkerSymbol");
}

void SimpleMarkerSymbol::put_Style(esriSimpleMarkerStyle style)
{
    if (style < esriSMSCircle || style > esriSMSDiamond)
        _com_issue_errorex(E_INVALIDARG, L"A simple marker style lies from 0 to 4.");
    style_ = style;
}

void SimpleMarkerSymbol::SaveProperties(PersistNode& record, PersistContext&)
{
    save_marker(record);
    record.set("style", static_cast<int>(style_));
    // With the outline off, its colour and size are not written, so values set earlier come back
    // as the defaults after a save and load.
    if (outline_) {
        record.set("outline", true);
        record.set("outline_color", outline_color_.save());
        record.set("outline_size", outline_size_);
    }
}

void SimpleMarkerSymbol::LoadProperties(const PersistReader& record, PersistContext&)
{
    load_marker(record);
    style_ = load_enum(record, "style", esriSMSCircle, esriSMSCircle, esriSMSDiamond);
    outline_ = record.flag_or("outline", false);
    // Read whatever the flag says, so that loading into a symbol already in use replaces its old
    // outline values.
    outline_color_ = load_color(record, "outline_color", {});
    outline_size_ = checked_load(record, "outline_size", 1);
}

}  // namespace carto

#pragma once
#include "platform/carto/element_object.h"

inline const CLSID CLSID_MarkerElement = com::guid_literal("{35DBEA8D-8939-4F19-A4FE-861EE9519CED}");

namespace carto {

// A point drawn with a marker symbol.
class MarkerElement final : public ElementObject<MarkerElement, IMarkerElement> {
public:
    MarkerElement();

    IMarkerSymbolPtr Symbol() override { return copy_symbol<IMarkerSymbol>(symbol_); }
    void put_Symbol(IMarkerSymbol* symbol) override;
    IGeometryPtr accept_geometry(IGeometry* geometry);

    CLSID GetClassID() override { return CLSID_MarkerElement; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    IMarkerSymbolPtr symbol_;
};

}  // namespace carto

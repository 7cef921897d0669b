#pragma once
#include "platform/carto/element_object.h"

inline const CLSID CLSID_LineElement = com::guid_literal("{2C8F8E8D-5BDF-4A81-8341-7E65EB287D2C}");

namespace carto {

// A polyline drawn with a line symbol.
class LineElement final : public ElementObject<LineElement, ILineElement> {
public:
    LineElement();

    ILineSymbolPtr Symbol() override { return copy_symbol<ILineSymbol>(symbol_); }
    void put_Symbol(ILineSymbol* symbol) override;
    IGeometryPtr accept_geometry(IGeometry* geometry);

    CLSID GetClassID() override { return CLSID_LineElement; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    ILineSymbolPtr symbol_;
};

}  // namespace carto

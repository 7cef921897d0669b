/*
 * Keeps the length and width of an arrow marker in points, passing each value set through
 * checked_size before it is stored.
 */
#pragma once
#include "platform/carto/marker_symbol_object.h"

inline const CLSID CLSID_ArrowMarkerSymbol = com::guid_literal("{B9B62814-E933-437F-B586-516567446B73}");

namespace carto {

// An arrow head pointing along its angle (direction marks on lines).
class ArrowMarkerSymbol final : public MarkerSymbolObject<ArrowMarkerSymbol, IArrowMarkerSymbol> {
public:
    // A constant without a member behind it, which is why records hold no style.
    esriArrowMarkerStyle Style() override { return esriAMSPlain; }
    void put_Style(esriArrowMarkerStyle style) override;
    double Length() override { return length_; }
    // The assignment comes after the check, so a size that raises leaves the old length in place.
    void put_Length(double points) override { length_ = checked_size(points, L"An arrow length"); }
    double Width() override { return width_; }
    void put_Width(double points) override { width_ = checked_size(points, L"An arrow width"); }

    CLSID GetClassID() override { return CLSID_ArrowMarkerSymbol; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    // A new arrow is longer than it is wide, 8 by 6 points.
    double length_ = 8;
    double width_ = 6;
};

}  // namespace carto

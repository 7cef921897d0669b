#pragma once
// The part every layer shares: name, visibility, scale range and tips.
#include <string>

#include "platform/carto/ilayer.h"
#include "platform/carto/persistent_object.h"
#include "platform/com/com_error.h"
#include "platform/geometry/ienvelope.h"

namespace carto {

struct LayerState {
    std::wstring name;
    bool visible = true;
    double minimum_scale = 0;
    double maximum_scale = 0;
    bool show_tips = false;

    void save(PersistNode& record) const;
    void load(const PersistReader& record);
};

// A scale denominator: 0 (no limit) or more.
double checked_scale(double scale);

// ILayer's plain properties, in a base of their own: a layer that is also a
// dataset keeps both names, ILayer's Name() beside IDataset's Name() const,
// neither hiding the other.
class LayerProperties : public ILayer {
public:
    std::wstring Name() override { return layer_.name; }
    void put_Name(const std::wstring& name) override { layer_.name = name; }
    bool Visible() override { return layer_.visible; }
    void put_Visible(bool visible) override { layer_.visible = visible; }
    double MinimumScale() override { return layer_.minimum_scale; }
    void put_MinimumScale(double scale) override { layer_.minimum_scale = checked_scale(scale); }
    double MaximumScale() override { return layer_.maximum_scale; }
    void put_MaximumScale(double scale) override { layer_.maximum_scale = checked_scale(scale); }
    bool ShowTips() override { return layer_.show_tips; }
    void put_ShowTips(bool show) override { layer_.show_tips = show; }
    bool Valid() override { return true; }
    IEnvelopePtr AreaOfInterest() override { return nullptr; }

protected:
    LayerState layer_;
};

template <class Derived, class... Interfaces>
class LayerObject : public PersistentObject<Derived, LayerProperties, Interfaces...> {};

}  // namespace carto

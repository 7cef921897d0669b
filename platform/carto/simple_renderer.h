#pragma once
#include "platform/carto/legend_entry_properties.h"
#include "platform/carto/renderer_object.h"
#include "platform/geometry/geometry_type.h"

inline const CLSID CLSID_SimpleRenderer = com::guid_literal("{F3435801-5779-11D0-98BF-00805F7CED21}");

namespace carto {

// One symbol for every feature, optionally turned and faded by fields.
class SimpleRenderer final : public RendererObject<SimpleRenderer, LegendEntryProperties<ISimpleRenderer>,
                                                   IRotationRenderer, ITransparencyRenderer> {
public:
    SimpleRenderer() { entry_ = std::make_shared<LegendEntry>(); }

    ISymbolPtr SymbolByFeature(IFeature*) override { return entry_->symbol; }

    std::wstring RotationField() override { return rotation_field_; }
    void put_RotationField(const std::wstring& name) override { rotation_field_ = name; }
    std::wstring TransparencyField() override { return transparency_field_; }
    void put_TransparencyField(const std::wstring& name) override { transparency_field_ = name; }

    std::vector<std::wstring> referenced_fields() const { return {rotation_field_, transparency_field_}; }
    std::vector<LegendEntryPtr> legend_entries() const { return {entry_}; }

    CLSID GetClassID() override { return CLSID_SimpleRenderer; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

    // Set only on the renderer a layer makes for itself: a renderer read
    // from a document or layer file, copied or chosen is the user's.
    bool made_by_default() const { return made_by_default_; }
    void mark_made_by_default() { made_by_default_ = true; }

private:
    std::wstring rotation_field_;
    std::wstring transparency_field_;
    bool made_by_default_ = false;
};

// A simple renderer with the default symbol for the shape type: a marker
// for points and multipoints, a line for polylines, a fill for polygons.
IFeatureRendererPtr make_default_renderer(esriGeometryType shape_type);

// Whether the renderer is one made by make_default_renderer and never
// stored, copied or chosen since.
bool is_made_by_default(IFeatureRenderer* renderer);

}  // namespace carto

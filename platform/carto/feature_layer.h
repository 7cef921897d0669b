/*
 * Puts many layer, table, selection and hyperlink interfaces on one object. Calls about the table,
 * its source, the definition query and the selection are forwarded to core_, and hyperlink calls
 * to hyperlinks_; core_ and layer_ come from the base classes. What remains here is the renderer
 * and a few display settings, which SaveProperties and LoadProperties carry to and from a record.
 * A change of table has to be followed by adopt_class.
 */
#pragma once
#include "platform/carto/hyperlinks.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/layer_object.h"
#include "platform/carto/table_entry_object.h"
#include "platform/geodatabase/relationship_class.h"
#include "platform/geometry/spatial_reference.h"

inline const CLSID CLSID_FeatureLayer = com::guid_literal("{E663A651-8AAD-11D0-BEC7-00805F7C4268}");

namespace carto {

// A feature class shown with a renderer. A search, a selection and the
// display table go through the definition query; a layer whose data source
// cannot be opened is broken (Valid is false, FeatureClass null) and keeps
// its data source, symbology and settings.
class FeatureLayer final
    : public LayerObject<FeatureLayer, IGeoFeatureLayer, IFeatureLayerDefinition, ITableDefinition, IFeatureSelection,
                         ITableSelection, TableEntryObject, ILayerFields, IDataLayer2, IGeoDataset, IHotlinkContainer,
                         ILayerDisplayExpression, IHyperlinkContainer> {
public:
    // Null for a broken layer, so callers must test the result before using it.
    IFeatureClassPtr FeatureClass() override;
    void putref_FeatureClass(IFeatureClass* feature_class) override;
    bool Selectable() override { return selectable_; }
    void put_Selectable(bool selectable) override { selectable_ = selectable; }
    std::wstring DisplayField() override { return core_.display_field(); }
    void put_DisplayField(const std::wstring& field) override { core_.set_display_field(field); }
    IFeatureCursorPtr Search(IQueryFilter* filter, bool recycling) override;
    IFeatureRendererPtr Renderer() override { return renderer_; }
    // The pointer is kept, not a copy, so later changes the caller makes to that renderer show in
    // this layer.
    void putref_Renderer(IFeatureRenderer* renderer) override { renderer_ = renderer; }
    bool DisplayAnnotation() override { return display_annotation_; }
    void put_DisplayAnnotation(bool display) override { display_annotation_ = display; }

    std::wstring DefinitionExpression() override { return core_.definition(); }
    void put_DefinitionExpression(const std::wstring& where) override { core_.set_definition(where); }
    // This layer keeps no relationship class, so callers must expect null.
    IRelationshipClassPtr RelationshipClass() override { return nullptr; }

    ISelectionSetPtr SelectionSet() override { return core_.selection(); }
    void putref_SelectionSet(ISelectionSet* selection) override { core_.set_selection(selection); }
    // Selecting features and selecting rows both end in core_.select, so the two interfaces work
    // on one and the same selection.
    void SelectFeatures(IQueryFilter* filter, esriSelectionResultEnum method, bool just_one) override;
    void SelectRows(IQueryFilter* filter, esriSelectionResultEnum method, bool just_one) override;
    void Clear() override { core_.clear_selection(); }
    void SelectionChanged() override {}

    INamePtr DataSourceName() override { return core_.source(); }
    void put_DataSourceName(IName* name) override;
    bool Connect(IName* name) override;

    bool Valid() override { return core_.valid(); }
    // Same as the extent of the data, and null when the table gives none.
    IEnvelopePtr AreaOfInterest() override;

    esriDatasetType Type() const override { return esriDTFeatureClass; }
    ISpatialReferencePtr SpatialReference() const override;
    IEnvelopePtr Extent() const override;

    std::wstring HotlinkField() override { return hotlink_field_; }
    void put_HotlinkField(const std::wstring& field) override { hotlink_field_ = field; }
    std::wstring DisplayExpression() override { return display_expression_; }
    void put_DisplayExpression(const std::wstring& expression) override { display_expression_ = expression; }

    long HyperlinkCount() override { return hyperlinks_.count(); }
    IHyperlinkPtr Hyperlink(long index) override { return hyperlinks_.at(index); }
    void AddHyperlink(IHyperlink* link) override { hyperlinks_.add(link); }
    void RemoveHyperlink(long index) override { hyperlinks_.remove(index); }

    using LayerProperties::Name;
    using TableEntryObject::Name;

    CLSID GetClassID() override { return CLSID_FeatureLayer; }
    void SaveProperties(PersistNode& record, PersistContext& context) override;
    void LoadProperties(const PersistReader& record, PersistContext& context) override;

private:
    const wchar_t* entry_kind() const override { return L"layer"; }
    // Fills a blank name, renderer and display field from the feature class. Values already set
    // are kept, and nothing happens while the layer has no class.
    void adopt_class();

    // Stays null until a renderer is set or loaded, or a class is adopted and supplies the default
    // one.
    IFeatureRendererPtr renderer_;
    // This default and the next match the ones LoadProperties uses for flags a record lacks;
    // change them together.
    bool selectable_ = true;
    bool display_annotation_ = false;
    // Left out of the record when empty, as is the display expression, and read back as empty.
    std::wstring hotlink_field_;
    std::wstring display_expression_;
    HyperlinkList hyperlinks_;
};

// A new feature layer over the class, named after the dataset (its browse
// name), with the default renderer for its shape type.
IFeatureLayerPtr make_feature_layer(IFeatureClass* feature_class);

}  // namespace carto

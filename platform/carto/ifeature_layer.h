#pragma once
// Feature layers: a feature class shown with a renderer.
#include <string>

#include "platform/carto/ifeature_renderer.h"
#include "platform/carto/itable_layer.h"

VK_INTERFACE(IFeatureCursor);
VK_INTERFACE(IRelationshipClass);
VK_INTERFACE(IFeatureLayer);
VK_INTERFACE(IGeoFeatureLayer);
VK_INTERFACE(IFeatureLayerDefinition);
VK_INTERFACE(IFeatureSelection);

inline const IID IID_IFeatureLayer = com::guid_literal("{40A9E885-5533-11D0-98BE-00805F7CED21}");
inline const IID IID_IGeoFeatureLayer = com::guid_literal("{E156D7E5-22AF-11D3-9F99-00C04F6BC78E}");

class IFeatureLayer : public virtual IUnknown {
public:
    // Null for a broken layer. Putting a class replaces the data source and
    // keeps name, symbology and field settings that still fit.
    virtual IFeatureClassPtr FeatureClass() = 0;
    virtual void putref_FeatureClass(IFeatureClass* feature_class) = 0;
    virtual bool Selectable() = 0;
    virtual void put_Selectable(bool selectable) = 0;
    // The field whose value names a feature (labels, identify results).
    virtual std::wstring DisplayField() = 0;
    virtual void put_DisplayField(const std::wstring& field) = 0;
    // The features that pass the filter and the definition query.
    virtual IFeatureCursorPtr Search(IQueryFilter* filter, bool recycling) = 0;
};

class IGeoFeatureLayer : public virtual IFeatureLayer {
public:
    virtual IFeatureRendererPtr Renderer() = 0;
    virtual void putref_Renderer(IFeatureRenderer* renderer) = 0;
    // Whether the layer's labels are shown.
    virtual bool DisplayAnnotation() = 0;
    virtual void put_DisplayAnnotation(bool display) = 0;
};

class IFeatureLayerDefinition : public virtual IUnknown {
public:
    virtual std::wstring DefinitionExpression() = 0;
    virtual void put_DefinitionExpression(const std::wstring& where) = 0;
    // The relationship behind a join; null, as layers here have no joins.
    virtual IRelationshipClassPtr RelationshipClass() = 0;
};

class IFeatureSelection : public virtual IUnknown {
public:
    virtual ISelectionSetPtr SelectionSet() = 0;
    virtual void putref_SelectionSet(ISelectionSet* selection) = 0;
    virtual void SelectFeatures(IQueryFilter* filter, esriSelectionResultEnum method, bool just_one) = 0;
    virtual void Clear() = 0;
    virtual void SelectionChanged() = 0;
};

// The field whose values link each feature to a document or address.
VK_TEXT_PROPERTY_INTERFACE(IHotlinkContainer, HotlinkField, "{D1A02A0C-2113-11D3-9F98-00C04F6BC78E}");

// An expression over the layer's fields that names a feature in tips and
// identify results (empty: the display field).
VK_TEXT_PROPERTY_INTERFACE(ILayerDisplayExpression, DisplayExpression, "{7E078FF6-4B77-414E-90A9-8BB352DD1608}");

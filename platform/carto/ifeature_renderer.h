#pragma once
// Renderers decide which symbol draws each feature of a layer, and describe
// their symbols as a legend. Their field references are reached through the
// interfaces below, each under the interface id that rules naming renderer
// parts use.
#include <string>

#include "platform/carto/display_fwd.h"
#include "platform/carto/isymbol.h"
#include "platform/carto/text_property_interface.h"
#include "platform/com/guid.h"
#include "platform/com/variant.h"

VK_INTERFACE(IFeatureRenderer);
VK_INTERFACE(ILegendInfo);
VK_INTERFACE(ILegendGroup);
VK_INTERFACE(ILegendClass);
VK_INTERFACE(IFeatureClass);
VK_INTERFACE(IFeature);
VK_INTERFACE(IQueryFilter);

class IFeatureRenderer : public virtual IUnknown {
public:
    // Whether the renderer can draw features of the class.
    virtual bool CanRender(IFeatureClass* feature_class, IDisplay* display) = 0;
    // Adds the fields the renderer reads to the filter's sub-fields.
    virtual void PrepareFilter(IFeatureClass* feature_class, IQueryFilter* filter) = 0;
    // The symbol that draws the feature; null when the renderer draws
    // nothing for it.
    virtual ISymbolPtr SymbolByFeature(IFeature* feature) = 0;
};

class ILegendClass : public virtual IUnknown {
public:
    // The class's symbol itself (the renderer's, not a copy).
    virtual ISymbolPtr Symbol() = 0;
    virtual void put_Symbol(ISymbol* symbol) = 0;
    virtual std::wstring Label() = 0;
    virtual void put_Label(const std::wstring& label) = 0;
    virtual std::wstring Description() = 0;
    virtual void put_Description(const std::wstring& description) = 0;
};

class ILegendGroup : public virtual IUnknown {
public:
    virtual std::wstring Heading() = 0;
    virtual void put_Heading(const std::wstring& heading) = 0;
    virtual long ClassCount() = 0;
    virtual ILegendClassPtr Class(long index) = 0;
};

class ILegendInfo : public virtual IUnknown {
public:
    virtual long LegendGroupCount() = 0;
    virtual ILegendGroupPtr LegendGroup(long index) = 0;
};

// One symbol for every feature.
VK_INTERFACE(ISimpleRenderer);
class ISimpleRenderer : public virtual IUnknown {
public:
    // The renderer's symbol itself.
    virtual ISymbolPtr Symbol() = 0;
    virtual void put_Symbol(ISymbol* symbol) = 0;
    virtual std::wstring Label() = 0;
    virtual void put_Label(const std::wstring& label) = 0;
    virtual std::wstring Description() = 0;
    virtual void put_Description(const std::wstring& description) = 0;
};

// A symbol per value of up to three fields, joined with the delimiter.
VK_INTERFACE(IUniqueValueRenderer);
inline const IID IID_IUniqueValueRenderer = com::guid_literal("{C3346D2A-B2BC-11D1-8817-080009EC732A}");
class IUniqueValueRenderer : public virtual IUnknown {
public:
    virtual long FieldCount() = 0;
    // 1 to 3 fields; fields beyond the count are dropped.
    virtual void put_FieldCount(long count) = 0;
    virtual std::wstring Field(long index) = 0;
    virtual void put_Field(long index, const std::wstring& name) = 0;
    virtual std::wstring FieldDelimiter() = 0;
    virtual void put_FieldDelimiter(const std::wstring& delimiter) = 0;

    virtual long ValueCount() = 0;
    virtual std::wstring Value(long index) = 0;
    // A value that is there already raises E_INVALIDARG.
    virtual void AddValue(const std::wstring& value, const std::wstring& heading, ISymbol* symbol) = 0;
    virtual void RemoveValue(const std::wstring& value) = 0;
    virtual ISymbolPtr Symbol(const std::wstring& value) = 0;
    virtual void put_Symbol(const std::wstring& value, ISymbol* symbol) = 0;
    virtual std::wstring Label(const std::wstring& value) = 0;
    virtual void put_Label(const std::wstring& value, const std::wstring& label) = 0;

    virtual ISymbolPtr DefaultSymbol() = 0;
    virtual void put_DefaultSymbol(ISymbol* symbol) = 0;
    virtual std::wstring DefaultLabel() = 0;
    virtual void put_DefaultLabel(const std::wstring& label) = 0;
    virtual bool UseDefaultSymbol() = 0;
    virtual void put_UseDefaultSymbol(bool use) = 0;
};

// Classes of a numeric field (optionally divided by a normalisation
// field): class i holds values above break i-1 up to break i; the first class
// starts at the minimum break.
VK_INTERFACE(IClassBreaksRenderer);
inline const IID IID_IClassBreaksRenderer = com::guid_literal("{AE5F7EA1-8B48-11D0-8356-080009B996CC}");
class IClassBreaksRenderer : public virtual IUnknown {
public:
    virtual std::wstring Field() = 0;
    virtual void put_Field(const std::wstring& name) = 0;
    virtual std::wstring NormField() = 0;
    virtual void put_NormField(const std::wstring& name) = 0;
    virtual long BreakCount() = 0;
    virtual void put_BreakCount(long count) = 0;
    virtual double Break(long index) = 0;
    virtual void put_Break(long index, double value) = 0;
    virtual double MinimumBreak() = 0;
    virtual void put_MinimumBreak(double value) = 0;
    virtual ISymbolPtr Symbol(long index) = 0;
    virtual void put_Symbol(long index, ISymbol* symbol) = 0;
    virtual std::wstring Label(long index) = 0;
    virtual void put_Label(long index, const std::wstring& label) = 0;
};

// Markers sized by a field's value (optionally normalised).
VK_INTERFACE(IProportionalSymbolRenderer);
inline const IID IID_IProportionalSymbolRenderer = com::guid_literal("{EC45BFA6-8EFC-11D2-AB21-00C04FA334B3}");
class IProportionalSymbolRenderer : public virtual IUnknown {
public:
    virtual std::wstring Field() = 0;
    virtual void put_Field(const std::wstring& name) = 0;
    virtual std::wstring NormField() = 0;
    virtual void put_NormField(const std::wstring& name) = 0;
    // The marker drawn for the minimum value.
    virtual ISymbolPtr MinSymbol() = 0;
    virtual void put_MinSymbol(ISymbol* symbol) = 0;
    virtual double MinDataValue() = 0;
    virtual void put_MinDataValue(double value) = 0;
    virtual double MaxDataValue() = 0;
    virtual void put_MaxDataValue(double value) = 0;
    // The fill under the markers of polygon features; may be null.
    virtual ISymbolPtr BackgroundSymbol() = 0;
    virtual void put_BackgroundSymbol(ISymbol* symbol) = 0;
};

// The fields a renderer draws together (chart slices, dot colours), each
// with its own symbol.
VK_INTERFACE(IRendererFields);
inline const IID IID_IRendererFields = com::guid_literal("{9C7776B8-0421-11D4-9F7C-00C04F6BC709}");
class IRendererFields : public virtual IUnknown {
public:
    virtual long FieldCount() = 0;
    virtual std::wstring Field(long index) = 0;
    virtual void put_Field(long index, const std::wstring& name) = 0;
    virtual std::wstring FieldAlias(long index) = 0;
    virtual void put_FieldAlias(long index, const std::wstring& alias) = 0;
    virtual void AddField(const std::wstring& name, const std::wstring& alias) = 0;
    virtual void DeleteField(const std::wstring& name) = 0;
    virtual void ClearFields() = 0;
    virtual ISymbolPtr FieldSymbol(long index) = 0;
    virtual void put_FieldSymbol(long index, ISymbol* symbol) = 0;
};

// A renderer made of a main renderer (colours) and a variation renderer
// (symbol shapes) over two fields.
VK_INTERFACE(IBivariateRenderer);
inline const IID IID_IBivariateRenderer = com::guid_literal("{AE1248B5-CD1E-11D2-9F25-00C04F6BC709}");
class IBivariateRenderer : public virtual IUnknown {
public:
    virtual IFeatureRendererPtr MainRenderer() = 0;
    virtual void putref_MainRenderer(IFeatureRenderer* renderer) = 0;
    virtual IFeatureRendererPtr VariationRenderer() = 0;
    virtual void putref_VariationRenderer(IFeatureRenderer* renderer) = 0;
};

// Renderers that take turns by map scale: renderer i draws at scales up to
// break i.
VK_INTERFACE(IScaleDependentRenderer);
inline const IID IID_IScaleDependentRenderer = com::guid_literal("{C86B3D95-ED80-11D0-8BBA-080009EE4E41}");
class IScaleDependentRenderer : public virtual IUnknown {
public:
    virtual long RendererCount() = 0;
    virtual IFeatureRendererPtr Renderer(long index) = 0;
    virtual void putref_Renderer(long index, IFeatureRenderer* renderer) = 0;
    virtual void AddRenderer(IFeatureRenderer* renderer) = 0;
    virtual void RemoveRenderer(IFeatureRenderer* renderer) = 0;
    virtual double Break(long index) = 0;
    virtual void put_Break(long index, double scale) = 0;
};

// A field that turns each feature's marker (degrees).
VK_TEXT_PROPERTY_INTERFACE(IRotationRenderer, RotationField, "{2F2047A6-42BD-11D2-AAFD-00C04FA334B3}");

// A field that gives each feature's transparency (0 to 100 percent).
VK_TEXT_PROPERTY_INTERFACE(ITransparencyRenderer, TransparencyField, "{FB20665D-DB1C-11D2-9F2E-00C04F6BC709}");

// A where clause over the layer's fields whose features the renderer leaves
// out. Field names inside it cannot be mapped onto other fields, so copies
// of a layer for another table clear it.
VK_TEXT_PROPERTY_INTERFACE(IDataExclusion, ExclusionClause, "{3D961D65-FC94-11D1-AACA-00C04FA334B3}");

// Charts of several fields per feature.
VK_INTERFACE(IChartRenderer);
inline const IID IID_IChartRenderer = com::guid_literal("{22A98367-C48D-11D3-9F7A-00C04F6BC709}");
class IChartRenderer : public virtual IUnknown {
public:
    virtual std::wstring Label() = 0;
    virtual void put_Label(const std::wstring& label) = 0;
    // The fill under the charts of polygon features; may be null.
    virtual ISymbolPtr BaseSymbol() = 0;
    virtual void put_BaseSymbol(ISymbol* symbol) = 0;
};

// The field whose value sizes each chart (empty: all charts one size).
VK_TEXT_PROPERTY_INTERFACE(IChartSizeRenderer, SizeField, "{22A98368-C48D-11D3-9F7A-00C04F6BC709}");

// The field whose value is written beside each chart.
VK_TEXT_PROPERTY_INTERFACE(IChartLabelRenderer, LabelField, "{678D02A5-E3FA-11D3-9F7B-00C04F6BC709}");

// Dots scattered inside polygons, one dot per DotValue units of each field.
VK_INTERFACE(IDotDensityRenderer);
class IDotDensityRenderer : public virtual IUnknown {
public:
    virtual double DotValue() = 0;
    virtual void put_DotValue(double value) = 0;
    virtual double DotSize() = 0;
    virtual void put_DotSize(double points) = 0;
    // The fill under the dots; may be null.
    virtual ISymbolPtr BackgroundSymbol() = 0;
    virtual void put_BackgroundSymbol(ISymbol* symbol) = 0;
};

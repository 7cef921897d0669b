#pragma once
// Layers of a map: what every layer has, group layers and their members,
// and the data source behind data layers.
#include <string>

#include "platform/com/guid.h"
#include "platform/geometry/fwd.h"

VK_INTERFACE(ILayer);
VK_INTERFACE(ICompositeLayer);
VK_INTERFACE(IGroupLayer);
VK_INTERFACE(IEnumLayer);
VK_INTERFACE(IDataLayer);
VK_INTERFACE(IDataLayer2);
VK_INTERFACE(IName);

inline const IID IID_ILayer = com::guid_literal("{C4879C85-6FFC-4EDA-A67A-36CEB4BD1AEE}");
inline const IID IID_ICompositeLayer = com::guid_literal("{C090E732-264C-47D2-BFEF-82C2B8673FD1}");
inline const IID IID_IGroupLayer = com::guid_literal("{A69D45FB-AAA4-465A-84A3-6ED66531E237}");
inline const IID IID_IDataLayer = com::guid_literal("{6CA416B1-E160-11D2-9F4E-00C04F6BC78E}");
inline const IID IID_IDataLayer2 = com::guid_literal("{E9D11F65-6936-4408-B69F-D91552EB9C4A}");

class ILayer : public virtual IUnknown {
public:
    virtual std::wstring Name() = 0;
    virtual void put_Name(const std::wstring& name) = 0;
    virtual bool Visible() = 0;
    virtual void put_Visible(bool visible) = 0;
    // The scale range in which the layer draws: it is not drawn when zoomed
    // out beyond MinimumScale or in beyond MaximumScale; 0 is no limit.
    virtual double MinimumScale() = 0;
    virtual void put_MinimumScale(double scale) = 0;
    virtual double MaximumScale() = 0;
    virtual void put_MaximumScale(double scale) = 0;
    virtual bool ShowTips() = 0;
    virtual void put_ShowTips(bool show) = 0;
    // False for a layer whose data source is missing (a broken layer).
    virtual bool Valid() = 0;
    // The extent of the layer's data; null when it has none.
    virtual IEnvelopePtr AreaOfInterest() = 0;
};

class ICompositeLayer : public virtual IUnknown {
public:
    virtual long Count() = 0;
    virtual ILayerPtr Layer(long index) = 0;
};

// A group layer holds its members in drawing order (first on top).
class IGroupLayer : public virtual IUnknown {
public:
    // Adds on top; a layer that is a member already, the group itself or a
    // group that holds this one raises E_INVALIDARG.
    virtual void Add(ILayer* layer) = 0;
    virtual void Delete(ILayer* layer) = 0;
    virtual void Clear() = 0;
    virtual bool Expanded() = 0;
    virtual void put_Expanded(bool expanded) = 0;
};

class IEnumLayer : public virtual IUnknown {
public:
    virtual void Reset() = 0;
    // The next layer, null at the end.
    virtual ILayerPtr Next() = 0;
};

// Layers and tables over a dataset. The name describes the data source even
// when it cannot be opened (a broken layer keeps it, and keeps saving it).
class IDataLayer : public virtual IUnknown {
public:
    virtual INamePtr DataSourceName() = 0;
    // Opens the named dataset and shows it; a name that cannot be opened
    // leaves the layer broken with that name.
    virtual void put_DataSourceName(IName* name) = 0;
    // Whether the data source can be opened now.
    virtual bool Connect(IName* name) = 0;
};

// The data layer interface under the id that raster exports ask for.
class IDataLayer2 : public virtual IDataLayer {};

#pragma once
// What feature layers and stand-alone tables offer over their table: the
// definition query, the selection, the table as shown (display table), the
// fields with their display settings.
#include <string>

#include "platform/carto/ilayer.h"
#include "platform/com/variant.h"

VK_INTERFACE(ITable);
VK_INTERFACE(ICursor);
VK_INTERFACE(IField);
VK_INTERFACE(IQueryFilter);
VK_INTERFACE(ISelectionSet);
VK_INTERFACE(ITableDefinition);
VK_INTERFACE(ITableSelection);
VK_INTERFACE(IDisplayTable);
VK_INTERFACE(IAttributeTable);
VK_INTERFACE(ITableFields);
VK_INTERFACE(ILayerFields);
VK_INTERFACE(IFieldInfo);
VK_INTERFACE(INumberFormat);
VK_INTERFACE(IStandaloneTable);
VK_INTERFACE(IStandaloneTableCollection);

inline const IID IID_IDisplayTable = com::guid_literal("{CCE71A6D-6135-46CD-BBED-616A74831B30}");
inline const IID IID_ITableFields = com::guid_literal("{E5966B0A-E3D9-11D3-A096-00C04F6BC626}");
inline const IID IID_ILayerFields = com::guid_literal("{A2BAAE2B-969B-11D2-AE77-080009EC732A}");
inline const IID IID_IFieldInfo = com::guid_literal("{A2BAAE2C-969B-11D2-AE77-080009EC732A}");
inline const IID IID_IStandaloneTable = com::guid_literal("{FFC6B179-E3EC-11D3-A096-00C04F6BC626}");
inline const IID IID_IStandaloneTableCollection = com::guid_literal("{3C2ACEAA-E3DC-11D3-A096-00C04F6BC626}");

// How a new selection combines with the one there is.
enum esriSelectionResultEnum {
    esriSelectionResultNew = 0,
    esriSelectionResultAdd = 1,
    esriSelectionResultSubtract = 2,
    esriSelectionResultAnd = 3,
    esriSelectionResultXOR = 4,
};

// The definition query: only rows that pass it belong to the layer. A
// search through the layer combines it with the caller's where clause, each
// side bracketed and checked on its own, so that neither can change what the
// other does.
class ITableDefinition : public virtual IUnknown {
public:
    virtual std::wstring DefinitionExpression() = 0;
    // Text that is no well-formed where clause raises E_INVALIDARG.
    virtual void put_DefinitionExpression(const std::wstring& where) = 0;
};

class ITableSelection : public virtual IUnknown {
public:
    // The selected rows; an empty set when nothing is selected (null for a
    // broken layer or table).
    virtual ISelectionSetPtr SelectionSet() = 0;
    // A set of another table raises E_INVALIDARG.
    virtual void putref_SelectionSet(ISelectionSet* selection) = 0;
    // Selects the rows that pass the filter and the definition query.
    virtual void SelectRows(IQueryFilter* filter, esriSelectionResultEnum method, bool just_one) = 0;
    virtual void Clear() = 0;
    // Tells listeners (the map) that the selection changed.
    virtual void SelectionChanged() = 0;
};

// The table as the layer shows it: without joins, its own table.
class IDisplayTable : public virtual IUnknown {
public:
    virtual ITablePtr DisplayTable() = 0;
    virtual ISelectionSetPtr DisplaySelectionSet() = 0;
    // A search of the display table under the definition query.
    virtual ICursorPtr SearchDisplayTable(IQueryFilter* filter, bool recycling) = 0;
};

class IAttributeTable : public virtual IUnknown {
public:
    // The table behind the layer; null for a broken layer.
    virtual ITablePtr AttributeTable() = 0;
};

// A number shown as text and read back from text, in the fixed form
// ("." as decimal point).
class INumberFormat : public virtual IUnknown {
public:
    virtual std::wstring ValueToString(double value) = 0;
    // Text that is no number raises E_INVALIDARG.
    virtual double StringToValue(const std::wstring& text) = 0;
};

// How the layer shows one field. The objects belong to the layer: changes
// made through them are the layer's.
class IFieldInfo : public virtual IUnknown {
public:
    virtual std::wstring Alias() = 0;
    virtual void put_Alias(const std::wstring& alias) = 0;
    virtual bool Visible() = 0;
    virtual void put_Visible(bool visible) = 0;
    // Numeric fields have one by default; null for others.
    virtual INumberFormatPtr NumberFormat() = 0;
    virtual void put_NumberFormat(INumberFormat* format) = 0;
    // The value as the field shows it.
    virtual std::wstring AsString(const VARIANT& value) = 0;
};

class ITableFields : public virtual IUnknown {
public:
    virtual long FieldCount() = 0;
    virtual IFieldPtr Field(long index) = 0;
    virtual IFieldInfoPtr FieldInfo(long index) = 0;
    // -1 when there is no such field.
    virtual long FindField(const std::wstring& name) = 0;
};

class ILayerFields : public virtual ITableFields {};

// A table without shapes shown in the map's table list.
class IStandaloneTable : public virtual IUnknown {
public:
    virtual std::wstring Name() = 0;
    virtual void put_Name(const std::wstring& name) = 0;
    virtual ITablePtr Table() = 0;
    virtual void putref_Table(ITable* table) = 0;
    virtual bool Valid() = 0;
    virtual std::wstring DisplayField() = 0;
    virtual void put_DisplayField(const std::wstring& field) = 0;
};

class IStandaloneTableCollection : public virtual IUnknown {
public:
    virtual long StandaloneTableCount() = 0;
    virtual IStandaloneTablePtr StandaloneTable(long index) = 0;
    virtual void AddStandaloneTable(IStandaloneTable* table) = 0;
    virtual void RemoveStandaloneTable(IStandaloneTable* table) = 0;
    virtual void RemoveAllStandaloneTables() = 0;
};

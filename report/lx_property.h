#pragma once
// Property objects of report items: each is bound to one "lxp_" child element
// of the item's template element and carries one group of settings.
#include <memory>
#include <string>
#include <vector>

#include "platform/xml/element.h"
#include "report/lx_tables.h"

class CLxRect;
class IDeviceContext;
class VARIANT;

// Type bits of an entry.
inline constexpr unsigned lx_entry_integer = 1, lx_entry_text = 2, lx_entry_color = 4, lx_entry_boolean = 8,
                          lx_entry_real = 16;
// An entry that carries no value converts to nothing.
inline constexpr unsigned lx_entry_no_value = 0x01000000;

// One editable, typed setting as the generic Save writes it.
struct CLxPropEntry {
    std::wstring name;
    std::wstring caption;
    std::wstring description;
    unsigned type = 0;
    const lx::table_entry* table = nullptr;
    int integer = 0;  // integer, colour and boolean values
    double real = 0;
    std::wstring text;
};

// An entry with its name, texts and type; the value is set by the caller.
CLxPropEntry make_entry(const wchar_t* name, const wchar_t* caption, const wchar_t* description, unsigned type,
                        const lx::table_entry* table = nullptr);

class CLxProperty {
public:
    explicit CLxProperty(CLxRect* owner) : owner_(owner) {}
    virtual ~CLxProperty() = default;

    CLxRect* Owner() const { return owner_; }
    virtual std::wstring ElementName() const = 0;
    virtual std::wstring Caption() const = 0;
    // Writes every named entry as an attribute.
    virtual void Save(xml::Element& element) const;
    virtual void Load(const xml::Element& element) = 0;
    virtual std::vector<CLxPropEntry> BuildEntries() const { return {}; }
    // Takes an edited entry into setting `index`; false, with nothing
    // changed, when its value does not convert to the setting's type.
    virtual bool SetEntry(std::size_t index, const CLxPropEntry& value);
    // The first entry whose name equals the given entry's name; false when none does.
    bool SetEntryByName(const CLxPropEntry& value);
    // The value of entry `index` as the editor shows it; empty without a value.
    std::wstring EntryText(std::size_t index) const;

private:
    CLxRect* owner_;
};

// The drawing properties apply themselves to the device before an item draws.
class CLxPropDC : public CLxProperty {
public:
    using CLxProperty::CLxProperty;
    virtual void ApplyToDevice(IDeviceContext& dc) const = 0;
};

class CLxGeneralProp : public CLxProperty {
public:
    using CLxProperty::CLxProperty;
    std::wstring ElementName() const override { return L"lxp_general"; }
    std::wstring Caption() const override { return L"General"; }
    void Load(const xml::Element&) override {}
    // The owning item's rows.
    std::vector<CLxPropEntry> BuildEntries() const override;
    bool SetEntry(std::size_t index, const CLxPropEntry& value) override;
};

class CLxPropNumFormat : public CLxProperty {
public:
    using CLxProperty::CLxProperty;
    std::wstring ElementName() const override { return L"lxp_numformat"; }
    std::wstring Caption() const override { return L"Numeric Format"; }
    void Load(const xml::Element& element) override;
    std::vector<CLxPropEntry> BuildEntries() const override;
    bool SetEntry(std::size_t index, const CLxPropEntry& value) override;

    // The text of a value in this format ("N\A" when it has none).
    std::wstring Format(const VARIANT& value) const;
    std::wstring FormatInteger(long long value) const;
    std::wstring FormatReal(double value) const;

    std::wstring format;
    wchar_t thousands_separator = 0;
    wchar_t decimal_separator = 0;
    int decimal_digits = -1;
    double rounding_step = 0.0001;
};

class CLxPropBrush : public CLxPropDC {
public:
    using CLxPropDC::CLxPropDC;
    std::wstring ElementName() const override { return L"lxp_brush"; }
    std::wstring Caption() const override { return L"Background"; }
    void Load(const xml::Element& element) override;
    std::vector<CLxPropEntry> BuildEntries() const override;
    bool SetEntry(std::size_t index, const CLxPropEntry& value) override;
    void ApplyToDevice(IDeviceContext& dc) const override;

    int style = 1;
    unsigned color = 0xFFFFFF;
    int hatch = 0;
    unsigned background_color = 0xFFFFFF;
    int background_mode = 1;
};

class CLxPropPen : public CLxPropDC {
public:
    using CLxPropDC::CLxPropDC;
    std::wstring ElementName() const override { return L"lxp_pen"; }
    std::wstring Caption() const override { return L"Border"; }
    void Load(const xml::Element& element) override;
    std::vector<CLxPropEntry> BuildEntries() const override;
    bool SetEntry(std::size_t index, const CLxPropEntry& value) override;
    void ApplyToDevice(IDeviceContext& dc) const override;

    int style = 0;
    int width = 1;
    unsigned color = 0;
};

// The rich-text character format a font property keeps.
struct LxCharFormat {
    unsigned mask = 0xE800000F;
    unsigned effects = 0;  // 1 bold, 2 italic, 4 underline, 8 strike-out
    int height = -12;  // minus the points
    int offset = 0;
    unsigned color = 0;
    int charset = 204;
    int pitch_and_family = 0;
    std::wstring face = L"Times New Roman";
};

class CLxPropFont : public CLxPropDC {
public:
    using CLxPropDC::CLxPropDC;
    std::wstring ElementName() const override { return L"lxp_font"; }
    std::wstring Caption() const override { return L"Font"; }
    void Load(const xml::Element& element) override;
    std::vector<CLxPropEntry> BuildEntries() const override;
    bool SetEntry(std::size_t index, const CLxPropEntry& value) override;
    void ApplyToDevice(IDeviceContext& dc) const override;

    LxCharFormat format;
    int align = 0;
};

// Data-source settings of a detail band: the table, its filter, grouping and sort.
class CLxPropDataSource : public CLxProperty {
public:
    struct field_entry {
        std::wstring name;
        bool ascending = true;
        bool case_sensitive = true;
    };

    using CLxProperty::CLxProperty;
    std::wstring ElementName() const override { return L"lxp_datasource"; }
    std::wstring Caption() const override { return L"Data Source"; }
    void Save(xml::Element& element) const override;
    void Load(const xml::Element& element) override;
    std::vector<CLxPropEntry> BuildEntries() const override;
    bool SetEntry(std::size_t index, const CLxPropEntry& value) override;

    std::vector<field_entry> sort;
    std::vector<field_entry> group;
    std::wstring dataset;
    std::wstring query;
};

// The property registry: makes a property object by element name (case-insensitive).
std::unique_ptr<CLxProperty> create_property(const std::wstring& tag, CLxRect* owner);

#pragma once
// The base of every report item and band: a rectangle in report units, a
// name, relative offsets, a visibility expression and property objects.
#include <memory>
#include <string>
#include <vector>

#include "platform/com/variant.h"
#include "platform/xml/element.h"
#include "report/device_context.h"
#include "report/lx_property.h"

class CLxSection;
class CLxReportSection;
class IGeoScreen;

class CLxRect {
public:
    CLxRect();
    virtual ~CLxRect();
    CLxRect(const CLxRect&) = delete;
    CLxRect& operator=(const CLxRect&) = delete;

    // Rectangle, normalised so that left <= right and top <= bottom.
    LxRectD Rect() const { return rect_; }
    void SetRect(const LxRectD& rect);
    void MoveBy(double dx, double dy);
    bool Contains(double x, double y) const;
    // Items: the bottom coordinate; bands: the largest extent of their items.
    virtual double Extent() const { return rect_.bottom; }

    CLxSection* Parent() const { return parent_; }
    void SetParent(CLxSection* parent) { parent_ = parent; }
    // The top-most ancestor (the item itself when it has no parent).
    const CLxRect* Root() const;
    CLxRect* Root();
    // The report root at the top of the tree, or null.
    CLxReportSection* Report() const;
    // The nearest ancestor whose tag equals `tag` ignoring case.
    CLxRect* FindAncestor(const std::wstring& tag) const;

    virtual std::wstring Tag() const { return L"lx_rect"; }
    const std::wstring& Name() const { return name_; }
    void SetName(std::wstring name) { name_ = std::move(name); }
    virtual std::wstring Caption() const;
    virtual bool IsBand() const { return false; }

    // Name from the tag and the default property objects.
    virtual void DefaultInit();
    virtual void AddDefaultProperties();

    // Template reading and writing; failures show the engine's error box and
    // skip the rest of the element.
    void Load(const xml::Element& element);
    void Save(xml::Element& element) const;
    // The rendered report's form (the map frame adds its picture).
    void SaveRendered(xml::Element& element) const;

    virtual void Draw(IGeoScreen& screen);
    virtual void PrepareBeforePlacement() {}
    // The value a placed copy keeps (fields: the current row's value).
    virtual VARIANT PlacedValue() { return VARIANT(); }
    // Takes the display value of a placed copy (fields show it as text).
    virtual void ShowValue(const VARIANT&) {}
    // Visibility from the script expression; true when there is none or it fails.
    bool Visible() const;
    const std::wstring& VisibleExpression() const { return visible_; }
    // True when placing the item runs a script (its value or its visibility).
    virtual bool UsesScript() const { return !visible_.empty(); }

    double OffsetX() const { return offset_x_; }
    double OffsetY() const { return offset_y_; }

    std::size_t PropertyCount() const { return properties_.size(); }
    CLxProperty* PropertyByTag(const std::wstring& tag) const;
    CLxProperty* PropertyAt(std::size_t index) const;
    CLxProperty* AddProperty(const std::wstring& tag);

    virtual void ApplyDrawingProperties(IDeviceContext& dc) const;

    // The rows that the general property shows: name and geometry, then
    // each class's own. An edited row comes back by its index; false when
    // its value does not convert.
    virtual std::vector<CLxPropEntry> Entries() const;
    virtual bool SetEntry(std::size_t index, const CLxPropEntry& value);

protected:
    // Own attributes of each class; subclasses call their base first.
    virtual void LoadAttributes(const xml::Element& element);
    virtual void SaveAttributes(xml::Element& element) const;
    virtual void SaveRenderedExtra(xml::Element&) const {}
    // Children after attributes (bands: their items).
    virtual void LoadChildren(const xml::Element&) {}
    virtual void SaveChildren(xml::Element&) const {}
    void LoadProperties(const xml::Element& element);
    void SaveProperties(xml::Element& element) const;

    LxRectD rect_;

private:
    CLxSection* parent_ = nullptr;
    std::wstring name_ = L"Box";
    double offset_x_ = 0, offset_y_ = 0;
    std::wstring visible_;
    std::vector<std::unique_ptr<CLxProperty>> properties_;
};

// The element registry: makes an item or band by tag (case-insensitive) for
// a parent band and gives it its defaults; null for an unknown tag.
std::unique_ptr<CLxRect> create_report_object(const std::wstring& tag, CLxSection* parent);
bool is_report_tag(const std::wstring& tag);

// Tags compared without regard to case.
bool same_tag(const std::wstring& a, const std::wstring& b);

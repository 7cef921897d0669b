/*
 * Models a report as a tree of sections and items. A section owns its children through unique_ptr,
 * while callers receive plain pointers. Most band classes differ from CLxSection just by Tag(),
 * which serves both as the XML element name and as the key for finding a band. Attribute overrides
 * call their base version, so a subclass handles its own attributes and leaves the rest to the
 * base.
 */
#pragma once
// Report bands: sections that hold items and further bands, detail bands that
// repeat per data row, group headers and footers.
#include <memory>
#include <vector>

#include "report/lx_datasource.h"
#include "report/lx_rect.h"

class CLxSection : public CLxRect {
public:
    std::wstring Tag() const override { return L"lx_section"; }
    // This makes a parent section's Draw pass over the nested section.
    bool IsBand() const override { return true; }
    void AddDefaultProperties() override;
    double Extent() const override;
    void Draw(IGeoScreen& screen) override;
    void PrepareBeforePlacement() override;
    void ApplyDrawingProperties(IDeviceContext& dc) const override;

    const std::vector<std::unique_ptr<CLxRect>>& Children() const { return children_; }
    // Takes ownership; the returned pointer is valid until Empty() or the section's destruction.
    CLxRect* AppendChild(std::unique_ptr<CLxRect> child);
    CLxRect* FindChildByTag(const std::wstring& tag) const;
    CLxRect* FindByName(const std::wstring& name, bool descend = true);
    // Destroys the children, so pointers obtained from AppendChild or the Find methods become
    // invalid.
    void Empty() { children_.clear(); }

    bool FromCurrentPosition() const { return fromcurpos_ != 0; }
    void SetDesignFlag(int flag) { designflag_ = flag; }

protected:
    void LoadAttributes(const xml::Element& element) override;
    void SaveAttributes(xml::Element& element) const override;
    void LoadChildren(const xml::Element& element) override;
    void SaveChildren(xml::Element& element) const override;

    // An int rather than a bool because the XML helpers read flags into an int. It is protected so
    // that CLxGroupBase can preset it.
    int fromcurpos_ = 0;
    int designflag_ = 0;
    int splittype_ = 0;

private:
    // The order here is the order of drawing, searching and saving.
    std::vector<std::unique_ptr<CLxRect>> children_;
};

class CLxReportHeader : public CLxSection {
public:
    std::wstring Tag() const override { return L"lx_rpheader"; }
};
class CLxReportFooter : public CLxSection {
public:
    std::wstring Tag() const override { return L"lx_rpfooter"; }
};
class CLxPageHeader : public CLxSection {
public:
    std::wstring Tag() const override { return L"lx_pgheader"; }
};
class CLxPageFooter : public CLxSection {
public:
    std::wstring Tag() const override { return L"lx_pgfooter"; }
};
// Prepare records no height for this band, unlike the four header and footer bands above.
class CLxPage : public CLxSection {
public:
    std::wstring Tag() const override { return L"lx_page"; }
};

class CLxDetail : public CLxSection {
public:
    std::wstring Tag() const override { return L"lx_detail"; }
    void AddDefaultProperties() override;

    int Kind() const { return kind_; }
    void SetKind(int kind) { kind_ = kind; }
    ILxDataSource* CurrentDataSource() const { return source_; }
    void SetCurrentDataSource(ILxDataSource* source) { source_ = source; }

protected:
    void LoadAttributes(const xml::Element& element) override;
    void SaveAttributes(xml::Element& element) const override;

private:
    // A value from datasource_kind_table; the initial 0 has no name there.
    int kind_ = 0;
    // Not owned: whoever sets the source must keep it alive while the band uses it. It is null
    // until set.
    ILxDataSource* source_ = nullptr;
};

class CLxGroupBase : public CLxSection {
public:
    // Group bands start with fromcurpos_ 1 instead of 0; LoadAttributes runs later and can still
    // change it.
    CLxGroupBase() { fromcurpos_ = 1; }
    const std::wstring& GroupField() const { return field_; }

protected:
    void LoadAttributes(const xml::Element& element) override;
    void SaveAttributes(xml::Element& element) const override;

private:
    std::wstring field_;
};

class CLxGroupHeader : public CLxGroupBase {
public:
    std::wstring Tag() const override { return L"lx_grpheader"; }
};
class CLxGroupFooter : public CLxGroupBase {
public:
    std::wstring Tag() const override { return L"lx_grpfooter"; }
};

#pragma once
// The map frame and its surrounds (north arrow, legend, scale bar, scale
// text). They hold settings and a rectangle; the data-source manager draws.
#include "report/lx_rect.h"

struct LxMapOptions;

class CLxMapRect : public CLxRect {
public:
    std::wstring Tag() const override { return L"lx_map"; }
    void Draw(IGeoScreen& screen) override;
    void PrepareBeforePlacement() override;

    int DrawType() const { return draw_type_; }
    int Clipping() const { return clipping_; }
    int DrawStyle() const { return draw_style_; }
    bool MarkFeature() const { return mark_feature_ != 0; }

    // Rows 5 to 8: drawing style, drawing type, clipping type, mark feature.
    std::vector<CLxPropEntry> Entries() const override;
    bool SetEntry(std::size_t index, const CLxPropEntry& value) override;

    // The report's map options, with what this frame asks for beyond them:
    // its clipping when it clips, the whole map, layer symbols, marks.
    LxMapOptions DrawingOptions(const LxMapOptions& report) const;

protected:
    void LoadAttributes(const xml::Element& element) override;
    void SaveAttributes(xml::Element& element) const override;
    // The rendered form adds "href": a 24-bit BMP picture of the frame.
    void SaveRenderedExtra(xml::Element& element) const override;

private:
    int draw_type_ = 1;
    int clipping_ = 1;
    int draw_style_ = 0;
    int mark_feature_ = 0;
};

// Writes "href" into the element: a 24-bit BMP picture of the item drawn as
// on the page, 600 pixels wide, in a "vlkr" scratch file. No picture (and no
// href) for an item too thin or too flat for one, or whose drawing fails.
void save_rendered_picture(CLxRect& item, xml::Element& element);

class CLxMapSurroundRect : public CLxRect {
public:
    explicit CLxMapSurroundRect(int kind) : kind_(kind) {}
    void DefaultInit() override;
    void Draw(IGeoScreen& screen) override;
    int Kind() const { return kind_; }
    // The name of the marker a north arrow draws (north_arrow_marker_table).
    std::wstring Marker() const;

    // Row 5 chooses the marker by its name; a name of no marker is refused.
    std::vector<CLxPropEntry> Entries() const override;
    bool SetEntry(std::size_t index, const CLxPropEntry& value) override;

protected:
    // "marker" by name, written only for a marker other than the first, so
    // that templates which keep it stay as they were.
    void LoadAttributes(const xml::Element& element) override;
    void SaveAttributes(xml::Element& element) const override;
    // The rendered form adds "href": a picture of the surround as the page
    // draws it, for outputs that cannot draw it themselves.
    void SaveRenderedExtra(xml::Element& element) const override;

private:
    int kind_;
    int marker_ = 0;
};

class CLxNorthArrow : public CLxMapSurroundRect {
public:
    CLxNorthArrow() : CLxMapSurroundRect(0) {}
    std::wstring Tag() const override { return L"lx_northarrow"; }
};
class CLxMapLegend : public CLxMapSurroundRect {
public:
    CLxMapLegend() : CLxMapSurroundRect(1) {}
    std::wstring Tag() const override { return L"lx_legend"; }
};
class CLxScaleBar : public CLxMapSurroundRect {
public:
    CLxScaleBar() : CLxMapSurroundRect(2) {}
    std::wstring Tag() const override { return L"lx_scalebar"; }
};
class CLxScaleText : public CLxMapSurroundRect {
public:
    CLxScaleText() : CLxMapSurroundRect(3) {}
    std::wstring Tag() const override { return L"lx_scaletext"; }
};

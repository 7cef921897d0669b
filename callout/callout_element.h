#pragma once
// A balloon callout on the map: a rounded body whose content is HTML and an
// arrow to an anchor point. The body's size and offset are kept in inches
// on the page, so the balloon keeps its size when the map zooms; only the
// anchor is a map point. Saved as a plain polygon element named "XCallout"
// that carries the callout's data in a property set, so documents stay
// readable without this class.
#include <memory>
#include <string>

#include "callout/callout_style.h"
#include "callout/element_html.h"
#include "callout/iinternal_callout_element.h"
#include "platform/carto/ielement.h"
#include "platform/carto/itransform2d.h"
#include "platform/com/persist_stream.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/com/unknown.h"

namespace velkor {

inline const CLSID CLSID_CalloutElement = com::guid_literal("{34C2C9AF-8A74-4F8A-B092-BCBE843756F0}");

struct CalloutPlacement {
    double wInch = 3.0;
    double hInch = 2.0;
    double dxInch = 0.0;
    double dyInch = 0.0;
    double arrowWidthInch = 0.0;
    double arrowShiftInch = 0.0;
};

class CCalloutElement final : public com::Object<IElement, IElementProperties, IGraphicElement, ITransform2D,
                                                 IPersistStream, Private::IInternalCalloutElement> {
public:
    CCalloutElement();

    // IElement
    IGeometryPtr Geometry() override;
    void put_Geometry(IGeometry* geometry) override;
    bool Locked() override { return locked_; }
    void put_Locked(bool locked) override { locked_ = locked; }
    void Activate(IDisplay* display) override;
    void Deactivate() override { display_ = nullptr; }
    void Draw(IDisplay* display, ITrackCancel* cancel) override;
    void QueryBounds(IDisplay* display, IEnvelope* bounds) override;
    void QueryOutline(IDisplay* display, IPolygon* outline) override;
    bool HitTest(double x, double y, double tolerance) override;

    // IElementProperties
    std::wstring Name() override { return name_; }
    void put_Name(const std::wstring& name) override { name_ = name; }
    std::wstring Type() override { return type_; }
    void put_Type(const std::wstring& type) override { type_ = type; }
    VARIANT CustomProperty() override;
    void put_CustomProperty(const VARIANT& value) override;
    bool AutoTransform() override { return auto_transform_; }
    void put_AutoTransform(bool value) override { auto_transform_ = value; }

    // IGraphicElement
    ISpatialReferencePtr SpatialReference() override { return spatial_reference_; }
    void putref_SpatialReference(ISpatialReference* reference) override;

    // ITransform2D: moves the body, never the anchor.
    void Move(double dx, double dy) override;
    void MoveVector(ILine* vector) override;
    void Rotate(IPoint* origin, double angle) override;
    void Scale(IPoint* origin, double sx, double sy) override;

    // IPersistStream: Save writes the stored polygon element; Load reads the
    // callout's direct layout and never fails.
    CLSID GetClassID() override;
    HRESULT IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    void Load(IStream* stream) override;
    void Save(IStream* stream, bool clear_dirty) override;
    std::uint64_t GetSizeMax() override;

    // Private::IInternalCalloutElement
    bool HitBody(IDisplay* display, IPoint* point) override;
    void SetHighlight(bool highlight) override { highlight_ = highlight; }
    bool ForwardMouseEvent(IDisplayTransformation* transformation, int command, int buttons, long x, long y) override;
    void SetLinkHandler(ILinkHandler* handler) override { body_.set_link_handler(handler); }
    void LoadProperties(IPropertySet* properties) override;
    QRect MapBodyRect(IDisplayTransformation* transformation, const QRect& rect) override;
    void PrepareBody(bool lay_out) override;

    BalloonLayout LayoutBalloon(double dpi, long ax, long ay) const;

    const std::wstring& text() const { return text_; }
    const CalloutPlacement& placement() const { return placement_; }
    const CalloutStyle& style() const { return style_; }
    IPointPtr anchor() const { return anchor_; }
    IGeometryPtr outline() const { return outline_; }
    bool preview_shadow() const { return preview_shadow_; }
    CElementHTMLite& body() { return body_; }

private:
    friend IElementPtr CreateCalloutElement(IDisplay*, IPoint*, const std::wstring&, const CalloutStyle&);
    friend IElementPtr ElementFromStoredElement(IElement*);

    bool ComputeBounds(IDisplay* display, IEnvelope* envelope, bool include_anchor);
    IGeometryPtr BuildOutline(IDisplay* display) const;
    void ensure_body_loaded();
    // The anchor-only outline of a callout never laid out on a display, so
    // that a save keeps the anchor.
    IGeometryPtr anchor_outline() const;

    IPointPtr anchor_;
    IGeometryPtr outline_;
    IDisplayPtr display_;
    std::wstring text_;
    CalloutPlacement placement_;
    double layout_dpi_;
    CalloutStyle style_;
    ISpatialReferencePtr spatial_reference_;
    bool locked_ = false;
    bool auto_transform_ = false;
    std::wstring name_ = L"XCallout";
    std::wstring type_ = L"XCallout";
    bool dirty_ = true;
    bool html_loaded_ = false;
    CElementHTMLite body_;
    bool highlight_ = false;
    bool preview_shadow_ = false;
    QPoint arrow_apex_;
};
VK_SMARTPTR(CCalloutElement);

// A new callout for the display: anchored at the point, the HTML loaded and
// measured, placed on the side of the anchor with room, drawn as the tool's
// preview until PrepareBody.
IElementPtr CreateCalloutElement(IDisplay* display, IPoint* anchor, const std::wstring& html,
                                 const CalloutStyle& style);

// The callout a stored "XCallout" polygon element holds; null for any other
// element or one that cannot be read.
IElementPtr ElementFromStoredElement(IElement* element);

// Horizontal pixels per inch of the screen (96 without one).
double screen_dpi();

}  // namespace velkor

/*
 * Keeps a balloon callout as a map anchor plus a size and offset in inches, and works out its
 * device pixels anew whenever it is drawn, hit or bounded. LayoutBalloon is the one source of that
 * geometry; bounds, outline, drawing and mouse mapping go through it. The HTML is loaded late, at
 * the first draw or mouse event, except in CreateCalloutElement, which loads it at once to measure
 * it. Save packs the state into a polygon element whose first point is the anchor, and
 * ElementFromStoredElement unpacks it through LoadProperties. Move and HitTest use the display
 * given to Activate and do nothing without one.
 */
#include "callout/callout_element.h"

#include <algorithm>
#include <cmath>

#include "callout/callout_drawing.h"
#include "platform/carto/icolor.h"
#include "platform/carto/isymbol.h"
#include "platform/carto/polygon_element.h"
#include "platform/carto/rgb_color.h"
#include "platform/carto/simple_fill_symbol.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/com/stream_io.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/iline.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/ipolygon.h"
#include "platform/geometry/isegment_collection.h"

namespace velkor {
namespace {

const com::ClassRegistrar registrar(com::ClassInfo{CLSID_CalloutElement,
                                                   L"VelkorPro.CalloutElement",
                                                   {},
                                                   L"CalloutElement Class",
                                                   {},
                                                   false,
                                                   com::creator<CCalloutElement>()});

long px(double inches, double dpi)
{
    return static_cast<long>(inches * dpi);
}

// A null reference is left unset: Load reads bare coordinates and has none to give.
IPointPtr new_point(double x, double y, ISpatialReference* reference)
{
    IPointPtr point(create_geometry(esriGeometryPoint));
    point->PutCoords(x, y);
    if (reference)
        point->put_SpatialReference(reference);
    return point;
}

// Null in gives null out, so an element that has no anchor yet can still be asked for its
// geometry.
IPointPtr copy_point(IPoint* point)
{
    if (!point)
        return nullptr;
    IClonePtr clone(point);
    return IPointPtr(clone->Clone());
}

// The four body corners after the arrow's first base point, by side.
std::array<std::pair<long, long>, 4> corners_after_arrow(const BalloonLayout& b)
{
    const std::pair<long, long> lt{b.left, b.top}, rt{b.right, b.top}, rb{b.right, b.bottom}, lb{b.left, b.bottom};
    switch (b.side) {
    case 1: return {rt, rb, lb, lt};
    case 2: return {rb, lb, lt, rt};
    case 3: return {lb, lt, rt, rb};
    default: return {lt, rt, rb, lb};
    }
}

const std::wstring key_version = L"Ver_";

// The property set is flat, so the pictures are numbered from 0 in their keys: "resName_" with 0
// gives "resName_0". Save and LoadProperties must build the same names.
std::wstring indexed(const wchar_t* prefix, long i)
{
    return prefix + std::to_wstring(i);
}

}  // namespace

double screen_dpi()
{
    return callout_drawing().screen_dpi();
}

// Asking for the screen's resolution loads the drawing library, so making any callout, even one
// about to be read from a stream, throws _com_error when that library cannot be loaded.
CCalloutElement::CCalloutElement() : layout_dpi_(screen_dpi()) {}

IGeometryPtr CCalloutElement::Geometry()
{
    // The caller gets a clone, so changing the returned point does not shift the anchor.
    return IGeometryPtr(copy_point(anchor_));
}

void CCalloutElement::put_Geometry(IGeometry* geometry)
{
    // Placed only by its creation, Move and loading.
    if (!geometry)
        _com_issue_errorex(E_POINTER, L"An element needs a shape.");
}

void CCalloutElement::Activate(IDisplay* display)
{
    if (!display)
        _com_issue_errorex(E_POINTER, L"No display.");
    // Move and HitTest take no display of their own and work with this one; QueryBounds falls back
    // on it when it is given null.
    display_ = display;
}

VARIANT CCalloutElement::CustomProperty()
{
    _com_issue_errorex(E_NOTIMPL, L"A callout keeps no custom property.");
}

// Save fills the stored polygon's custom property with the callout's own data, so one set from
// outside is refused instead of being silently lost.
void CCalloutElement::put_CustomProperty(const VARIANT&)
{
    _com_issue_errorex(E_NOTIMPL, L"A callout keeps no custom property.");
}

void CCalloutElement::putref_SpatialReference(ISpatialReference* reference)
{
    if (!reference)
        _com_issue_errorex(E_POINTER, L"No spatial reference.");
    // Only remembered: the anchor keeps its own reference and no coordinates are converted.
    spatial_reference_ = reference;
}

// Lays the balloon out around the anchor's pixel (ax, ay). The body is centred on the anchor plus
// the offset in inches, so it depends on the resolution but not on the map's scale. The base
// points are filled in only when arrow is true.
BalloonLayout CCalloutElement::LayoutBalloon(double dpi, long ax, long ay) const
{
    BalloonLayout b;
    // Half the content plus a 0.1 inch margin, summed before the single cut to whole pixels: 3
    // inches at 96 dpi give 144 + 9.6, so 153, and a body 306 pixels wide.
    const long hw = px(placement_.wInch * dpi * 0.5 + 0.1 * dpi, 1);
    const long hh = px(placement_.hInch * dpi * 0.5 + 0.1 * dpi, 1);
    const long cx = ax + px(placement_.dxInch, dpi);
    const long cy = ay + px(placement_.dyInch, dpi);
    b.left = cx - hw;
    b.top = cy - hh;
    b.right = cx + hw;
    b.bottom = cy + hh;
    // The test grows the body by one pixel on each side: an anchor that only touches the border
    // gets no arrow, which would be a mere sliver.
    if (b.left - 1 <= ax && ax < b.right + 1 && b.top - 1 <= ay && ay < b.bottom + 1)
        return b;
    b.arrow = true;
    const long v = ay < b.top ? b.top - ay : ay > b.bottom ? ay - b.bottom : 0;
    const long h = ax < b.left ? b.left - ax : ax > b.right ? ax - b.right : 0;
    // The arrow leaves from the side the anchor is farther beyond. With the anchor 40 pixels above
    // the top and 25 left of the left edge, v is 40 and h is 25, so the side is 1 (top). A tie
    // goes to the left or right side.
    b.side = v > h ? (ay < b.top ? 1 : 3) : (ax < b.left ? 0 : 2);
    const long a = px(placement_.arrowWidthInch, dpi);
    const long s = px(placement_.arrowShiftInch, dpi);
    const long half = a / 2;
    if (b.side == 1 || b.side == 3) {
        // The bottom is exclusive, so the last pixel row of the body is bottom - 1; the right side
        // below does the same with its column.
        const long y = b.side == 1 ? b.top : b.bottom - 1;
        // The base is centred on the anchor, then held s pixels off the corners. With left 100,
        // right 400, s 16 and a 12, an anchor at 110 gives 116 to 128, and one at 500 gives 372 to
        // 384. The right limit is applied last, so it wins when the body is too narrow for both.
        long x0 = std::max(ax - half, b.left + s);
        long x1 = x0 + a;
        if (x1 > b.right - s) {
            x1 = b.right - s;
            x0 = x1 - a;
        }
        b.base1_x = x0, b.base1_y = y, b.base2_x = x1, b.base2_y = y;
    } else {
        const long x = b.side == 0 ? b.left : b.right - 1;
        long y0 = std::max(ay - half, b.top + s);
        long y1 = y0 + a;
        if (y1 > b.bottom - s) {
            y1 = b.bottom - s;
            y0 = y1 - a;
        }
        b.base1_x = x, b.base1_y = y0, b.base2_x = x, b.base2_y = y1;
    }
    return b;
}

// Fills the envelope with the balloon's rectangle in map units for the display's present view.
// Missing arguments, an absent anchor and a failing display all come back as false, which lets the
// hit tests answer no instead of throwing.
bool CCalloutElement::ComputeBounds(IDisplay* display, IEnvelope* envelope, bool include_anchor)
{
    try {
        if (!display || !envelope || !anchor_)
            return false;
        IDisplayTransformationPtr transformation = display->DisplayTransformation();
        long ax = 0, ay = 0;
        transformation->FromMapPoint(anchor_, &ax, &ay);
        const BalloonLayout b = LayoutBalloon(transformation->Resolution(), ax, ay);
        long left = b.left, top = b.top, right = b.right, bottom = b.bottom;
        // Without an arrow the anchor lies within a pixel of the body, so the rectangle needs no
        // stretching.
        if (include_anchor && b.arrow) {
            left = std::min(left, ax), top = std::min(top, ay);
            right = std::max(right, ax), bottom = std::max(bottom, ay);
        }
        IPointPtr p1 = transformation->ToMapPoint(left, top);
        IPointPtr p2 = transformation->ToMapPoint(right, bottom);
        envelope->put_SpatialReference(transformation->SpatialReference());
        // Device y usually grows downward and map y upward, so the top left pixel need not give
        // the smallest map coordinates; the corners are sorted here.
        envelope->PutCoords(std::min(p1->X(), p2->X()), std::min(p1->Y(), p2->Y()), std::max(p1->X(), p2->X()),
                            std::max(p1->Y(), p2->Y()));
        return true;
    } catch (const _com_error&) {
        return false;
    }
}

// The polygon is in map units for the view at the time of the call, so it ages when the map zooms.
// Draw does not use it; it serves Save. The display and the anchor must not be null.
IGeometryPtr CCalloutElement::BuildOutline(IDisplay* display) const
{
    IDisplayTransformationPtr transformation = display->DisplayTransformation();
    IGeometryPtr polygon(create_geometry(esriGeometryPolygon));
    if (ISpatialReferencePtr reference = transformation->SpatialReference())
        polygon->put_SpatialReference(reference);
    IPointCollectionPtr points(polygon);
    long ax = 0, ay = 0;
    transformation->FromMapPoint(anchor_, &ax, &ay);
    const BalloonLayout b = LayoutBalloon(transformation->Resolution(), ax, ay);
    const auto add = [&](long x, long y) { points->AddPoint(transformation->ToMapPoint(x, y)); };
    // The anchor has to be the first point, with or without an arrow: ElementFromStoredElement
    // takes point 0 as the anchor when the callout is read back.
    add(ax, ay);
    if (b.arrow) {
        add(b.base1_x, b.base1_y);
        for (const auto& [x, y] : corners_after_arrow(b))
            add(x, y);
        add(b.base2_x, b.base2_y);
    } else {
        add(b.left, b.top), add(b.right, b.top), add(b.right, b.bottom), add(b.left, b.bottom), add(b.left, b.top);
    }
    add(ax, ay);
    return polygon;
}

IGeometryPtr CCalloutElement::anchor_outline() const
{
    IGeometryPtr polygon(create_geometry(esriGeometryPolygon));
    if (ISpatialReferencePtr reference = anchor_->SpatialReference())
        polygon->put_SpatialReference(reference);
    IPointCollectionPtr points(polygon);
    // The anchor repeated gives a ring without area whose point 0 is still the anchor, which is
    // all the reader needs; it rebuilds size and offset from the property set.
    for (int i = 0; i < 4; ++i)
        points->AddPoint(anchor_);
    return polygon;
}

void CCalloutElement::QueryBounds(IDisplay* display, IEnvelope* bounds)
{
    // Includes the arrow's tip, so a caller that redraws these bounds covers the arrow as well as
    // the body.
    if (!ComputeBounds(display ? display : display_.get(), bounds, true))
        _com_issue_errorex(E_FAIL, L"The callout's bounds cannot be computed.");
}

void CCalloutElement::QueryOutline(IDisplay* display, IPolygon* outline)
{
    if (!outline)
        _com_issue_errorex(E_POINTER, L"The outline needs a polygon to fill.");
    IEnvelopePtr envelope(create_geometry(esriGeometryEnvelope));
    QueryBounds(display, envelope);
    // The outline handed out is the bounding rectangle, not the balloon's shape that BuildOutline
    // makes.
    ISegmentCollectionPtr(outline)->SetRectangle(envelope);
}

// Tests the rectangle around body and anchor, borders included, so a point in the empty corner
// beside the arrow counts as a hit too. The tolerance is not used. HitBody leaves the anchor out
// and is the one to ask for the content's area.
bool CCalloutElement::HitTest(double x, double y, double)
{
    if (!display_ || !anchor_)
        return false;
    IEnvelopePtr envelope(create_geometry(esriGeometryEnvelope));
    if (!ComputeBounds(display_, envelope, true))
        return false;
    return x >= envelope->XMin() && x <= envelope->XMax() && y >= envelope->YMin() && y <= envelope->YMax();
}

bool CCalloutElement::HitBody(IDisplay* display, IPoint* point)
{
    if (!point)
        return false;
    IEnvelopePtr envelope(create_geometry(esriGeometryEnvelope));
    if (!ComputeBounds(display, envelope, false))
        return false;
    const double x = point->X(), y = point->Y();
    return x >= envelope->XMin() && x <= envelope->XMax() && y >= envelope->YMin() && y <= envelope->YMax();
}

// Loads the HTML once, when it is first needed, so that reading a document full of callouts parses
// none of them. Load and ElementFromStoredElement clear html_loaded_ to ask for it.
void CCalloutElement::ensure_body_loaded()
{
    if (html_loaded_ || text_.empty())
        return;
    body_.LoadHtml(text_);
    PrepareBody(false);
    // Set only after the loading went through: if that throws, the next draw or mouse event tries
    // again.
    html_loaded_ = true;
    // The body is laid out in pixels of layout_dpi_, not of the target display. A width that comes
    // to zero pixels is not laid out.
    if (px(placement_.wInch, layout_dpi_) != 0)
        body_.Layout(px(placement_.wInch, layout_dpi_), px(placement_.hInch, layout_dpi_));
}

// Paints from the present state and the given display, which need not be the activated one, so the
// same callout can go to a screen or a printer. A display without a painter, or a callout without
// an anchor, draws nothing.
void CCalloutElement::Draw(IDisplay* display, ITrackCancel*)
{
    if (!display)
        _com_issue_errorex(E_POINTER, L"No display to draw on.");
    QPainter* painter = display->hDC();
    if (!painter || !anchor_)
        return;
    IDisplayTransformationPtr transformation = display->DisplayTransformation();
    long ax = 0, ay = 0;
    transformation->FromMapPoint(anchor_, &ax, &ay);
    const double dpi = transformation->Resolution();
    BalloonPicture picture;
    picture.layout = LayoutBalloon(dpi, ax, ay);
    arrow_apex_ = QPoint(ax, ay);
    picture.apex = arrow_apex_;
    // Read before the body is loaded, which ends the preview look.
    picture.shadow = preview_shadow_;
    picture.corner = px(0.177, dpi);
    picture.margin = px(0.1, dpi);
    picture.fill_effect = style_.fillEffect;
    picture.start = style_.clrStart;
    picture.mid = style_.clrMid;
    picture.end = style_.clrEnd;
    picture.highlight = highlight_;
    ensure_body_loaded();
    // The picture only points at the document, so it must be used before body_ loads anything
    // else; here it lives for this one call.
    picture.body = &body_.document();
    picture.body_size = QSize(px(placement_.wInch, layout_dpi_), px(placement_.hInch, layout_dpi_));
    // The body keeps the line breaks of its first layout and is scaled to the target: laid out at
    // 96 dpi and drawn at 300, the scale is 3.125.
    picture.scale = dpi / layout_dpi_;
    callout_drawing().paint_balloon(*painter, picture);
}

// Shifts the body and leaves the anchor alone, so the arrow stretches. The map distance becomes a
// change of the offset in inches at the activated display's present zoom.
void CCalloutElement::Move(double dx, double dy)
{
    if (!display_ || !anchor_)
        return;
    try {
        IDisplayTransformationPtr transformation = display_->DisplayTransformation();
        // Works on a clone; moving anchor_ itself would move the arrow's tip.
        IPointPtr moved = copy_point(anchor_);
        moved->PutCoords(anchor_->X() + dx, anchor_->Y() + dy);
        long ax = 0, ay = 0, mx = 0, my = 0;
        transformation->FromMapPoint(anchor_, &ax, &ay);
        transformation->FromMapPoint(moved, &mx, &my);
        const double dpi = transformation->Resolution();
        // Taking the difference of two converted points lets the transformation settle the
        // direction of y. If the anchor is at pixel (100, 100) and the moved point at (148, 52),
        // 96 dpi adds 0.5 and -0.5 inch. A move too small to change the pixel adds nothing.
        placement_.dxInch += (mx - ax) / dpi;
        placement_.dyInch += (my - ay) / dpi;
        outline_ = BuildOutline(display_);
        dirty_ = true;
    } catch (const _com_error&) {
        // A move the display cannot place leaves the callout where it was.
    }
}

// Only the difference between the two ends counts, not where the line lies.
void CCalloutElement::MoveVector(ILine* vector)
{
    if (!vector)
        _com_issue_errorex(E_POINTER, L"No vector.");
    try {
        IPointPtr from = vector->FromPoint(), to = vector->ToPoint();
        Move(to->X() - from->X(), to->Y() - from->Y());
    } catch (const _com_error&) {
        // A vector whose ends cannot be read (an empty line) moves nothing.
    }
}

// Checks its argument and changes nothing: the balloon stays upright when the selection around it
// is turned.
void CCalloutElement::Rotate(IPoint* origin, double)
{
    if (!origin)
        _com_issue_errorex(E_POINTER, L"No origin.");
}

// Like Rotate, leaves the callout as it is: its size is in inches on the page and does not follow
// map scaling.
void CCalloutElement::Scale(IPoint* origin, double, double)
{
    if (!origin)
        _com_issue_errorex(E_POINTER, L"No origin.");
}

// Turns a device pixel into a pixel of the laid-out body and returns the body's answer. The body
// is loaded first, since a callout fresh from a document may get a click before it was ever drawn.
bool CCalloutElement::ForwardMouseEvent(IDisplayTransformation* transformation, int command, int buttons, long x,
                                        long y)
{
    if (!transformation || !anchor_)
        return false;
    ensure_body_loaded();
    long ax = 0, ay = 0;
    transformation->FromMapPoint(anchor_, &ax, &ay);
    const double dpi = transformation->Resolution();
    const BalloonLayout b = LayoutBalloon(dpi, ax, ay);
    const long m = px(0.1, dpi);
    // The inverse of the scale in Draw; both must change together or clicks miss the links. At 192
    // dpi with a layout at 96, m is 19, so a click 119 pixels right of the body's left edge
    // becomes (119 - 19) * 0.5 = 50.
    const double scale = layout_dpi_ / dpi;
    return body_.ProcessMouseEvent(command, static_cast<int>((x - b.left - m) * scale),
                                   static_cast<int>((y - b.top - m) * scale), buttons);
}

QRect CCalloutElement::MapBodyRect(IDisplayTransformation* transformation, const QRect& rect)
{
    long ax = 0, ay = 0;
    transformation->FromMapPoint(anchor_, &ax, &ay);
    const double dpi = transformation->Resolution();
    const BalloonLayout b = LayoutBalloon(dpi, ax, ay);
    const long m = px(0.1, dpi);
    return rect.translated(b.left + m, b.top + m);
}

// Ends the preview look of a new callout. ensure_body_loaded passes false because it lays the body
// out itself, and only after this call, so the hidden picture takes no part in that layout.
void CCalloutElement::PrepareBody(bool lay_out)
{
    body_.hide_first_image(L"res:fix.png");
    if (lay_out)
        body_.Layout(px(placement_.wInch, layout_dpi_), px(placement_.hInch, layout_dpi_));
    preview_shadow_ = false;
}

// Save writes a polygon element, so the class id must name that class for a container to read the
// data back; ElementFromStoredElement then makes a callout of it again.
CLSID CCalloutElement::GetClassID()
{
    return CLSID_PolygonElement;
}

// Builds a temporary polygon element, hangs the callout's data on it as a property set and lets it
// write itself. The keys must match those in LoadProperties.
void CCalloutElement::Save(IStream* stream, bool clear_dirty)
{
    if (!stream)
        _com_issue_errorex(E_POINTER, L"No stream.");
    try {
        IElementPtr stored(com::create_instance(CLSID_PolygonElement));
        auto color = com::make<carto::RgbColor>();
        color->put_RGB(static_cast<long>(style_.clrStart));
        auto symbol = com::make<carto::SimpleFillSymbol>();
        symbol->put_Color(IColorPtr(color.get()));
        IFillShapeElementPtr(stored)->put_Symbol(IFillSymbolPtr(symbol.get()));
        // outline_ is null after Load, which reads no outline; the anchor-only polygon then stands
        // in.
        stored->put_Geometry(outline_ ? outline_ : anchor_outline());
        IElementPropertiesPtr properties(stored);
        // ElementFromStoredElement knows a stored callout by exactly this name and the polygon's
        // class id.
        properties->put_Name(L"XCallout");

        auto set = com::make<com::PropertySet>();
        set->SetProperty(key_version, 1);
        set->SetProperty(L"wInch_", placement_.wInch);
        set->SetProperty(L"hInch_", placement_.hInch);
        set->SetProperty(L"dxInch_", placement_.dxInch);
        set->SetProperty(L"dyInch_", placement_.dyInch);
        set->SetProperty(L"arrowWidthInch_", placement_.arrowWidthInch);
        set->SetProperty(L"arrowShiftInch_", placement_.arrowShiftInch);
        set->SetProperty(L"text_", VARIANT(text_));
        style_.save_to_property_set(*set);
        const auto& resources = body_.resources();
        set->SetProperty(L"numRes", static_cast<std::int32_t>(resources.size()));
        // Both keys for every entry, empty ones too, so that a reader finds
        // what the count promises.
        long i = 0;
        for (const auto& [address, bytes] : resources) {
            set->SetProperty(indexed(L"resName_", i), VARIANT(address));
            set->SetProperty(indexed(L"resVal_", i), VARIANT(bytes));
            ++i;
        }
        properties->put_CustomProperty(VARIANT(IPropertySetPtr(set.get())));
        IPersistStreamPtr(stored)->Save(stream, clear_dirty);
    } catch (const _com_error& error) {
        _com_issue_errorex(E_FAIL, L"The callout could not be saved: " + std::wstring(error.Description()));
    }
    // Reached only when the write succeeded, so a failed save leaves the callout marked as
    // changed.
    if (clear_dirty)
        dirty_ = false;
}

// Reads what Save put in the set, tolerating gaps. It neither touches the anchor nor reloads the
// body, so a caller must clear html_loaded_ afterwards for the new text to show.
void CCalloutElement::LoadProperties(IPropertySet* properties)
{
    if (!properties)
        _com_issue_errorex(E_POINTER, L"No property set.");
    // A key that is missing or of another type keeps its default.
    const auto read = [properties](const std::wstring& key, VARTYPE type, VARIANT& out) {
        try {
            out = properties->GetProperty(key);
            out.ChangeType(type);
            return true;
        } catch (const _com_error&) {
            return false;
        }
    };
    VARIANT value;
    for (const auto& [key, target] :
         {std::pair{L"wInch_", &placement_.wInch}, std::pair{L"hInch_", &placement_.hInch},
          std::pair{L"dxInch_", &placement_.dxInch}, std::pair{L"dyInch_", &placement_.dyInch},
          std::pair{L"arrowWidthInch_", &placement_.arrowWidthInch},
          std::pair{L"arrowShiftInch_", &placement_.arrowShiftInch}}) {
        // Turning a NaN or an infinity into a long, as px would, is undefined in C++, so such a
        // value is passed over and the default stays.
        if (read(key, VT_R8, value) && std::isfinite(value.dblVal()))
            *target = value.dblVal();
    }
    if (read(L"text_", VT_BSTR, value))
        text_ = value.bstrVal();
    auto& resources = body_.resources();
    resources.clear();
    if (read(L"numRes", VT_I4, value)) {
        const long count = value.lVal();
        for (long i = 0; i < count; ++i) {
            VARIANT address, bytes;
            if (!read(indexed(L"resName_", i), VT_BSTR, address))
                break;
            try {
                bytes = properties->GetProperty(indexed(L"resVal_", i));
            } catch (const _com_error&) {
                break;
            }
            // A value that is not a byte array is skipped and the loop goes on, while a missing
            // key ends it; a count far larger than the set therefore costs just one failed read.
            if (bytes.vt() == (VT_ARRAY | VT_UI1))
                resources[address.bstrVal()] = bytes.parray();
        }
    }
    style_.load_from_property_set(*properties);
}

// Reads fields in a fixed order without markers: version, anchor, six placement numbers, style,
// text, pictures. Each read starts where the last one ended, so no step can be left out or moved.
void CCalloutElement::Load(IStream* stream)
{
    if (!stream)
        _com_issue_errorex(E_POINTER, L"No stream.");
    try {
        const auto version = com::read_value<std::uint16_t>(*stream);
        // The anchor: its class id, then the point's own data (x and y).
        const GUID clsid = com::read_guid(*stream);
        // Nothing has been changed yet at this point, so a stream with another class id leaves the
        // callout as it was.
        if (clsid != CLSID_Point)
            return;
        const double x = com::read_value<double>(*stream);
        const double y = com::read_value<double>(*stream);
        anchor_ = new_point(x, y, nullptr);
        outline_ = nullptr;
        layout_dpi_ = screen_dpi();
        html_loaded_ = false;
        // Filled in a copy and assigned only when all six numbers were read, so a stream that ends
        // among them cannot leave a mix of old and new sizes.
        CalloutPlacement read_placement = placement_;
        for (double* target : {&read_placement.wInch, &read_placement.hInch, &read_placement.dxInch,
                               &read_placement.dyInch, &read_placement.arrowWidthInch, &read_placement.arrowShiftInch})
            *target = com::read_value<double>(*stream);
        placement_ = read_placement;
        // Without a complete style the position of the text is unknown, so reading stops here with
        // the anchor and placement already taken over.
        if (!style_.read(*stream, version))
            return;
        text_ = com::read_counted_string(*stream);
        const auto count = com::read_value<std::uint32_t>(*stream);
        auto& resources = body_.resources();
        resources.clear();
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::wstring address = com::read_counted_string(*stream);
            // The entry is made before its bytes are read: a picture of length 0, or one cut off
            // by the end of the stream, stays in the map as an empty entry.
            auto& bytes = resources[address];
            const auto length = com::read_value<std::uint32_t>(*stream);
            if (length != 0)
                bytes = com::read_bytes(*stream, length);
        }
    } catch (const _com_error&) {
        // A short or damaged stream keeps what was read and defaults.
    }
}

// Each string counts 4 bytes for its length and 2 per character, each picture 4 bytes more plus
// its data: an 11-character address with 1000 bytes adds 4 + 22 + 4 + 1000 = 1030.
std::uint64_t CCalloutElement::GetSizeMax()
{
    std::uint64_t size = 1024 + 54 + style_.size_max() + 4 + 2 * text_.size();
    for (const auto& [address, bytes] : body_.resources())
        size += 4 + 2 * address.size() + 4 + bytes.size();
    return size;
}

// Works in device pixels of the given display throughout and converts to inches only at the end.
IElementPtr CreateCalloutElement(IDisplay* display, IPoint* anchor, const std::wstring& html, const CalloutStyle& style)
{
    if (!display || !anchor)
        _com_issue_errorex(E_POINTER, L"A callout needs a display and an anchor.");
    auto element = com::make<CCalloutElement>();
    element->anchor_ = anchor;
    element->text_ = html;
    element->style_ = style;
    element->preview_shadow_ = true;
    if (!html.empty()) {
        element->body_.LoadHtml(html);
        // Marking the body as loaded keeps ensure_body_loaded from running PrepareBody at the
        // first draw, which would end the preview look too early.
        element->html_loaded_ = true;
    }
    QSize size = element->body_.MeasureContent();
    long w = size.width(), h = size.height();

    IDisplayTransformationPtr transformation = display->DisplayTransformation();
    const DeviceRect frame = transformation->DeviceFrame();
    long ax = 0, ay = 0;
    transformation->FromMapPoint(anchor, &ax, &ay);
    const double dpi = transformation->Resolution();
    const long m = px(0.1, dpi);
    const long room_right = frame.right - ax, room_left = ax - frame.left;
    const long room_up = ay - frame.top, room_down = frame.bottom - ay;

    // Content larger than the window is cut to it.
    h = std::min(h, frame.height() - 2 * m - 10);
    w = std::min(w, frame.width() - 2 * m - 10);
    // The minimum comes after the cut to the window and so wins over it: in a frame 70 pixels high
    // at 96 dpi the cut gives 70 - 18 - 10 = 42, raised here to 50.
    h = std::max(h, 50L);
    w = std::max(w, 100L);

    const bool to_right = room_right > w + 2 * m - 16;
    const bool to_left = !to_right && room_left > w + 2 * m - 16;
    const bool up = room_up > h + 2 * m + 16;
    const bool down = !up && room_down > h + 2 * m + 16;
    const long hx = w / 2 + m, hy = h / 2 + m;
    long dx = 0, dy = 0;
    // Room both ways: the body goes above or below and reaches 16 pixels past the anchor on its
    // near side. With w 288, h 192 and m 9, hx is 153 and hy 105; up and to the right gives dx 137
    // and dy -121, so the left edge is at ax - 16 and the bottom at ay - 16.
    if ((to_right || to_left) && (up || down)) {
        dy = up ? -hy - 16 : hy + 16;
        dx = to_left ? 16 - hx : hx - 16;
    } else if (to_right || to_left) {
        dx = to_left ? -hx - 16 : hx + 16;
        // Solved for the top edge: ay + dy - hy comes to frame.top + 5, whatever the anchor's
        // height. The next branch does the same with the left edge.
        dy = hy - ay + frame.top + 5;
    } else if (up || down) {
        dy = up ? -hy - 16 : hy + 16;
        dx = hx - ax + frame.left + 5;
    }
    // Each branch above sets a nonzero offset, so both are zero only when no side has room. The
    // body then goes to the roomier side and may reach past the frame.
    if (dx == 0 && dy == 0) {
        dx = room_right > room_left ? hx + 16 : -hx - 16;
        dy = hy - ay + frame.top + 5;
    }
    element->body_.Layout(w, h);
    element->placement_ = {w / dpi, h / dpi, dx / dpi, dy / dpi, 12 / dpi, 16 / dpi};
    // The body was laid out in this display's pixels, so its resolution replaces the screen's from
    // the constructor; drawn at the same resolution, the body's scale is 1.
    element->layout_dpi_ = dpi;
    // Must follow the placement and the anchor, from which the outline is worked out.
    element->outline_ = element->BuildOutline(display);
    return IElementPtr(element.get());
}

IElementPtr ElementFromStoredElement(IElement* element)
{
    try {
        IPersistStreamPtr persist(element);
        IElementPropertiesPtr properties(element);
        // The name alone is not enough, since anyone can name an element; class id, name and a
        // property set in the custom property must all agree.
        if (!persist || !properties || persist->GetClassID() != CLSID_PolygonElement ||
            properties->Name() != L"XCallout")
            return nullptr;
        const VARIANT custom = properties->CustomProperty();
        if (custom.vt() != VT_UNKNOWN)
            return nullptr;
        IPropertySetPtr set(custom.punkVal());
        IPointCollectionPtr points(element->Geometry());
        if (!set || !points || points->PointCount() == 0)
            return nullptr;
        auto callout = com::make<CCalloutElement>();
        // The stored outline is kept, so saving the callout again without moving it writes the
        // same shape.
        callout->outline_ = IGeometryPtr(points);
        callout->anchor_ = points->Point(0);
        if (ISpatialReferencePtr reference = IGeometryPtr(points)->SpatialReference())
            callout->anchor_->put_SpatialReference(reference);
        callout->LoadProperties(set);
        callout->layout_dpi_ = screen_dpi();
        // The text is there but not yet parsed; the first draw or mouse event loads it.
        callout->html_loaded_ = false;
        callout->preview_shadow_ = false;
        return IElementPtr(callout.get());
    } catch (const _com_error&) {
        return nullptr;
    }
}

}  // namespace velkor

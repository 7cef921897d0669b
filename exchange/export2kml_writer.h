#pragma once
// Writes one map layer (group layers as nested folders) to a KML file, or a
// KMZ when the path ends in ".kmz". The file is written beside the target
// and renamed over it at the end, keeping the earlier file's mode, so a
// failed or cancelled export leaves no file behind and an earlier file as
// it was. A path that is a file of a layer's own data is refused. Placemarks are built one at a
// time and streamed out, so large layers never sit in memory whole.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/carto/ilayer.h"
#include "platform/carto/imap.h"
#include "platform/carto/isymbol.h"
#include "platform/geometry/fwd.h"
#include "platform/xml/element.h"

namespace velkor {
class ProgressTracker;
class Progressor;
}  // namespace velkor
namespace xml {
class Document;
class StreamWriter;
}  // namespace xml

VK_INTERFACE(IFeature);
VK_INTERFACE(IFeatureLayer);
VK_INTERFACE(IPointCollection);

// The export options the export dialog collects.
struct KMLOpts {
    enum TAltUnits : std::int32_t { meters = 0, feet = 1 };
    enum TExtrudeAltMode : std::int32_t { clampedToGround = 0, relativeToGround = 1, absolute = 2 };

    bool showLabels = false;
    bool useBound = false;
    bool useSelected = false;
    std::wstring labelField;
    bool extrude = false;
    bool extrudeByField = false;
    std::wstring extrudeField;
    double extrudeValue = 0;
    bool drawSides = false;
    TAltUnits altUnits = meters;
    TExtrudeAltMode altMode = clampedToGround;
};

class Export2KMLWriter {
public:
    // The boundary may be null.
    Export2KMLWriter(IMap* map, IGeometry* boundary);
    ~Export2KMLWriter();
    Export2KMLWriter(const Export2KMLWriter&) = delete;
    Export2KMLWriter& operator=(const Export2KMLWriter&) = delete;

    // Raises _com_error or velkor::exception on failure and
    // velkor::OperationCancelledException on cancel; nothing is saved then.
    void write(const std::wstring& path, velkor::ProgressTracker& tracker, ILayer* layer, const KMLOpts* options);

    // Pixels per inch of the screen that line widths are converted for.
    static constexpr int screen_pixels_per_inch = 96;

private:
    struct StyleEntry {
        ISymbolPtr symbol;
        std::wstring id;
    };

    xml::Element element(const wchar_t* tag);
    xml::Element text_element(const wchar_t* tag, const std::wstring& text);

    // Styles of every exported layer's legend, in the order the layers are written.
    void make_styles(ILayer* layer);
    void write_layer(ILayer* layer, xml::StreamWriter& out);
    void write_feature_layer(IFeatureLayer* layer, xml::StreamWriter& out);
    xml::Element make_style(ISymbol* symbol);
    xml::Element make_line_style(ILineSymbol* symbol);
    xml::Element make_poly_style(IFillSymbol* symbol);
    xml::Element make_placemark(IFeature* feature, long label_index, long extrude_index, const std::wstring* style_id);
    xml::Element write_geometry(IGeometry* shape, xml::Element parent, double altitude);
    xml::Element write_point(IGeometry* geometry, xml::Element parent, double altitude);
    xml::Element write_polyline(IGeometry* geometry, xml::Element parent, double altitude);
    xml::Element write_polygon(IGeometry* geometry, xml::Element parent, double altitude);
    std::string coordinates_text(IPointCollection* points, double altitude) const;
    // Appends "x,y,z"; a coordinate that is not finite ends the export.
    void append_coordinate(std::string& text, IPoint* point, double altitude) const;
    void add_altitude_elements(xml::Element geometry_element);
    double altitude(double value) const;

    velkor::ProgressTracker* tracker_ = nullptr;
    IMapPtr map_;
    // Scratch document of the styles and of the placemark being built.
    std::unique_ptr<xml::Document> document_;
    std::vector<xml::Element> style_elements_;
    IGeometryPtr boundary_;
    // The boundary in the spatial reference of the layer being written.
    IGeometryPtr clip_boundary_;
    bool project_features_ = true;
    ISpatialReferencePtr output_reference_;
    std::vector<StyleEntry> style_table_;
    const KMLOpts* options_ = nullptr;
    // Names the feature being written, for messages.
    std::wstring feature_text_;
    // Characters of names that XML cannot hold, replaced in this export.
    std::size_t replaced_characters_ = 0;
    // Rings left out because they enclose no area at the precision written,
    // the features that lost any, and those left with no shape at all.
    std::size_t dropped_rings_ = 0;
    std::size_t features_with_dropped_rings_ = 0;
    std::size_t features_without_shape_ = 0;
};

namespace velkor::kml {
// Colour as KML's aabbggrr, from an RGB value (red in the low byte) and a transparency byte.
std::wstring color_text(long rgb, unsigned char transparency);
// A width in points as whole screen pixels, at least 1.
std::wstring width_text(double points);
}  // namespace velkor::kml

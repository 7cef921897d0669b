/*
 * Turns a layer, or a group of layers with all below it, into a KML file, or into a KMZ archive
 * when the path ends in .kmz. A first pass over the visible layers turns their legend symbols into
 * shared styles. A second pass writes nested folders and, feature by feature, placemarks that
 * point to those styles by id. Shapes are clipped in the layer's own reference, projected to the
 * output reference, simplified and then written as coordinate text. The options, the tracker, the
 * clip boundary and the counters for the closing warnings are members that write and the layer
 * methods set and the deeper methods read, so the steps depend on being called in that order.
 */
#include "exchange/export2kml_writer.h"

#include <cmath>
#include <cwctype>
#include <system_error>

#include "core/exception.h"
#include "core/object_clone.h"
#include "core/output_replaces_source.h"
#include "core/progress_tracker.h"
#include "core/resource_text.h"
#include "exchange/kml_strings.h"
#include "exchange/kml_values.h"
#include "exchange/kmz_archive.h"
#include "operations/progress_functions.h"
#include "platform/carto/feature_layer.h"
#include "platform/carto/ifeature_renderer.h"
#include "platform/carto/kept_files.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/persist_stream.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/where_clause.h"
#include "platform/geometry/coordinate_transform.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/igeometry_collection.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/ipolygon.h"
#include "platform/geometry/iring.h"
#include "platform/geometry/itopological_operator.h"
#include "platform/geometry/izaware.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/xml/document.h"
#include "platform/xml/stream_writer.h"

namespace velkor::kml {

// The input holds red in its lowest byte and blue in its third, and KML wants alpha, blue, green,
// red from the top byte down. The transparency byte becomes the alpha unchanged, so 255 is opaque
// in both. Pure red, 0x0000FF, with transparency 255 gives 0xFF0000FF.
std::wstring color_text(long rgb, unsigned char transparency)
{
    const auto value = static_cast<std::uint32_t>(rgb);
    const std::uint32_t red = value & 0xFF, green = (value >> 8) & 0xFF, blue = (value >> 16) & 0xFF;
    // The byte is widened before the shift: as a plain int, a value of 128 or more would be moved
    // into the sign bit.
    return color_text(static_cast<std::uint32_t>(transparency) << 24 | blue << 16 | green << 8 | red);
}

// Symbol widths are in points, 72 to the inch, while KML line widths are in pixels. The cast cuts
// the fraction off: at 96 pixels per inch 2 points would be 2.67 and give 2.
std::wstring width_text(double points)
{
    const auto pixels = static_cast<long>(points / 72.0 * Export2KMLWriter::screen_pixels_per_inch);
    // A thin line of, say, half a point would be cut to 0 pixels and vanish, so it gets 1.
    return std::to_wstring(pixels == 0 ? 1 : pixels);
}

}  // namespace velkor::kml

namespace {

bool has_kmz_ending(const std::wstring& path)
{
    // On a shorter path the subtraction below would wrap around, and substr would throw.
    if (path.size() < 4)
        return false;
    std::wstring ending = path.substr(path.size() - 4);
    for (auto& c : ending)
        c = static_cast<wchar_t>(std::towlower(c));
    return ending == L".kmz";
}

// The label text of a value; a null gives an empty name.
std::wstring label_text(const VARIANT& value)
{
    if (value.vt() == VT_NULL || value.vt() == VT_EMPTY)
        return {};
    VARIANT text;
    text.ChangeType(VT_BSTR, &value);
    return text.bstrVal();
}

// Whether the output would take the place of a file that a feature layer
// under `layer`, drawn or not, is read from.
bool replaces_a_source(ILayer* layer, const std::wstring& output)
{
    // Groups are searched to any depth, and the first hit ends the search. Visibility is not
    // asked, because a hidden layer's file would be lost just the same.
    if (ICompositeLayerPtr group{layer}) {
        for (long i = 0; i < group->Count(); ++i)
            if (replaces_a_source(group->Layer(i).get(), output))
                return true;
        return false;
    }
    // A layer that is neither a group nor a feature layer answers false without its source being
    // looked at.
    return IFeatureLayerPtr(layer) && utils::output_replaces_source(layer, output);
}

// SQLite takes a file of such a name for a side file of the database beside
// it: GDAL would not open that database, and its next opening deletes the file.
bool is_database_side_file(const std::wstring& path)
{
    // Only the file name counts, in lower case: "roads.gpkg-WAL" is caught, while a folder with
    // such an ending is not.
    std::wstring name = com::path_text(com::to_path(path).filename());
    for (auto& c : name)
        c = static_cast<wchar_t>(std::towlower(c));
    for (const std::wstring_view ending : {L"-journal", L"-wal", L"-shm"})
        if (name.size() > ending.size() && name.ends_with(ending))
            return true;
    return false;
}

// Whether the ring encloses an area at the six decimals the file keeps: a
// ring that is a spike walked out and back (A, B, A, A), or that shrinks to
// a point there, is no ring other programs read.
bool encloses_area_as_written(IPointCollection* ring)
{
    // A closed ring needs three different corners and the first one repeated, so fewer than four
    // points cannot enclose anything.
    const long count = ring->PointCount();
    if (count < 4)
        return false;
    // About the first vertex, in whole millionths, so that nothing is lost.
    auto millionths = [](double value) { return std::llround(value * 1e6); };
    const IPointPtr first = ring->Point(0);
    const double x0 = first->X(), y0 = first->Y();
    // Twice the signed area by the cross products of neighbouring vertices. Coordinate differences
    // may reach 1e18 millionths, which a long long holds, but their products reach 1e36 and need
    // 128 bits.
    __int128 twice_area = 0;
    // The first vertex is the origin, so the walk starts at (0, 0), and the edge back to it would
    // add nothing. For (0,0), (1,0), (0,1), (0,0) the terms are 0, 1e12 and 0: an area. For A, B,
    // A, A each term is 0: none.
    long long previous_x = 0, previous_y = 0;
    for (long i = 1; i < count; ++i) {
        const IPointPtr point = ring->Point(i);
        const double x = point->X(), y = point->Y();
        // Not finite or beyond every map: the writer refuses it with its reason.
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x - x0) > 1e12 || std::fabs(y - y0) > 1e12)
            return true;
        // Each coordinate is rounded before the subtraction, as it is in the file. Rounding the
        // difference instead could keep apart two vertices that are written alike.
        const long long dx = millionths(x) - millionths(x0), dy = millionths(y) - millionths(y0);
        twice_area += static_cast<__int128>(previous_x) * dy - static_cast<__int128>(dx) * previous_y;
        previous_x = dx;
        previous_y = dy;
    }
    // The sign tells only the direction of the walk, so both directions count as an area.
    return twice_area != 0;
}

// Shapes without Z values lie at 0. A Z-aware point whose Z was not set reads as NaN and also
// gives 0; otherwise append_coordinate would refuse the whole feature for it. An infinite Z is
// passed on and refused there.
double z_of(IPoint* point)
{
    IZAwarePtr aware(point);
    if (!aware || !aware->ZAware())
        return 0;
    const double z = point->Z();
    return std::isnan(z) ? 0 : z;
}

}  // namespace

// 4326 is WGS 84 in degrees of longitude and latitude, the reference KML coordinates are in. One
// object serves the projection of every layer.
Export2KMLWriter::Export2KMLWriter(IMap* map, IGeometry* boundary)
    : map_(map), boundary_(boundary),
      output_reference_(create_spatial_reference_environment()->CreateGeographicCoordinateSystem(4326))
{
}

Export2KMLWriter::~Export2KMLWriter() = default;

// The options are required, but the layer may be null, which gives a file with an empty Document.
// The tracker and the options are kept as plain pointers for the methods called below, so both
// must live until the call returns.
void Export2KMLWriter::write(const std::wstring& path, velkor::ProgressTracker& tracker, ILayer* layer,
                             const KMLOpts* options)
{
    if (!options)
        _com_issue_error(E_POINTER);
    // All refusals come before the output is opened, so a refused export leaves an existing file
    // at that path as it was.
    if (is_database_side_file(path))
        throw velkor::exception(velkor::format_string_1(velkor::kml_strings::OutputIsDatabaseSideFile, path));
    if (layer && replaces_a_source(layer, path))
        throw velkor::exception(velkor::load_string(velkor::kml_strings::SameStorage));
    if (const std::wstring refusal = carto::kept_file_refusal(com::to_path(path)); !refusal.empty())
        throw velkor::exception(refusal);
    tracker_ = &tracker;
    options_ = options;
    replaced_characters_ = 0;
    dropped_rings_ = 0;
    features_with_dropped_rings_ = 0;
    features_without_shape_ = 0;
    document_ = std::make_unique<xml::Document>();
    style_elements_.clear();
    if (layer)
        make_styles(layer);

    const bool kmz = has_kmz_ending(path);
    // Declared ahead of the stream writer, the folder object is destroyed after it, so it outlives
    // the file being written inside.
    std::unique_ptr<velkor::kml::TempFolder> scratch;
    std::filesystem::path kml_path = com::to_path(path);
    if (kmz) {
        scratch = std::make_unique<velkor::kml::TempFolder>();
        // A KMZ is a zip archive around a KML file, by custom named doc.kml. The text is written
        // here first and packed into the requested path once it is complete.
        kml_path = scratch->path() / "doc.kml";
    }
    std::unique_ptr<xml::StreamWriter> out;
    try {
        out = std::make_unique<xml::StreamWriter>(kml_path);
    } catch (const std::system_error&) {
        // The message names the path the user asked for, not the scratch file that a KMZ is built
        // from.
        throw velkor::exception(L"Cannot write the file \"" + path + L"\".");
    }
    // Other programs open KML only under its root element; the tree below
    // it is the document as the export builds it.
    out->open_element(L"kml");
    out->attribute(L"xmlns", L"http://www.opengis.net/kml/2.2");
    out->open_element(L"Document");
    // Each style went on top of the ones before it: the last made comes first.
    for (auto style = style_elements_.rbegin(); style != style_elements_.rend(); ++style)
        out->element(*style);
    if (layer)
        write_layer(layer, *out);
    out->close_element();
    out->close_element();
    // A cancelled or failed export leaves by an exception before this line and is never committed.
    // Packing waits for the commit, because it reads the finished file.
    bool saved = out->commit();
    if (saved && kmz)
        saved = velkor::kml::pack_kmz(kml_path, com::to_path(path));
    if (!saved)
        throw velkor::exception(L"Cannot write the file \"" + path + L"\".");
    // The warnings come after the save has succeeded, since they speak of a file that was written.
    if (replaced_characters_ > 0)
        tracker.report_warning(std::to_wstring(replaced_characters_) +
                               L" characters that an XML file cannot hold were replaced by \uFFFD in the names "
                               L"written to \"" +
                               path + L"\".");
    if (dropped_rings_ > 0)
        tracker.report_warning(velkor::format_string(
            res::str::kml_rings_without_area_left_out,
            {std::to_wstring(dropped_rings_).c_str(), std::to_wstring(features_with_dropped_rings_).c_str(),
             std::to_wstring(features_without_shape_).c_str(), path.c_str()}));
}

xml::Element Export2KMLWriter::element(const wchar_t* tag)
{
    return document_->create_element(tag);
}

// Names and other texts pass through here so that characters XML cannot hold are replaced and
// added to the count that write reports at the end.
xml::Element Export2KMLWriter::text_element(const wchar_t* tag, const std::wstring& text)
{
    auto result = element(tag);
    result.set_text(velkor::kml::xml_text(text, replaced_characters_));
    return result;
}

// Walks the layers by the same visibility rule as write_layer: a hidden group hides all its
// children, so no styles are made for layers that are not written.
void Export2KMLWriter::make_styles(ILayer* layer)
{
    if (!layer->Visible())
        return;
    if (ICompositeLayerPtr group{layer}) {
        for (long i = 0; i < group->Count(); ++i)
            make_styles(group->Layer(i).get());
        return;
    }
    IGeoFeatureLayerPtr geo_layer(layer);
    if (!IFeatureLayerPtr(layer))
        return;
    ILegendInfoPtr legend(geo_layer ? geo_layer->Renderer() : nullptr);
    // A visible feature layer whose renderer offers no legend ends the export here, because its
    // styles could not be collected.
    if (!legend)
        _com_issue_error(E_POINTER);
    for (long g = 0; g < legend->LegendGroupCount(); ++g) {
        auto group = legend->LegendGroup(g);
        for (long c = 0; c < group->ClassCount(); ++c) {
            auto symbol = group->Class(c)->Symbol();
            if (!symbol)
                continue;
            // The table keeps a copy of its own, so the later comparison does not depend on what
            // happens to the renderer's symbol in the meantime.
            ISymbolPtr copy(utils::clone_object(IPersistStreamPtr(symbol)));
            // Symbols that are neither lines nor fills give an empty element and no table entry,
            // so their features are written without a style reference.
            if (auto style = make_style(copy.get())) {
                // The number is the table's size before the entry goes in: an empty table gives
                // "style0", the next entry "style1". Equal symbols get an entry each, and the
                // lookup takes the first one.
                std::wstring id = L"style" + std::to_wstring(style_table_.size());
                style.set_attribute(L"id", id);
                style_table_.push_back({copy, id});
                style_elements_.push_back(style);
            }
        }
    }
}

// Groups become nested folders, with their children inside in layer order. Layers of other kinds
// leave no trace in the file.
void Export2KMLWriter::write_layer(ILayer* layer, xml::StreamWriter& out)
{
    if (!layer->Visible())
        return;
    if (ICompositeLayerPtr group{layer}) {
        out.open_element(L"Folder");
        auto name = text_element(L"name", layer->Name());
        out.element(name);
        name.destroy();
        for (long i = 0; i < group->Count(); ++i)
            write_layer(group->Layer(i).get(), out);
        out.close_element();
        return;
    }
    if (IFeatureLayerPtr feature_layer{layer})
        write_feature_layer(feature_layer.get(), out);
}

void Export2KMLWriter::write_feature_layer(IFeatureLayer* layer, xml::StreamWriter& out)
{
    IFeatureRendererPtr renderer = IGeoFeatureLayerPtr(layer)->Renderer();
    out.open_element(L"Folder");
    auto name = text_element(L"name", ILayerPtr(layer)->Name());
    out.element(name);
    name.destroy();
    auto feature_class = layer->FeatureClass();
    if (!feature_class)
        _com_issue_error(E_POINTER);
    clip_boundary_ = nullptr;
    const auto layer_reference = IGeoDatasetPtr(feature_class)->SpatialReference();
    // Features already in the output reference need no projection each.
    project_features_ = true;
    try {
        project_features_ = CoordinateTransform::create(layer_reference.get(), output_reference_.get()) != nullptr;
    } catch (const _com_error&) {
        // Project reports it for the first feature.
    }
    // Stays null without a boundary, and the searches below then take all features of the layer or
    // selection.
    ISpatialFilterPtr filter;
    if (boundary_ && options_->useBound) {
        // Each layer clips with its own copy, projected into its own reference.
        clip_boundary_ = IGeometryPtr(IClonePtr(boundary_)->Clone());
        if (layer_reference)
            clip_boundary_->Project(layer_reference.get());
        filter = gdb::new_spatial_filter();
        filter->putref_Geometry(clip_boundary_.get());
        // The filter merely picks the features that meet the boundary; cutting them to it is left
        // to write_geometry.
        filter->put_SpatialRel(esriSpatialRelIntersects);
        filter->put_GeometryField(feature_class->ShapeFieldName());
    }
    try {
        renderer->PrepareFilter(feature_class.get(), filter.get());
    } catch (const _com_error&) {
        // The export goes on without the renderer's fields.
    }

    // A missing label field ends the export instead of giving nameless placemarks. Without labels
    // the index is -1 and is not used.
    const long label_index = options_->showLabels ? feature_class->FindField(options_->labelField) : -1;
    if (options_->showLabels && label_index < 0)
        throw velkor::exception(L"The label field \"" + options_->labelField + L"\" does not exist.");
    // Left at -1, it tells make_placemark to take the fixed altitude from the options.
    long extrude_index = -1;
    if (options_->extrude && options_->extrudeByField) {
        extrude_index = feature_class->FindField(options_->extrudeField);
        if (extrude_index < 0)
            throw velkor::exception(L"The altitude field \"" + options_->extrudeField + L"\" does not exist.");
    }

    // Both cursors recycle: the next row may reuse the same feature object, so a callback must
    // finish with a feature before it returns and must not keep it.
    auto for_each_feature = [&](auto&& take) {
        if (options_->useSelected) {
            auto cursor = IFeatureSelectionPtr(layer)->SelectionSet()->Search(filter.get(), true);
            while (auto row = cursor->NextRow())
                take(IFeaturePtr(row).get());
        } else {
            auto cursor = layer->Search(filter.get(), true);
            while (auto feature = cursor->NextFeature())
                take(feature.get());
        }
    };
    // The class counts the layer's features without reading them (its count
    // of a spatial filter is the exact test the search makes); a selection
    // is counted by reading it.
    long count = 0;
    if (options_->useSelected) {
        for_each_feature([&](IFeature*) { ++count; });
    } else {
        // The feature class knows nothing of the layer's definition query, so that condition is
        // joined in by hand. This is done on a copy, because the original filter still goes to the
        // search, where the layer applies its own definition.
        IQueryFilterPtr counted = filter ? IQueryFilterPtr(filter->Clone()) : gdb::new_query_filter();
        if (IFeatureLayerDefinitionPtr definition{layer})
            counted->put_WhereClause(
                gdb::combine_where_clauses(counted->WhereClause(), definition->DefinitionExpression()));
        count = feature_class->FeatureCount(counted.get());
    }

    auto progressor = velkor::make_progressor(*tracker_, L"Exporting " + std::to_wstring(count) + L" features",
                                              static_cast<int>(count), 0);
    const std::wstring layer_name = ILayerPtr(layer)->Name();
    // Renderers hand out the same symbol object for the features of a
    // class: its style is looked up once (IsEqual compares saved properties).
    IClonePtr last_symbol;
    // Points into the style table, which does not grow while features are written, so the address
    // stays valid.
    const std::wstring* last_style_id = nullptr;
    for_each_feature([&](IFeature* feature) {
        // Remains null when the renderer gives no symbol or the table has no equal one; the
        // placemark then has no styleUrl.
        const std::wstring* style_id = nullptr;
        if (auto symbol = renderer->SymbolByFeature(feature)) {
            IClonePtr feature_symbol(symbol);
            if (feature_symbol && feature_symbol.get() == last_symbol.get()) {
                style_id = last_style_id;
            } else {
                for (const auto& entry : style_table_)
                    if (feature_symbol && feature_symbol->IsEqual(IClonePtr(entry.symbol).get())) {
                        style_id = &entry.id;
                        break;
                    }
                // A search without a match is remembered as well, so a symbol that has no style
                // does not cost a walk through the table for each feature.
                last_symbol = feature_symbol;
                last_style_id = style_id;
            }
        }
        // Set before the placemark is built, because append_coordinate begins its error message
        // with it.
        feature_text_ = L"The feature " + std::to_wstring(feature->OID()) + L" of the layer \"" + layer_name + L"\"";
        auto placemark = make_placemark(feature, label_index, extrude_index, style_id);
        out.element(placemark);
        // Each placemark is let go once it is in the stream, so that a layer with many features
        // does not pile up in memory as one tree.
        placemark.destroy();
        if (progressor) {
            // Cancelling is checked after each feature, and the exception leaves write before the
            // commit.
            if (progressor->cancelled())
                velkor::throw_operation_cancelled();
            progressor->position(progressor->position() + 1);
        }
    });
    out.close_element();
}

// Tries the line interface and then the fill interface. The empty element for other symbols tests
// as false in make_styles.
xml::Element Export2KMLWriter::make_style(ISymbol* symbol)
{
    if (ILineSymbolPtr line{symbol})
        return make_line_style(line.get());
    if (IFillSymbolPtr fill{symbol})
        return make_poly_style(fill.get());
    return {};
}

// Gives a whole Style with LineStyle as its sole child. make_poly_style counts on that when it
// takes the first child as its outline.
xml::Element Export2KMLWriter::make_line_style(ILineSymbol* symbol)
{
    auto style = element(L"Style");
    auto line_style = style.append_child(element(L"LineStyle"));
    auto color = symbol->Color();
    line_style.append_child(text_element(L"color", velkor::kml::color_text(color->RGB(), color->Transparency())));
    line_style.append_child(text_element(L"width", velkor::kml::width_text(symbol->Width())));
    return style;
}

xml::Element Export2KMLWriter::make_poly_style(IFillSymbol* symbol)
{
    auto style = element(L"Style");
    // Built apart from the style and attached last, because LineStyle has to stand before
    // PolyStyle inside a Style.
    auto poly_style = element(L"PolyStyle");
    auto color = symbol->Color();
    poly_style.append_child(text_element(L"color", velkor::kml::color_text(color->RGB(), color->Transparency())));
    bool outlined = false;
    if (auto outline = symbol->Outline()) {
        // The LineStyle belongs to the Style that was just made for the outline, so a deep copy of
        // it goes into this one.
        style.append_child(make_line_style(outline.get()).first_child().deep_clone());
        outlined = true;
    }
    // The schema's order: fill before outline.
    ISimpleFillSymbolPtr simple(symbol);
    // Only a simple fill with the null style counts as unfilled. Fill symbols of other kinds have
    // no such setting here and are written as filled.
    poly_style.append_child(text_element(L"fill", simple && simple->Style() == esriSFSNull ? L"0" : L"1"));
    poly_style.append_child(text_element(L"outline", outlined ? L"1" : L"0"));
    style.append_child(poly_style);
    return style;
}

// The indexes come from write_feature_layer: extrude_index is negative when the altitude is fixed,
// and label_index is valid whenever labels are on.
xml::Element Export2KMLWriter::make_placemark(IFeature* feature, long label_index, long extrude_index,
                                              const std::wstring* style_id)
{
    auto placemark = element(L"Placemark");
    // Without extrusion nothing is added to the points' own Z values.
    double height = 0;
    if (options_->extrude) {
        double value = options_->extrudeValue;
        if (extrude_index >= 0) {
            VARIANT number;
            // The field may hold an integer or another number type, so its value is converted to a
            // double first.
            number.ChangeType(VT_R8, &static_cast<const VARIANT&>(feature->Value(extrude_index)));
            value = number.dblVal();
        }
        height = altitude(value);
    }
    // The schema's order: the style reference comes before the geometry.
    if (options_->showLabels)
        placemark.append_child(text_element(L"name", label_text(feature->Value(label_index))));
    if (style_id)
        placemark.append_child(text_element(L"styleUrl", L"#" + *style_id));
    // A feature without a shape still gets its placemark, with name and style alone.
    if (auto shape = feature->Shape())
        write_geometry(shape.get(), placemark, height);
    return placemark;
}

// KML altitudes are in metres: 100 feet become 30.48, and values already in metres pass unchanged.
double Export2KMLWriter::altitude(double value) const
{
    return options_->extrude && options_->altUnits == KMLOpts::feet ? value * 0.3048 : value;
}

// The order matters: the clip boundary is in the layer's reference, so clipping must come before
// projecting, and simplifying comes last to tidy what both left behind. All of it happens on a
// clone, so the feature's own shape is not altered.
xml::Element Export2KMLWriter::write_geometry(IGeometry* shape, xml::Element parent, double altitude)
{
    IGeometryPtr copy(IClonePtr(shape)->Clone());
    if (clip_boundary_) {
        try {
            // Asking for the shape's own dimension keeps a polygon a polygon: where it only
            // touches the boundary along an edge, the result is empty and not a line. If the call
            // throws, the copy has not been replaced.
            copy = ITopologicalOperatorPtr(copy)->Intersect(clip_boundary_.get(), copy->Dimension());
        } catch (const _com_error&) {
            // That feature goes on unclipped.
        }
    }
    if (project_features_)
        copy->Project(output_reference_.get());
    ITopologicalOperatorPtr(copy)->Simplify();
    switch (copy->GeometryType()) {
    case esriGeometryPolyline: return write_polyline(copy.get(), parent, altitude);
    case esriGeometryPolygon: return write_polygon(copy.get(), parent, altitude);
    case esriGeometryPoint:
    case esriGeometryMultipoint: return write_point(copy.get(), parent, altitude);
    default: return parent;
    }
}

// A multipoint goes through the first branch, which calls this method again for each of its points
// inside one MultiGeometry. A single point has no point collection and falls through to the second
// part.
xml::Element Export2KMLWriter::write_point(IGeometry* geometry, xml::Element parent, double altitude)
{
    if (IPointCollectionPtr points{geometry}) {
        auto multi = element(L"MultiGeometry");
        for (long i = 0; i < points->PointCount(); ++i)
            write_point(points->Point(i).get(), multi, altitude);
        parent.append_child(multi);
        return parent;
    }
    IPointPtr point(geometry);
    auto point_element = element(L"Point");
    add_altitude_elements(point_element);
    std::string text;
    append_coordinate(text, point.get(), altitude);
    point_element.append_child(element(L"coordinates")).set_utf8_text(text);
    parent.append_child(point_element);
    return parent;
}

xml::Element Export2KMLWriter::write_polyline(IGeometry* geometry, xml::Element parent, double altitude)
{
    IGeometryCollectionPtr parts(geometry);
    // Several parts need a MultiGeometry around them, because a placemark holds one geometry; a
    // single part goes straight into the parent. A line that clipping left with no parts adds
    // nothing.
    xml::Element container = parent;
    if (parts->GeometryCount() > 1)
        container = parent.append_child(element(L"MultiGeometry"));
    for (long i = 0; i < parts->GeometryCount(); ++i) {
        IPointCollectionPtr points(parts->Geometry(i));
        if (!points)
            continue;
        auto line = element(L"LineString");
        add_altitude_elements(line);
        line.append_child(element(L"coordinates")).set_utf8_text(coordinates_text(points.get(), altitude));
        container.append_child(line);
    }
    return parent;
}

// Writes one Polygon for each exterior ring, with its holes inside. Rings are judged twice:
// exteriors before anything is written, and holes while their polygon is built.
xml::Element Export2KMLWriter::write_polygon(IGeometry* geometry, xml::Element parent, double altitude)
{
    IPolygonPtr polygon(geometry);
    auto exteriors = polygon->QueryExteriorRings();
    xml::Element container = parent;
    auto boundary = [&](const wchar_t* tag, IRing* ring) {
        auto wrapper = element(tag);
        wrapper.append_child(element(L"LinearRing"))
            .append_child(element(L"coordinates"))
            .set_utf8_text(coordinates_text(IPointCollectionPtr(ring).get(), altitude));
        return wrapper;
    };
    // Rings without an area as written are left out, with their holes:
    // readers refuse them. They are counted for the closing warning.
    const std::size_t dropped_before = dropped_rings_;
    std::erase_if(exteriors, [&](const IRingPtr& ring) {
        if (encloses_area_as_written(IPointCollectionPtr(ring).get()))
            return false;
        // The holes go with their exterior ring and are counted too: a dropped ring with two holes
        // adds 3.
        dropped_rings_ += 1 + polygon->QueryInteriorRings(ring.get()).size();
        return true;
    });
    // Decided after the dropping: of three exterior rings with two left out, the remaining one is
    // written as a plain Polygon.
    if (exteriors.size() > 1)
        container = parent.append_child(element(L"MultiGeometry"));
    for (const auto& exterior : exteriors) {
        auto polygon_element = element(L"Polygon");
        add_altitude_elements(polygon_element);
        polygon_element.append_child(boundary(L"outerBoundaryIs", exterior.get()));
        for (const auto& interior : polygon->QueryInteriorRings(exterior.get())) {
            if (encloses_area_as_written(IPointCollectionPtr(interior).get()))
                polygon_element.append_child(boundary(L"innerBoundaryIs", interior.get()));
            else
                ++dropped_rings_;
        }
        container.append_child(polygon_element);
    }
    // The feature is counted once, however many rings it lost. When no exterior ring is left, its
    // placemark has no geometry, and the warning gives the number of such features separately.
    if (dropped_rings_ > dropped_before) {
        ++features_with_dropped_rings_;
        if (exteriors.empty())
            ++features_without_shape_;
    }
    return parent;
}

// Spaces separate the points and commas the values within a point, so no space may get inside a
// point. No points give an empty text.
std::string Export2KMLWriter::coordinates_text(IPointCollection* points, double altitude) const
{
    std::string text;
    const long count = points->PointCount();
    for (long i = 0; i < count; ++i) {
        if (i > 0)
            text += ' ';
        append_coordinate(text, points->Point(i).get(), altitude);
    }
    return text;
}

// Longitude comes first, then latitude, then the point's own Z plus the altitude from the options:
// a Z of 12 with 30.48 added gives 42.48. One value that is not finite ends the whole export with
// a message naming the feature.
void Export2KMLWriter::append_coordinate(std::string& text, IPoint* point, double altitude) const
{
    const double x = point->X(), y = point->Y(), z = z_of(point) + altitude;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        throw velkor::exception(feature_text_ + L" has a coordinate that is not a finite number; KML cannot hold it.");
    text += velkor::kml::fixed_bytes(x);
    text += ',';
    text += velkor::kml::fixed_bytes(y);
    text += ',';
    text += velkor::kml::fixed_bytes(z);
}

// Must be called on a new geometry element before its coordinates or boundaries are appended,
// because the schema puts these settings first.
void Export2KMLWriter::add_altitude_elements(xml::Element geometry_element)
{
    if (!options_->extrude)
        return;
    // The schema's order: extrude before altitudeMode.
    geometry_element.append_child(text_element(L"extrude", options_->drawSides ? L"1" : L"0"));
    auto mode = element(L"altitudeMode");
    switch (options_->altMode) {
    case KMLOpts::clampedToGround: mode.set_text(L"clampedToGround"); break;
    case KMLOpts::relativeToGround: mode.set_text(L"relativeToGround"); break;
    case KMLOpts::absolute: mode.set_text(L"absolute"); break;
    }
    geometry_element.append_child(mode);
}

/*
 * Walks a list of features for the report and answers questions about the current one: its shape,
 * layer, name, units and measures. Next() moves the cursor and drops the previous shape, and
 * CurrentShape() then loads the new one on demand or returns the part set in its place. Measures
 * are taken on a copy in the output spatial reference, either geodesically or in the plane with a
 * unit factor. Adding to or clearing the list rewinds the cursor, so the list should be complete
 * before the walk starts. The map document supplies units, scale and title where nothing more
 * specific is set, and the map options are kept in the user's registry.
 */
#include "report/arc_data_source_manager.h"

#include <cmath>
#include <set>
#include <stdexcept>

#include "platform/carto/imap.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geometry/geodesic_measure.h"
#include "platform/geometry/iarea.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/icurve.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/units.h"
#include "platform/geometry/units_unit_object.h"
#include "platform/ui/message_box_style.h"
#include "platform/win/registry_key.h"
#include "report/feature_data_sources.h"
#include "report/lx_error_box.h"
#include "report/lx_resources.h"
#include "report/lx_section.h"
#include "report/map_frame_drawing.h"
#include "report/map_frame_geometry.h"
#include "res/string_ids.h"

namespace {

// The names the report shows; the factors are the platform's units table.
const wchar_t* const unit_names[] = {L"Unknown units", L"Inches",         L"Points",      L"Feet",        L"Yards",
                                     L"Miles",         L"Nautical Miles", L"Millimeters", L"Centimeters", L"Meters",
                                     L"Kilometers",    L"Degrees",        L"Decimeters"};

// Both are positions in unit_names as well as unit codes, so the array's order must not change.
constexpr int decimal_degrees = 11, meters = 9;

}  // namespace

int unit_code_of(ISpatialReference* reference)
{
    if (!reference)
        return 0;
    if (IGeographicCoordinateSystemPtr geographic(reference); geographic)
        return decimal_degrees;
    if (IProjectedCoordinateSystemPtr projected(reference); projected) {
        const ILinearUnitPtr unit = projected->CoordinateUnit();
        if (!unit)
            return 0;
        // The unit is found by its size in metres, not by its name. The comparison is exact, so a
        // linear unit whose factor equals no row ends as 0. Degrees are skipped because they have
        // no size in metres.
        for (int code = 1; code <= 12; ++code)
            if (code != decimal_degrees &&
                units::meters_per_unit(static_cast<esriUnits>(code)) == unit->MetersPerUnit())
                return code;
    }
    return 0;
}

namespace {

bool is_known(ISpatialReference* reference)
{
    return IGeographicCoordinateSystemPtr(reference) || IProjectedCoordinateSystemPtr(reference);
}

bool is_geographic(IGeometry* shape)
{
    return shape && IGeographicCoordinateSystemPtr(shape->SpatialReference());
}

// A copy of the geometry in the output spatial reference, when one is set.
IGeometryPtr measured_copy(IGeometry* geometry, ISpatialReference* output_reference)
{
    // Project() changes a geometry in place, so it works on a clone and the caller's shape keeps
    // its coordinates.
    IClonePtr clone = IClonePtr(geometry)->Clone();
    IGeometryPtr copy(clone);
    if (output_reference)
        copy->Project(output_reference);
    return copy;
}

}  // namespace

std::wstring unit_name(int code)
{
    if (code < 0 || code > 12)
        throw std::runtime_error("Unknown units");
    return unit_names[code];
}

double meters_per_unit(int code)
{
    if (code < 0 || code > 12)
        throw std::runtime_error("Unknown units");
    return units::meters_per_unit(static_cast<esriUnits>(code));
}

IUnitPtr unit_object(int code)
{
    // Degrees must be handled before the linear case, because their metre factor is 0.
    if (code == decimal_degrees)
        return IUnitPtr(make_angular_unit(unit_name(code), units::radians_per_unit(esriDecimalDegrees), 0));
    if (code <= 0 || code > 12)
        throw std::runtime_error("Unknown units");
    return IUnitPtr(make_linear_unit(unit_name(code), meters_per_unit(code), 0));
}

// Data-source manager.

CArcDataSourceManager::CArcDataSourceManager() = default;
CArcDataSourceManager::~CArcDataSourceManager() = default;

IDatasetManager& CArcDataSourceManager::DatasetManagerAt(long index)
{
    if (index == 0)
        return datasets_;
    if (index < 0 || index >= DatasetManagerCount())
        throw std::out_of_range("no dataset manager at that index");
    // Index 0 is the standalone tables, so the fixed kinds are shifted by one: index 1 is
    // standard_[0].
    return standard_[static_cast<std::size_t>(index - 1)];
}

// Stores a copy of the feature read afresh by its object ID, not the object passed in. The
// failures throw before the list is touched, so a failed call leaves both list and cursor as they
// were.
void CArcDataSourceManager::AddFeature(IFeature* feature, const std::wstring& name, IFeatureLayer* layer)
{
    if (!feature)
        return;
    const long long oid = feature->OID();
    IFeatureClassPtr feature_class(feature->Table());
    // With joins switched off, the row is read from the layer's own feature class instead of the
    // table the feature came from. Without a layer the feature's table is used either way.
    if (!show_joins_ && layer)
        feature_class = layer->FeatureClass();
    if (!feature_class)
        throw std::runtime_error("the feature belongs to no feature class");
    IFeaturePtr fetched = feature_class->GetFeature(oid);
    if (!fetched)
        throw std::runtime_error("the feature is no longer in its feature class");
    features_.push_back({fetched, name, IFeatureLayerPtr(layer)});
    Rewind();
}

void CArcDataSourceManager::ClearFeatureList()
{
    features_.clear();
    Rewind();
}

// Entries without a layer count together as one: layers A, A, none, none give 2.
long CArcDataSourceManager::DistinctLayerCount() const
{
    std::set<const void*> layers;
    for (const auto& e : features_)
        layers.insert(e.layer ? dynamic_cast<const void*>(static_cast<IUnknown*>(e.layer.get())) : nullptr);
    return static_cast<long>(layers.size());
}

// Resets the position only. The current feature and shape stay set until Next() or
// ForgetCurrentFeature(), but CurrentLayer() and CurrentName() are empty while the position is -1.
void CArcDataSourceManager::Rewind()
{
    iterator_ = -1;
}

IFeaturePtr CArcDataSourceManager::Next()
{
    // A shape set for the previous feature must not be taken for the next one's.
    current_shape_ = nullptr;
    if (iterator_ + 1 >= static_cast<std::ptrdiff_t>(features_.size())) {
        // The cursor is parked just past the end, so further calls keep returning null until a
        // rewind. With two features the position runs -1, 0, 1, 2.
        iterator_ = static_cast<std::ptrdiff_t>(features_.size());
        current_feature_ = nullptr;
        return nullptr;
    }
    ++iterator_;
    current_feature_ = features_[static_cast<std::size_t>(iterator_)].feature;
    return current_feature_;
}

IFeaturePtr CArcDataSourceManager::CurrentFeature() const
{
    return current_feature_;
}

IFeatureLayerPtr CArcDataSourceManager::CurrentLayer() const
{
    // The feature can outlast its place in the list after a rewind or a clear, so the position is
    // checked as well before indexing.
    if (!current_feature_ || iterator_ < 0 || iterator_ >= static_cast<std::ptrdiff_t>(features_.size()))
        return nullptr;
    return features_[static_cast<std::size_t>(iterator_)].layer;
}

std::wstring CArcDataSourceManager::CurrentName() const
{
    if (!current_feature_ || iterator_ < 0 || iterator_ >= static_cast<std::ptrdiff_t>(features_.size()))
        return {};
    return features_[static_cast<std::size_t>(iterator_)].name;
}

// Loads the feature's shape on first use and keeps it, which is why the member is mutable. A shape
// given to SetCurrentShape() takes precedence until the next move; setting null brings back the
// feature's own shape.
IGeometryPtr CArcDataSourceManager::CurrentShape() const
{
    if (!current_shape_ && current_feature_)
        current_shape_ = current_feature_->Shape();
    return current_shape_;
}

void CArcDataSourceManager::ForgetCurrentFeature()
{
    current_feature_ = nullptr;
    current_shape_ = nullptr;
}

void CArcDataSourceManager::SetCurrentRelatedRow(IRow* row, const std::wstring& relate_name)
{
    related_row_ = row;
    // Ending a related row with null leaves the last relate name readable through RelateName().
    if (row)
        relate_name_ = relate_name;
}

// While a related row is set, its relate name stands in for the layer name, just as FieldsRow()
// prefers that row to the feature.
std::wstring CArcDataSourceManager::LayerNameValue() const
{
    if (related_row_)
        return relate_name_;
    if (ILayerPtr layer(CurrentLayer()); layer)
        return layer->Name();
    return {};
}

IRowPtr CArcDataSourceManager::FieldsRow() const
{
    if (related_row_)
        return related_row_;
    return IRowPtr(current_feature_);
}

std::unique_ptr<ILxDataSource> CArcDataSourceManager::MakeDataSource(CLxDetail& band)
{
    std::unique_ptr<ILxDataSource> source = make_feature_data_source(band.Kind());
    // A source that fails to initialise is destroyed here, so the caller gets either a ready
    // source or null.
    if (!source || !source->Initialise(&band))
        return nullptr;
    return source;
}

std::wstring CArcDataSourceManager::ReportTitle() const
{
    if (!title_.empty())
        return title_;
    if (IDocumentPtr document(document_); document) {
        std::wstring title = document->Title();
        // Cuts at the last dot only, so "Parcels.north.mxd" becomes "Parcels.north".
        if (const auto dot = title.rfind(L'.'); dot != std::wstring::npos)
            title = title.substr(0, dot);
        return title;
    }
    return {};
}

void CArcDataSourceManager::SetMapOptions(int clip_type, int draw_type, int draw_style, bool mark)
{
    clip_type_ = clip_type;
    draw_type_ = draw_type;
    draw_style_ = draw_style;
    mark_ = mark;
}

// Null when no document is set, so callers test the result before using it.
IMapPtr CArcDataSourceManager::focus_map() const
{
    return document_ ? document_->FocusMap() : nullptr;
}

void CArcDataSourceManager::DrawMapFrame(IGeoScreen& screen, const LxRectD& frame, const LxMapOptions& options)
{
    draw_map_frame(*this, screen, frame, options);
}

void CArcDataSourceManager::DrawMapSurround(int kind, IGeoScreen& screen, const LxRectD& frame, int marker)
{
    draw_map_surround(*this, kind, screen, frame, marker);
}

// Returns 0 when no frame has been drawn and there is no focus map either.
double CArcDataSourceManager::SurroundScale() const
{
    if (last_map_scale_ > 0)
        return last_map_scale_;
    IMapPtr map = focus_map();
    return map ? map->MapScale() : 0;
}

std::wstring CArcDataSourceManager::ScaleText() const
{
    return lx::scale_text(SurroundScale());
}

// A shape in a known coordinate system decides the unit itself, and the setting counts only when
// there is no such system. If the result is still 0, the focus map's units are used, which also
// covers a projected system whose linear unit matches no row.
int CArcDataSourceManager::SourceUnit() const
{
    int code = 0;
    if (IGeometryPtr shape = CurrentShape(); shape) {
        ISpatialReferencePtr reference = shape->SpatialReference();
        code = reference && is_known(reference) ? unit_code_of(reference) : source_unit_setting_;
    } else {
        code = source_unit_setting_;
    }
    if (code == 0)
        if (IMapPtr map = focus_map(); map)
            code = static_cast<int>(map->MapUnits());
    return code;
}

int CArcDataSourceManager::OutputUnit() const
{
    // Lengths need a linear unit, so a map that reports unknown units or degrees falls back to
    // metres.
    auto map_distance_units = [&] {
        int code = 0;
        if (IMapPtr map = focus_map(); map)
            code = static_cast<int>(map->DistanceUnits());
        return code == 0 || code == decimal_degrees ? meters : code;
    };
    // Degrees as the configured unit count as not configured, so the map's distance unit is used
    // instead.
    const bool configured = output_unit_setting_ != 0 && output_unit_setting_ != decimal_degrees;
    // With an output reference set, measures are taken in that system, so the source unit plays no
    // part in the choice.
    if (output_reference_)
        return configured ? output_unit_setting_ : map_distance_units();
    const int source = SourceUnit();
    if (source == 0)
        return 0;
    // Longitudes and latitudes of a known ellipsoid are measured on it, in a
    // linear unit; degrees of anything else stay degrees.
    if (source == decimal_degrees && !is_geographic(CurrentShape()))
        return decimal_degrees;
    return configured ? output_unit_setting_ : map_distance_units();
}

// Gives the multiplier for a length: kilometres to metres is 1000 / 1 = 1000. When either unit is
// unknown the result is 1, so numbers pass through unscaled. A result of 0 means no conversion
// exists, and callers must test for it before multiplying.
double CArcDataSourceManager::UnitFactor(int from_unit) const
{
    const int output = OutputUnit();
    if (output == 0 || from_unit == 0)
        return 1.0;
    if (from_unit < 0 || from_unit > 12 || output > 12)
        return 0;
    const bool from_angular = from_unit == decimal_degrees, to_angular = output == decimal_degrees;
    if (from_angular && to_angular)
        return 1.0;
    if (from_angular || to_angular)
        return 0;  // incompatible units
    return meters_per_unit(from_unit) / meters_per_unit(output);
}

VARIANT CArcDataSourceManager::LengthInOutputUnits(IGeometry* geometry) const
{
    if (!geometry)
        return VARIANT();
    const IGeometryPtr copy = measured_copy(geometry, output_reference_);
    if (is_geographic(copy))
        return geodesic_in_output_units(geometry::geodesic_length(copy), 1);
    ISpatialReferencePtr reference = copy->SpatialReference();
    // The unit comes from the copy, because projecting may have changed its coordinates to another
    // unit than the source's. SourceUnit() serves only when the copy has no known system.
    const int unit = reference && is_known(reference) ? unit_code_of(reference) : SourceUnit();
    const double factor = UnitFactor(unit);
    ICurvePtr curve(copy);
    // A geometry without a length, such as a point, has no curve interface and yields an empty
    // value, not 0.
    if (factor == 0 || !curve)
        return VARIANT();
    return VARIANT(curve->Length() * factor);
}

VARIANT CArcDataSourceManager::AreaInOutputUnits(IGeometry* geometry) const
{
    if (!geometry)
        return VARIANT();
    const IGeometryPtr copy = measured_copy(geometry, output_reference_);
    if (is_geographic(copy))
        return geodesic_in_output_units(geometry::geodesic_area(copy), 2);
    ISpatialReferencePtr reference = copy->SpatialReference();
    const int unit = reference && is_known(reference) ? unit_code_of(reference) : SourceUnit();
    const double factor = UnitFactor(unit);
    IAreaPtr area(copy);
    if (factor == 0 || !area)
        return VARIANT();
    // The factor converts lengths, so an area takes it twice: 1,000,000 square metres in
    // kilometres is 1,000,000 * 0.001 * 0.001 = 1.
    return VARIANT(area->Area() * factor * factor);
}

// Dividing by the unit's metres raised to the power handles lengths and areas alike: 5,000,000
// square metres in kilometres is 5,000,000 / 1000^2 = 5. Unknown units and degrees are turned away
// first, since their factor of 0 would be the divisor.
VARIANT CArcDataSourceManager::geodesic_in_output_units(std::optional<double> measure, int power) const
{
    const int output = OutputUnit();
    if (!measure || output <= 0 || output > 12 || output == decimal_degrees)
        return VARIANT();
    return VARIANT(*measure / std::pow(meters_per_unit(output), power));
}

std::wstring CArcDataSourceManager::OutputUnitName() const
{
    return unit_name(OutputUnit());
}

// Without a focus map this falls back to the source unit, and DisplayUnitName() likewise to the
// output unit. A code outside the table makes unit_name() throw.
std::wstring CArcDataSourceManager::MapUnitName() const
{
    IMapPtr map = focus_map();
    return unit_name(map ? static_cast<int>(map->MapUnits()) : SourceUnit());
}

std::wstring CArcDataSourceManager::DisplayUnitName() const
{
    IMapPtr map = focus_map();
    return unit_name(map ? static_cast<int>(map->DistanceUnits()) : OutputUnit());
}

std::wstring CArcDataSourceManager::CoordinateSystemName() const
{
    // The system the measures are taken in: the output one, else the
    // current shape's own; the map's only where neither is known.
    ISpatialReferencePtr reference = output_reference_;
    if (!reference)
        if (IGeometryPtr shape = CurrentShape(); shape)
            reference = shape->SpatialReference();
    if (!reference || !is_known(reference))
        if (IMapPtr map = focus_map(); map)
            reference = map->SpatialReference();
    return reference && is_known(reference) ? reference->Name() : L"Unknown";
}

int CArcDataSourceManager::CurrentShapeDimension() const
{
    IGeometryPtr shape = CurrentShape();
    // A shape set without a current feature does not count and gives -1.
    if (!current_feature_ || !shape)
        return -1;
    // Turns the geometry's dimension codes into a plain number of dimensions, with 4 and 5 both
    // counting as two.
    switch (static_cast<int>(shape->Dimension())) {
    case 1: return 0;
    case 2: return 1;
    case 4:
    case 5: return 2;
    case 6: return 3;
    default: return -1;
    }
}

int CArcDataSourceManager::CurrentShapeType() const
{
    IGeometryPtr shape = CurrentShape();
    if (!current_feature_ || !shape)
        return -1;
    return static_cast<int>(shape->GeometryType());
}

namespace {
const wchar_t options_key[] = L"Software\\Kaltera\\Revudoz Adazod\\Map";
}

// A value absent from the registry leaves its member unchanged, and so does a missing key for all
// of them. If a read throws partway, the options read before it keep their new values.
void CArcDataSourceManager::ReadOptions()
{
    try {
        auto key = win::registry_key::open_existing(HKEY_CURRENT_USER, options_key, KEY_READ | KEY_WRITE);
        if (!key)
            return;
        if (auto v = key->dword_value(L"ClipType"))
            clip_type_ = static_cast<int>(*v);
        if (auto v = key->dword_value(L"DrawType"))
            draw_type_ = static_cast<int>(*v);
        if (auto v = key->dword_value(L"DrawStyle"))
            draw_style_ = static_cast<int>(*v);
        if (auto v = key->dword_value(L"Mark"))
            mark_ = *v != 0;
        if (auto v = key->dword_value(L"DistUnit"))
            output_unit_setting_ = *v <= 12 ? static_cast<int>(*v) : 0;  // a unit outside the table reads as none
        if (auto v = key->dword_value(L"ShowJoins"))
            show_joins_ = *v != 0;
    } catch (const std::runtime_error&) {
        // registry failures keep the defaults
    }
}

void CArcDataSourceManager::WriteOptions() const
{
    try {
        auto key = win::registry_key::create(HKEY_CURRENT_USER, options_key);
        // The value names must match those in ReadOptions(), or a setting would be written and
        // never read back. The source unit setting is not among the stored options.
        key.set_dword(L"ClipType", static_cast<DWORD>(clip_type_));
        key.set_dword(L"DrawType", static_cast<DWORD>(draw_type_));
        key.set_dword(L"DrawStyle", static_cast<DWORD>(draw_style_));
        key.set_dword(L"Mark", mark_ ? 1 : 0);
        key.set_dword(L"DistUnit", static_cast<DWORD>(output_unit_setting_));
        key.set_dword(L"ShowJoins", show_joins_ ? 1 : 0);
    } catch (const std::runtime_error&) {
        // The options hold for this run; the user is told they were not kept.
        lx::show_message(lx::load_string(res::str::report_options_not_saved) + L"\n" + lx::current_exception_reason(),
                         lx::load_string(res::str::report_options_caption), MB_ICONWARNING);
    }
}

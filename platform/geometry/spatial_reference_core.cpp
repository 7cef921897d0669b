/*
 * Answers questions about a coordinate system by asking the GDAL object it owns, and takes a
 * missing object to mean the unknown system. Each query settles that null case first, then turns
 * GDAL's answer into wide strings, codes or unit objects. Both constructors set the same axis
 * order, so code that reaches the GDAL object through srs() meets x before y. The precision
 * travels with a copy but plays no part in comparing two systems.
 */
#include "platform/geometry/spatial_reference_core.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include <cpl_conv.h>
#include <cpl_json.h>

#include "platform/com/com_error.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/spatial_reference_text.h"
#include "platform/geometry/units_table.h"
#include "platform/geometry/units_unit_object.h"

namespace {

// Default grids: 0.0001 m, or about that in degrees. The origins lie below
// any coordinate of the Earth in the system's units, close enough that the
// coordinates keep their precision when snapped.
constexpr double default_resolution_meters = 0.0001;
constexpr double default_resolution_degrees = 1e-9;
constexpr double default_geographic_origin_degrees = -400.0;
constexpr double default_planar_origin = -100000000.0;

std::wstring take_cpl_string(char* text)
{
    std::wstring result = spatial_reference_text::from_utf8(text);
    CPLFree(text);
    return result;
}

}  // namespace

SpatialReferenceCore::SpatialReferenceCore(std::unique_ptr<OGRSpatialReference> srs) : srs_(std::move(srs))
{
    // Without this, a definition that declares latitude first, as EPSG 4326 does, would make GDAL
    // expect latitude in x.
    if (srs_)
        srs_->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
}

// Clones the GDAL object, so a later change to one copy cannot reach the other.
SpatialReferenceCore::SpatialReferenceCore(const SpatialReferenceCore& other)
    : srs_(other.srs_ ? std::unique_ptr<OGRSpatialReference>(other.srs_->Clone()) : nullptr),
      precision_(other.precision_)
{
    if (srs_)
        srs_->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
}

SpatialReferenceCore::~SpatialReferenceCore() = default;

std::wstring SpatialReferenceCore::name() const
{
    if (!srs_)
        return L"Unknown";
    return spatial_reference_text::from_utf8(srs_->GetName());
}

std::wstring SpatialReferenceCore::remarks() const
{
    if (!srs_)
        return {};
    spatial_reference_text::QuietGdalErrors quiet;
    char* json = nullptr;
    // The remarks are read from the top level of the PROJJSON export; a definition without them
    // yields an empty string. The exported text is GDAL's allocation and has to go back through
    // CPLFree on each path.
    if (srs_->exportToPROJJSON(&json, nullptr) != OGRERR_NONE || !json) {
        CPLFree(json);
        return {};
    }
    CPLJSONDocument document;
    const bool loaded = document.LoadMemory(json);
    CPLFree(json);
    if (!loaded)
        return {};
    return spatial_reference_text::from_utf8(document.GetRoot().GetString("remarks").c_str());
}

long SpatialReferenceCore::factory_code() const
{
    if (!srs_)
        return 0;
    const char* authority = srs_->GetAuthorityName(nullptr);
    const char* code = srs_->GetAuthorityCode(nullptr);
    if (!authority || !code)
        return 0;
    // A code from another authority counts as none, because a bare number could then be mistaken
    // for an EPSG or ESRI code.
    if (!EQUAL(authority, "EPSG") && !EQUAL(authority, "ESRI"))
        return 0;
    return std::strtol(code, nullptr, 10);
}

std::wstring SpatialReferenceCore::esri_wkt() const
{
    if (!srs_)
        return {};
    spatial_reference_text::QuietGdalErrors quiet;
    const char* const options[] = {"FORMAT=WKT1_ESRI", nullptr};
    char* wkt = nullptr;
    if (srs_->exportToWkt(&wkt, options) != OGRERR_NONE) {
        CPLFree(wkt);
        _com_issue_errorex(E_FAIL, quiet.last_message(L"The spatial reference has no ESRI WKT form"));
    }
    return take_cpl_string(wkt);
}

bool SpatialReferenceCore::same_coordinate_system(const SpatialReferenceCore& other) const
{
    // Two unknown systems are equal; an unknown and a known one are not.
    if (!srs_ || !other.srs_)
        return !srs_ && !other.srs_;
    spatial_reference_text::QuietGdalErrors quiet;
    const char* const options[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES",
                                   "CRITERION=EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS", nullptr};
    return srs_->IsSame(other.srs_.get(), options) != 0;
}

// The defaults are defined in degrees or metres and divided by the size of the system's own unit.
// In grads (0.9 degrees) the origin becomes -400 / 0.9, about -444.4; in feet (0.3048 m) the step
// becomes about 0.000328. The planar origin is not converted: it is -100000000 in whatever unit
// applies.
void SpatialReferenceCore::construct_from_horizon()
{
    if (srs_ && srs_->IsGeographic()) {
        const double radians_per_unit = srs_->GetAngularUnits(nullptr);
        const double degrees_per_unit = radians_per_unit * 180.0 / std::numbers::pi;
        const double origin = default_geographic_origin_degrees / degrees_per_unit;
        precision_.set_defaults(default_resolution_degrees / degrees_per_unit, origin, origin);
        return;
    }
    // A system that is neither geographic nor projected, the unknown one included, is treated as
    // having units of one metre.
    const double meters_per_unit = srs_ && srs_->IsProjected() ? srs_->GetLinearUnits(nullptr) : 1.0;
    precision_.set_defaults(default_resolution_meters / meters_per_unit, default_planar_origin, default_planar_origin);
}

namespace {

struct UnitDefinition {
    std::wstring name;
    double factor;
    long code;
};

// Units of our table keep its names ("Meter", "Foot", "Degree") whatever the
// definition calls them; others keep the definition's name.
std::wstring unit_name(const char* definition_name, double factor, bool angular)
{
    // The match is on size, not on name. The relative tolerance of 1e-12 absorbs rounding yet
    // keeps the international foot (0.3048) apart from the US survey foot, which differs by about
    // 2e-6. Each code in this range needs a table row, and a row without a positive factor of the
    // wanted kind is passed over.
    for (int code = esriInches; code <= esriDecimeters; ++code) {
        const units::UnitRow* row = units::find_row(code);
        const double table_factor = angular ? row->radians_per_unit : row->meters_per_unit;
        if (table_factor > 0.0 && std::fabs(factor - table_factor) <= table_factor * 1e-12)
            return row->unit_name;
    }
    return spatial_reference_text::from_utf8(definition_name);
}

UnitDefinition unit_definition(const OGRSpatialReference& srs, bool angular)
{
    spatial_reference_text::QuietGdalErrors quiet;
    UnitDefinition unit;
    const char* name = nullptr;
    unit.factor = angular ? srs.GetAngularUnits(&name) : srs.GetLinearUnits(&name);
    // The angular path names the geographic system, which a projected definition carries inside
    // it, so angular_unit also works for projected systems.
    const char* code = srs.GetAuthorityCode(angular ? "GEOGCS|UNIT" : "PROJCS|UNIT");
    unit.code = code ? std::strtol(code, nullptr, 10) : 0;
    unit.name = unit_name(name, unit.factor, angular);
    return unit;
}

}  // namespace

ILinearUnitPtr SpatialReferenceCore::linear_unit() const
{
    if (!srs_ || !srs_->IsProjected())
        return nullptr;
    UnitDefinition unit = unit_definition(*srs_, false);
    return make_linear_unit(std::move(unit.name), unit.factor, unit.code);
}

IAngularUnitPtr SpatialReferenceCore::angular_unit() const
{
    if (!srs_ || !(srs_->IsGeographic() || srs_->IsProjected()))
        return nullptr;
    UnitDefinition unit = unit_definition(*srs_, true);
    return make_angular_unit(std::move(unit.name), unit.factor, unit.code);
}

// This is a cast across to a sibling base, so it succeeds only for objects that also derive from
// SpatialReferenceCore; any other implementation gives null.
const SpatialReferenceCore* core_of(const ISpatialReference* spatial_reference) noexcept
{
    return dynamic_cast<const SpatialReferenceCore*>(spatial_reference);
}

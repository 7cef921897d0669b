/*
 * Takes one point from each feature and writes its coordinates into fields of that feature. The
 * input's shape type selects a calculator, whose shape_of finds the point and whose inherited
 * calculate fills the row. Field types are settled before the first row, because constructing the
 * calculator may already add the fields. Calculators last for one run, so the counts of bad and
 * unlocated features are kept in the XYCalculator they refer to, where report and the caller can
 * read them afterwards.
 */
#include "operations/table/xy_calculator.h"

#include <cmath>

#include "core/exception.h"
#include "core/point_location.h"
#include "core/point_sequence.h"
#include "core/progress_tracker.h"
#include "core/resource_text.h"
#include "operations/table/dms_text.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/iarea.h"
#include "platform/geometry/icurve.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

namespace {

// Marked as not returning so that the default branches in the lambdas below need no return value.
[[noreturn]] void throw_unsupported_location()
{
    throw velkor::exception(velkor::load_string(res::str::text_unsupported_location));
}

// The part shared by all four shape types: derived classes supply the point and this class writes
// it. It keeps a reference to its owner for the counters and the angular format, so the owner must
// outlive it.
class xy_calculator : public attribute_calculator {
public:
    xy_calculator(XYCalculator& owner, ISpatialReferencePtr spatial_reference, bool text_output)
        : attribute_calculator(std::move(spatial_reference)), convert_angular_units_(owner.convert_angular_units),
          point_location_(owner.point_location), owner_(owner)
    {
        // Degrees-minutes-seconds need text fields, while Z is no angle and stays a double. These
        // lookups may add fields to the input, which the owner records so that a failed run can
        // remove them.
        const esriFieldType xy_type = text_output ? esriFieldTypeString : esriFieldTypeDouble;
        x_field_ = owner.field_index(owner.x_field_name, xy_type);
        y_field_ = owner.field_index(owner.y_field_name, xy_type);
        z_field_ = owner.field_index(owner.z_field_name, esriFieldTypeDouble);
    }

    // A feature without usable coordinates still gets its fields written, with zeros, so that no
    // value from an earlier calculation remains.
    void calculate(IRowBuffer* row, IGeometry* shape) override
    {
        IPointPtr point = shape;
        double x = 0, y = 0, z = 0;
        if (!point || point->IsEmpty()) {
            ++owner_.invalid_count;
        } else {
            try {
                x = point->X();
                y = point->Y();
                z = point->Z();
            } catch (const _com_error&) {
                // A failure on Z alone also discards an X and Y already read, so a row never mixes
                // real and substitute values. The zeros then pass the finite test below, which
                // keeps the feature from being counted twice.
                x = y = z = 0;
                ++owner_.invalid_count;
            }
            // A point that is not finite has no coordinates to write either.
            if (!std::isfinite(x) || !std::isfinite(y)) {
                x = y = z = 0;
                ++owner_.invalid_count;
            }
        }
        // Zero means "write plain numbers" and remains so for a projected point, for one without a
        // spatial reference, or when no conversion was asked for.
        double radians_per_unit = 0;
        if (convert_angular_units_ && point) {
            if (IGeographicCoordinateSystemPtr geographic = point->SpatialReference())
                radians_per_unit = geographic->CoordinateUnit()->RadiansPerUnit();
        }
        // Converted by number, so ConvertAngularUnitsMode and angular_format must keep the same
        // values for the same formats.
        const auto format = static_cast<angular_format>(owner_.angular_format);
        // format_dms takes radians: an X of 30.5 in degrees is passed as 30.5 * 0.0174533, about
        // 0.5323. The flag tells X (true) from Y (false). An index of -1 marks a coordinate that
        // is not written.
        if (x_field_ != -1)
            row->put_Value(x_field_,
                           radians_per_unit != 0 ? VARIANT(format_dms(x * radians_per_unit, true, format).c_str())
                                                 : VARIANT(x));
        if (y_field_ != -1)
            row->put_Value(y_field_,
                           radians_per_unit != 0 ? VARIANT(format_dms(y * radians_per_unit, false, format).c_str())
                                                 : VARIANT(y));
        if (z_field_ != -1)
            row->put_Value(z_field_, VARIANT(z));
    }

protected:
    std::wstring count_text(unsigned id, long row_count) const
    {
        return velkor::format_string_1(id, std::to_wstring(row_count));
    }
    // For the lines and areas: every failure to take the point leaves the
    // feature unchanged, and is counted for the run's report.
    template <class Locate>
    IGeometryPtr located(Locate locate) const
    {
        try {
            // A null result counts as a failure too. An empty point does not: it is returned, and
            // calculate has its own count for those. Exceptions of other kinds, such as
            // std::bad_alloc, pass through.
            if (IGeometryPtr point = locate())
                return point;
        } catch (const _com_error&) {
            // Counted below as not located.
        } catch (const velkor::exception&) {
            // Likewise.
        }
        ++owner_.unlocated_count;
        return nullptr;
    }

    bool convert_angular_units_;
    std::int32_t point_location_;
    XYCalculator& owner_;
    long x_field_ = -1;
    long y_field_ = -1;
    long z_field_ = -1;
};

class point_xy_calculator final : public xy_calculator {
public:
    using xy_calculator::xy_calculator;
    std::wstring progress_text(long row_count) const override
    {
        return count_text(res::str::coordinates_of_points, row_count);
    }
    // A copy, so that projecting and simplifying never touch the stored point.
    IGeometryPtr shape_of(IFeature* feature) const override
    {
        // Thrown outside located, so a wrong setting is raised as an error instead of being
        // counted feature by feature.
        if (point_location_ != velkor::location_center_point)
            throw_unsupported_location();
        return feature->ShapeCopy();
    }
};

class multipoint_xy_calculator final : public xy_calculator {
public:
    using xy_calculator::xy_calculator;
    std::wstring progress_text(long row_count) const override
    {
        return count_text(res::str::coordinates_of_multipoints, row_count);
    }
    IGeometryPtr shape_of(IFeature* feature) const override
    {
        // Checked outside located, as for single points, so this also raises an error.
        if (point_location_ != velkor::location_center_point)
            throw_unsupported_location();
        return utils::mean_point(IPointCollectionPtr(feature->Shape()));
    }
};

class polyline_xy_calculator final : public xy_calculator {
public:
    using xy_calculator::xy_calculator;
    std::wstring progress_text(long row_count) const override
    {
        return count_text(res::str::coordinates_of_polylines, row_count);
    }
    IGeometryPtr shape_of(IFeature* feature) const override
    {
        ICurvePtr curve = feature->Shape();
        // A feature without a curve returns before located and is therefore not added to
        // unlocated_count.
        if (!curve)
            return nullptr;
        return located([&]() -> IGeometryPtr {
            switch (point_location_) {
            case velkor::location_from_point: return curve->FromPoint();
            case velkor::location_to_point: return curve->ToPoint();
            case velkor::location_center_point: {
                IPointPtr middle = create_geometry(esriGeometryPoint);
                curve->QueryPoint(esriNoExtension, 0.5, true, middle);
                // The new point needs the curve's reference because calculate reads the angular
                // unit from the point; without it, geographic coordinates would be written as
                // plain numbers.
                middle->put_SpatialReference(curve->SpatialReference());
                return middle;
            }
            // Inside located this exception is caught, so an unsupported location on lines counts
            // each such feature as unlocated and the run goes on. The polygon switch behaves
            // likewise.
            default: throw_unsupported_location();
            }
        });
    }
};

class polygon_xy_calculator final : public xy_calculator {
public:
    using xy_calculator::xy_calculator;
    std::wstring progress_text(long row_count) const override
    {
        return count_text(res::str::coordinates_of_polygons, row_count);
    }
    IGeometryPtr shape_of(IFeature* feature) const override
    {
        IAreaPtr area = feature->Shape();
        if (!area)
            return nullptr;
        return located([&]() -> IGeometryPtr {
            switch (point_location_) {
            // The centroid is the centre of gravity and can fall outside a concave polygon, for
            // instance in the gap of a C shape; the label point lies inside.
            case velkor::location_center_point: return area->Centroid();
            case velkor::location_label_point: return area->LabelPoint();
            default: throw_unsupported_location();
            }
        });
    }
};

// False for a null reference as well, so data in an unknown system gets numeric fields.
bool is_geographic(ISpatialReference* reference)
{
    return IGeographicCoordinateSystemPtr(reference) != nullptr;
}

}  // namespace

XYCalculator::XYCalculator(const ConverterInput& input, bool selected_only) : InplaceCalculator(input, selected_only) {}

void XYCalculator::run(velkor::ProgressTracker& tracker, velkor::Progressor* progressor)
{
    // Emptied first so that a failure removes only this run's fields, not those an earlier
    // successful run added. The two feature counters are not reset here.
    added_.clear();
    try {
        TableConverter::run(tracker, progressor);
    } catch (...) {
        added_.remove_from(input_table());
        throw;
    }
}

std::unique_ptr<attribute_calculator> XYCalculator::create_attribute_calculator()
{
    IFeatureClassPtr features = feature_class();
    const esriGeometryType type = features ? features->ShapeType() : esriGeometryNull;
    // The reference the written coordinates will be in: the one set for the run, otherwise the
    // data's own. Projected data with a geographic reference set therefore still gets text fields
    // when conversion is on.
    ISpatialReferencePtr measured_in = spatial_reference();
    if (!measured_in && features)
        measured_in = IGeoDatasetPtr(features)->SpatialReference();
    const bool text_output = convert_angular_units && is_geographic(measured_in);
    switch (type) {
    case esriGeometryPoint: return std::make_unique<point_xy_calculator>(*this, spatial_reference(), text_output);
    case esriGeometryMultipoint:
        return std::make_unique<multipoint_xy_calculator>(*this, spatial_reference(), text_output);
    case esriGeometryPolyline: return std::make_unique<polyline_xy_calculator>(*this, spatial_reference(), text_output);
    case esriGeometryPolygon: return std::make_unique<polygon_xy_calculator>(*this, spatial_reference(), text_output);
    // Also reached when the input is a plain table, whose type was set to esriGeometryNull above.
    default: throw velkor::exception(velkor::load_string(res::str::unsupported_shape_type));
    }
}

// Features without coordinates are the caller's to report, from
// invalid_count, each front end in its own words.
void XYCalculator::report(velkor::ProgressTracker& tracker)
{
    if (unlocated_count > 0)
        tracker.report_warning(
            velkor::format_string_1(res::str::points_not_computed_warning, std::to_wstring(unlocated_count)));
}

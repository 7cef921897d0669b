/*
 * Declares the parameters of the polyline splitting tool, checks them and reads them back for a
 * run. The base class fetches method, interval, count, tolerance and splitter through the
 * overrides when it sets up the converter. The check in validate_values and the run both get the
 * method from split_method, so they agree on which of the optional values matters.
 */
#include "geoprocessing/gp_split_polylines_function.h"

#include "core/resource_text.h"
#include "operations/shape/walk_limits.h"
#include "platform/geoprocessing/gp_data_element.h"
#include "res/string_ids.h"

const gp_tool_descriptor GpSplitPolylinesFunction::descriptor{L"SplitPolylines", res::str::split_polylines_tool_title,
                                                              res::str::split_polylines_tool_description,
                                                              res::str::category_feature_conversions, 30022};

// The last entry has a null label, and the constructor passes the array without a count. New
// methods belong before that entry.
const gputils::EnumParamItemDef<GpSplitPolylinesFunction::GpSplitMethod>
    GpSplitPolylinesFunction::splitMethodParam_Items[] = {
        {L"Split polylines at all vertices", AT_VERTICES},
        {L"Split polylines into specified segments", BY_LENGTH},
        {L"Split polylines into equal segments", EQUAL_SEGMENTS},
        {L"Split polylines at intersections", AT_INTERSECTIONS},
        {L"Split polylines by another layer", BY_LAYER},
        {nullptr, AT_VERTICES},
};

namespace {
const gp_tool_registrar registrar(GpSplitPolylinesFunction::descriptor, create_gp_tool<GpSplitPolylinesFunction>);
}

GpSplitPolylinesFunction::GpSplitPolylinesFunction()
    : split_method_(L"split_method", velkor::load_string(res::str::split_method), esriGPParameterTypeRequired,
                    splitMethodParam_Items, AT_VERTICES),
      interval_(L"interval", velkor::load_string(res::str::interval), esriGPParameterTypeOptional),
      seg_count_(L"seg_count", velkor::load_string(res::str::segments_count), esriGPParameterTypeOptional),
      tolerance_(L"tolerance", velkor::load_string(res::str::tolerance), esriGPParameterTypeOptional),
      split_layer_(L"split_layer", velkor::load_string(res::str::split_layer), esriGPParameterTypeOptional),
      split_use_selection_(L"split_use_selection", velkor::load_string(res::str::use_selected_features_from_the_split),
                           esriGPParameterTypeOptional)
{
    add_parameter(in_features_);
    add_parameter(out_feature_class_);
    // The last parameter built here as required. It is third in the list, so at least three values
    // have to be given, while the interval, count and splitter after it may be left out.
    add_parameter(split_method_);
    add_parameter(interval_);
    add_parameter(seg_count_);
    add_parameter(tolerance_);
    add_parameter(split_layer_);
    add_parameter(split_use_selection_);
    add_parameter(id_field_name_);
}

int GpSplitPolylinesFunction::split_method(vp_type& vp)
{
    const int method = split_method_.get_enum(vp);
    // A value outside the enum falls back to splitting at vertices, so 0 or 6 becomes 1. The range
    // test relies on the values from BY_LENGTH to BY_LAYER being consecutive; a method added after
    // BY_LAYER needs a new upper bound.
    return method >= BY_LENGTH && method <= BY_LAYER ? method : AT_VERTICES;
}

double GpSplitPolylinesFunction::split_interval(vp_type& vp)
{
    return interval_.get_double(vp);
}

long GpSplitPolylinesFunction::split_segment_count(vp_type& vp)
{
    return seg_count_.get_long(vp);
}

double GpSplitPolylinesFunction::split_tolerance(vp_type& vp)
{
    return tolerance_.get_double(vp);
}

IFeatureClassPtr GpSplitPolylinesFunction::split_layer_feature_class(vp_type& vp)
{
    return split_layer_.has_value(vp) ? split_layer_.get_feature_class(vp) : nullptr;
}

// The map object a layer value carries, else the dataset it names.
IUnknownPtr GpSplitPolylinesFunction::split_layer(vp_type& vp)
{
    if (!split_layer_.has_value(vp))
        return nullptr;
    // A value that is no table view, or a view without a map object, falls through to the plain
    // table below. The map object comes first because the base class can build its splitter input
    // straight from a layer.
    if (IGPTableViewPtr view = com::query<IGPTableView>(split_layer_.get_value(vp).get()))
        if (IUnknownPtr layer = view->MapObject())
            return layer;
    return IUnknownPtr(split_layer_.get_table(vp));
}

bool GpSplitPolylinesFunction::split_use_selection(vp_type& vp)
{
    return split_use_selection_.get_bool(vp);
}

// A count or length the converter could not finish with is refused here,
// before any output exists: a count below 2 would write nothing and report
// success, a huge one would not end, and a length not above zero is refused
// by the converter only once the run has begun.
void GpSplitPolylinesFunction::validate_values(vp_type& vp)
{
    // Just the value that belongs to the chosen method is checked. A count of 1 is refused for
    // equal segments but ignored when splitting at vertices.
    const int method = split_method(vp);
    if (method == EQUAL_SEGMENTS) {
        // A missing count is taken as 0 and so gets the same error as 0 or 1. The smallest count
        // that passes is 2, and most_pieces itself is still accepted.
        const long count = seg_count_.has_value(vp) ? seg_count_.get_long(vp) : 0;
        if (count < 2)
            seg_count_.set_error(vp, velkor::load_string(res::str::wrong_segments_count_must_be_at), 1);
        else if (static_cast<double>(count) > velkor::walk_limits::most_pieces)
            seg_count_.set_error(
                vp,
                velkor::format_string_1(res::str::segment_count_too_large,
                                        std::to_wstring(static_cast<long long>(velkor::walk_limits::most_pieces))),
                1);
    } else if (method == BY_LENGTH) {
        // Written as a negated comparison so that a NaN is refused along with zero and negative
        // lengths; a test for <= 0.0 would let NaN through.
        if (!(interval_.get_double(vp) > 0.0))
            interval_.set_error(vp, velkor::load_string(res::str::interval_length_must_be_above_zero), 1);
    }
}

#pragma once
// The add-coordinates tools: the coordinates of one point of every input
// feature, written into fields of the input itself.
#include <cstdint>

#include "geoprocessing/gp_boolean.h"
#include "geoprocessing/gp_coordinate_system.h"
#include "geoprocessing/gp_custom_parameter_def.h"
#include "geoprocessing/gp_enum.h"
#include "geoprocessing/gp_function_base.h"
#include "geoprocessing/gp_input_feature_class.h"
#include "geoprocessing/gp_out_field_name.h"

class GpAddXYFunctionBase : public GpFunctionBase {
public:
    enum SourcePointType { CENTER_POINT = 0, FROM_POINT = 1, TO_POINT = 2, LABEL_POINT = 3 };
    static const gputils::EnumParamItemDef<SourcePointType> sourcePointTypesParam_Items[];

    void validate_values(vp_type& vp) override;
    void update_values(vp_type& vp) override;
    void execute(vp_type& vp, velkor::ProgressTracker& tracker) override;

protected:
    GpAddXYFunctionBase();
    // Registers the parameters in the tools' order; without the Z field its
    // index stays -1.
    void register_parameters(bool with_z_field);
    // Add X,Y,Z has a Z field; Add Lat/Long does not.
    bool has_z_field() const { return z_field_.index() >= 0; }

    gputils::GpInputFeatureClass in_features_;
    gputils::GpConstrainedEnum<SourcePointType> source_point_;
    gputils::GpOutFieldName x_field_;
    gputils::GpOutFieldName y_field_;
    gputils::GpOutFieldName z_field_;
    gputils::GpBoolean project_data_;
    gputils::GpCoordinateSystem out_spatial_reference_;
    gputils::GpCustomParameterDef out_features_;

private:
    void offer_source_points(vp_type& vp);
    // The input's feature class; throws when there is none.
    IFeatureClassPtr input_feature_class(vp_type& vp);
    // The coordinate system the coordinates are written in; null for the
    // data's own.
    ISpatialReferencePtr coordinate_system(vp_type& vp, IFeatureClass* feature_class);
    static std::int32_t point_location_code(SourcePointType point);
};

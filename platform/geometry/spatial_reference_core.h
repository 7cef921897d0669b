#pragma once
// What every spatial reference object holds: the GDAL coordinate system (none
// for the unknown one) and the precision metadata. Internal to
// platform_geometry; ogr_spatial_reference and coordinate_transform reach it
// through core_of().
#include <memory>
#include <string>

#include <ogr_spatialref.h>

#include "platform/geometry/fwd.h"
#include "platform/geometry/spatial_reference_precision.h"

class SpatialReferenceCore {
public:
    // srs null: the unknown coordinate system. Sets the traditional GIS axis
    // order on srs.
    explicit SpatialReferenceCore(std::unique_ptr<OGRSpatialReference> srs);
    SpatialReferenceCore(const SpatialReferenceCore& other);
    SpatialReferenceCore& operator=(const SpatialReferenceCore&) = delete;
    virtual ~SpatialReferenceCore();

    const OGRSpatialReference* srs() const noexcept { return srs_.get(); }
    SpatialReferencePrecision& precision() noexcept { return precision_; }
    const SpatialReferencePrecision& precision() const noexcept { return precision_; }

    std::wstring name() const;
    std::wstring remarks() const;
    long factory_code() const;
    std::wstring esri_wkt() const;
    bool same_coordinate_system(const SpatialReferenceCore& other) const;
    void construct_from_horizon();
    // The coordinate unit; the units of our table keep its names.
    ILinearUnitPtr linear_unit() const;
    IAngularUnitPtr angular_unit() const;

private:
    std::unique_ptr<OGRSpatialReference> srs_;
    SpatialReferencePrecision precision_;
};

// The core of one of our spatial references; null for null.
const SpatialReferenceCore* core_of(const ISpatialReference* spatial_reference) noexcept;

/*
 * Implements the common spatial reference calls once, so that a concrete coordinate system adds
 * little more than its unit. Name, text and comparison calls go straight to members inherited from
 * SpatialReferenceCore. Precision calls go through precision(), where input is checked and errors
 * are raised, so the methods here hold no state and check nothing themselves.
 */
#pragma once
// The ISpatialReference part shared by the projected, geographic and unknown
// coordinate systems: each call forwards to the core. Derived is the concrete
// class (for Clone), Kind its coordinate system interface. Internal to
// platform_geometry.
#include <memory>
#include <utility>

#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/spatial_reference_core.h"

// Derived must be the very class that inherits from this instantiation: Clone casts *this to it,
// which is undefined for another type. It must also be constructible from a const Derived&.
template <class Derived, class Kind>
class SpatialReferenceObject : public com::Object<Kind, ISpatialReferenceResolution, IESRISpatialReference>,
                               public SpatialReferenceCore {
public:
    // Takes ownership of the definition. Null is accepted, as the unknown coordinate system passes
    // it.
    explicit SpatialReferenceObject(std::unique_ptr<OGRSpatialReference> srs) : SpatialReferenceCore(std::move(srs)) {}

    std::wstring Name() const override { return name(); }
    std::wstring Remarks() const override { return remarks(); }
    long FactoryCode() const override { return factory_code(); }

    // Worth asking before a read: the XY getters and XYResolution raise E_FAIL while no XY
    // precision is set.
    bool HasXYPrecision() const override { return precision().has_xy(); }
    void GetDomain(double* xmin, double* xmax, double* ymin, double* ymax) const override
    {
        precision().get_xy_domain(xmin, xmax, ymin, ymax);
    }
    // X and Y share one units value, taken from the wider span, so GetDomain can return more than
    // was set: x 0 to 100 with y 0 to 50 reads back as y 0 to 100.
    void SetDomain(double xmin, double xmax, double ymin, double ymax) override
    {
        precision().set_xy_domain(xmin, xmax, ymin, ymax);
    }
    void GetFalseOriginAndUnits(double* false_x, double* false_y, double* xy_units) const override
    {
        precision().get_xy_origin_and_units(false_x, false_y, xy_units);
    }
    void SetFalseOriginAndUnits(double false_x, double false_y, double xy_units) override
    {
        precision().set_xy_origin_and_units(false_x, false_y, xy_units);
    }
    double XYResolution() const override { return precision().xy_resolution(); }

    // Z and M precision are held apart from XY and from each other, so one can be set while
    // another is not.
    bool HasZPrecision() const override { return precision().has_z(); }
    void GetZDomain(double* zmin, double* zmax) const override { precision().get_z_domain(zmin, zmax); }
    void SetZDomain(double zmin, double zmax) override { precision().set_z_domain(zmin, zmax); }
    void GetZFalseOriginAndUnits(double* false_z, double* z_units) const override
    {
        precision().get_z_origin_and_units(false_z, z_units);
    }
    void SetZFalseOriginAndUnits(double false_z, double z_units) override
    {
        precision().set_z_origin_and_units(false_z, z_units);
    }

    bool HasMPrecision() const override { return precision().has_m(); }
    void GetMDomain(double* mmin, double* mmax) const override { precision().get_m_domain(mmin, mmax); }
    void SetMDomain(double mmin, double mmax) override { precision().set_m_domain(mmin, mmax); }
    void GetMFalseOriginAndUnits(double* false_m, double* m_units) const override
    {
        precision().get_m_origin_and_units(false_m, m_units);
    }
    void SetMFalseOriginAndUnits(double false_m, double m_units) override
    {
        precision().set_m_origin_and_units(false_m, m_units);
    }

    // Has nothing to do, as the setters above take effect at once.
    void Changed() override {}

    // Copy-constructs the concrete class, so the clone offers the same Kind interface.
    ISpatialReferencePtr Clone() const override { return com::make<Derived>(static_cast<const Derived&>(*this)); }
    bool IsEqual(ISpatialReference* other) const override
    {
        // When core_of yields null the answer is false, not an error.
        const SpatialReferenceCore* other_core = core_of(other);
        return other_core && same_coordinate_system(*other_core);
    }

    void ConstructFromHorizon() override { construct_from_horizon(); }

    // Counts wide characters, not bytes, without a terminator. It measures the same text that
    // exportToESRISpatialReference returns.
    long ESRISpatialReferenceSize() const override { return static_cast<long>(esri_wkt().size()); }
    std::wstring exportToESRISpatialReference() const override { return esri_wkt(); }
};

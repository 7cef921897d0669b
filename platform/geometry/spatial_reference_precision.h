#pragma once
// The XY, Z and M precision of a spatial reference: false origins and units
// per coordinate unit, with domains derived from them (see
// spatial_reference.h). Internal to platform_geometry.

class SpatialReferencePrecision {
public:
    bool has_xy() const noexcept { return xy_set_; }
    void get_xy_domain(double* xmin, double* xmax, double* ymin, double* ymax) const;
    void set_xy_domain(double xmin, double xmax, double ymin, double ymax);
    void get_xy_origin_and_units(double* false_x, double* false_y, double* units) const;
    void set_xy_origin_and_units(double false_x, double false_y, double units);
    double xy_resolution() const;

    bool has_z() const noexcept { return z_.set; }
    void get_z_domain(double* zmin, double* zmax) const { get_domain(z_, L"Z", zmin, zmax); }
    void set_z_domain(double zmin, double zmax) { set_domain(z_, zmin, zmax); }
    void get_z_origin_and_units(double* false_z, double* units) const { get_origin(z_, L"Z", false_z, units); }
    void set_z_origin_and_units(double false_z, double units) { set_origin(z_, false_z, units); }

    bool has_m() const noexcept { return m_.set; }
    void get_m_domain(double* mmin, double* mmax) const { get_domain(m_, L"M", mmin, mmax); }
    void set_m_domain(double mmin, double mmax) { set_domain(m_, mmin, mmax); }
    void get_m_origin_and_units(double* false_m, double* units) const { get_origin(m_, L"M", false_m, units); }
    void set_m_origin_and_units(double false_m, double units) { set_origin(m_, false_m, units); }

    // Default precision: the XY grid step and lower-left origin given in
    // coordinate units; Z and M at 0.0001 from -100000.
    void set_defaults(double xy_resolution, double false_x, double false_y);

private:
    struct Axis {
        bool set = false;
        double origin = 0.0;
        double units = 0.0;
    };
    static void get_domain(const Axis& axis, const wchar_t* name, double* min, double* max);
    static void set_domain(Axis& axis, double min, double max);
    static void get_origin(const Axis& axis, const wchar_t* name, double* origin, double* units);
    static void set_origin(Axis& axis, double origin, double units);

    bool xy_set_ = false;
    double false_x_ = 0.0;
    double false_y_ = 0.0;
    double xy_units_ = 0.0;
    Axis z_;
    Axis m_;
};

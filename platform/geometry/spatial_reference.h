#pragma once
// Spatial references and units: projected, geographic and unknown coordinate
// systems, with the XY/Z/M precision (domain, false origin and units per
// coordinate unit) kept as metadata beside the coordinate system itself.
//
// Precision model: a domain is a square grid of spatial_reference_grid_steps
// steps of one resolution (1 / units) from the false origin, so
// GetDomain gives [false_x, false_x + steps / units] on both axes.
// SetDomain keeps the lower corner and chooses the units that fit the wider
// of the two ranges.
//
// A spatial reference object is used by one thread at a time.
#include <string>

#include "platform/geometry/fwd.h"
#include "platform/geometry/units.h"

VK_INTERFACE(ISpatialReferenceInfo);
VK_INTERFACE(ISpatialReferenceResolution);
VK_INTERFACE(IESRISpatialReference);
VK_INTERFACE(ISpatialReferenceFactory);

// The largest span of integers a double holds exactly.
inline constexpr double spatial_reference_grid_steps = 9007199254740992.0;  // 2^53

// What spatial references and units tell about themselves.
class ISpatialReferenceInfo : public virtual IUnknown {
public:
    virtual std::wstring Name() const = 0;
    // Empty when the definition carries none.
    virtual std::wstring Remarks() const = 0;
    // The EPSG or ESRI code of the definition; 0 when it has none.
    virtual long FactoryCode() const = 0;
};

class IUnit : public virtual ISpatialReferenceInfo {};

class ILinearUnit : public virtual IUnit {
public:
    virtual double MetersPerUnit() const = 0;
};

class IAngularUnit : public virtual IUnit {
public:
    virtual double RadiansPerUnit() const = 0;
};

// Failing calls raise _com_error: a null out-pointer E_POINTER, an invalid
// domain or unit E_INVALIDARG, reading a precision the reference lacks E_FAIL.
class ISpatialReference : public virtual ISpatialReferenceInfo {
public:
    virtual bool HasXYPrecision() const = 0;
    virtual void GetDomain(double* xmin, double* xmax, double* ymin, double* ymax) const = 0;
    virtual void SetDomain(double xmin, double xmax, double ymin, double ymax) = 0;
    virtual void GetFalseOriginAndUnits(double* false_x, double* false_y, double* xy_units) const = 0;
    virtual void SetFalseOriginAndUnits(double false_x, double false_y, double xy_units) = 0;
    // The XY grid step, 1 / xy_units, in coordinate units.
    virtual double XYResolution() const = 0;

    virtual bool HasZPrecision() const = 0;
    virtual void GetZDomain(double* zmin, double* zmax) const = 0;
    virtual void SetZDomain(double zmin, double zmax) = 0;
    virtual void GetZFalseOriginAndUnits(double* false_z, double* z_units) const = 0;
    virtual void SetZFalseOriginAndUnits(double false_z, double z_units) = 0;

    virtual bool HasMPrecision() const = 0;
    virtual void GetMDomain(double* mmin, double* mmax) const = 0;
    virtual void SetMDomain(double mmin, double mmax) = 0;
    virtual void GetMFalseOriginAndUnits(double* false_m, double* m_units) const = 0;
    virtual void SetMFalseOriginAndUnits(double false_m, double m_units) = 0;

    // Notification after a change; nothing is cached, so it has no effect.
    virtual void Changed() = 0;

    // A deep copy, precision included.
    virtual ISpatialReferencePtr Clone() const = 0;
    // Same kind and same coordinate system (datum, projection, parameters,
    // units); names and precision are not compared. Null is never equal.
    virtual bool IsEqual(ISpatialReference* other) const = 0;
};

class IProjectedCoordinateSystem : public virtual ISpatialReference {
public:
    // The geographic coordinate system the projection is based on.
    virtual IGeographicCoordinateSystemPtr GeographicCoordinateSystem() const = 0;
    virtual ILinearUnitPtr CoordinateUnit() const = 0;
};

class IGeographicCoordinateSystem : public virtual ISpatialReference {
public:
    virtual IAngularUnitPtr CoordinateUnit() const = 0;
};

// Data without a defined coordinate system; never projected.
class IUnknownCoordinateSystem : public virtual ISpatialReference {};

// Default precision of every spatial reference.
class ISpatialReferenceResolution : public virtual IUnknown {
public:
    // XY, Z and M precision by default: a grid of 0.0001 metres (1e-9 degrees
    // for a geographic system) from a false origin below every coordinate the
    // system can reach (-400 degrees; -100000000 units for the others), so
    // the domain holds the system's whole area. Z and M: 0.0001 from -100000.
    virtual void ConstructFromHorizon() = 0;
};

// The ESRI flavour of WKT, used in projection files and settings.
class IESRISpatialReference : public virtual IUnknown {
public:
    // Length of the exported text, in characters.
    virtual long ESRISpatialReferenceSize() const = 0;
    // Empty for the unknown coordinate system.
    virtual std::wstring exportToESRISpatialReference() const = 0;
};

// Creation by factory code (EPSG codes first, then ESRI codes such as 54027)
// and from WKT text. Failures raise _com_error E_INVALIDARG naming the code or
// the PROJ message.
class ISpatialReferenceFactory : public virtual IUnknown {
public:
    virtual IGeographicCoordinateSystemPtr CreateGeographicCoordinateSystem(long code) = 0;
    virtual IProjectedCoordinateSystemPtr CreateProjectedCoordinateSystem(long code) = 0;
    // A projected or a geographic system, whichever the code names.
    virtual ISpatialReferencePtr CreateSpatialReference(long code) = 0;
    // WKT in any flavour (OGC WKT1, WKT2, ESRI). Text only: never a file name
    // or URL.
    virtual ISpatialReferencePtr CreateESRISpatialReference(const std::wstring& wkt) = 0;
};

// A new spatial reference environment (the factory).
ISpatialReferenceFactoryPtr create_spatial_reference_environment();

// A new unknown coordinate system, without precision until one is set.
IUnknownCoordinateSystemPtr create_unknown_coordinate_system();

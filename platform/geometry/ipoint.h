#pragma once
// A location with optional Z and M; empty until coordinates are given.
#include "platform/geometry/igeometry.h"

class IPoint : public virtual IGeometry {
public:
    virtual double X() = 0;
    virtual void put_X(double x) = 0;
    virtual double Y() = 0;
    virtual void put_Y(double y) = 0;
    virtual double Z() = 0;
    virtual void put_Z(double z) = 0;
    virtual double M() = 0;
    virtual void put_M(double m) = 0;
    virtual void PutCoords(double x, double y) = 0;
    virtual void QueryCoords(double* x, double* y) = 0;
};

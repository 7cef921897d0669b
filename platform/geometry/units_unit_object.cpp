/*
 * Builds linear and angular unit objects on one shared template that holds a name, a factor and a
 * code, all set at construction and without setters. The concrete classes are local to this
 * source, so other code gets them through the two make functions, as interface pointers.
 */
#include "platform/geometry/units_unit_object.h"

#include <utility>

namespace {

template <class Interface>
class UnitObject : public com::Object<Interface> {
public:
    UnitObject(std::wstring name, double factor, long factory_code)
        : name_(std::move(name)), factor_(factor), factory_code_(factory_code)
    {
    }

    std::wstring Name() const override { return name_; }
    // No remarks are stored, so every unit answers with an empty string.
    std::wstring Remarks() const override { return {}; }
    long FactoryCode() const override { return factory_code_; }

protected:
    // Carries no unit of its own: the derived class gives it meaning, so 0.3048 given to
    // make_linear_unit comes back unchanged from MetersPerUnit.
    double factor() const { return factor_; }

private:
    std::wstring name_;
    double factor_;
    long factory_code_;
};

class LinearUnit final : public UnitObject<ILinearUnit> {
public:
    using UnitObject::UnitObject;
    double MetersPerUnit() const override { return factor(); }
};

class AngularUnit final : public UnitObject<IAngularUnit> {
public:
    using UnitObject::UnitObject;
    double RadiansPerUnit() const override { return factor(); }
};

}  // namespace

ILinearUnitPtr make_linear_unit(std::wstring name, double meters_per_unit, long factory_code)
{
    return com::make<LinearUnit>(std::move(name), meters_per_unit, factory_code);
}

IAngularUnitPtr make_angular_unit(std::wstring name, double radians_per_unit, long factory_code)
{
    return com::make<AngularUnit>(std::move(name), radians_per_unit, factory_code);
}

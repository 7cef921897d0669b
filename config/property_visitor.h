#pragma once
// Dispatch on the concrete kind of a property, for editors and other code
// that treats each kind in its own way.

namespace velkor::config {

class BoolProperty;
class IntProperty;
class DoubleProperty;
class StringProperty;
class ColorProperty;
class SimpleSymbolStyleProperty;
class SpatialReferenceProperty;
class EnumPropertyBase;

class property_visitor {
public:
    virtual void visit(BoolProperty& property) = 0;
    virtual void visit(IntProperty& property) = 0;
    virtual void visit(DoubleProperty& property) = 0;
    virtual void visit(StringProperty& property) = 0;
    virtual void visit(ColorProperty& property) = 0;
    virtual void visit(SimpleSymbolStyleProperty& property) = 0;
    virtual void visit(SpatialReferenceProperty& property) = 0;
    virtual void visit(EnumPropertyBase& property) = 0;

protected:
    ~property_visitor() = default;
};

}  // namespace velkor::config

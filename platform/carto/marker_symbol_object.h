/*
 * Holds the marker properties as plain values and moves them to and from a saved record. Setters
 * check numbers before storing them, and the colour is kept as a ColorValue from which the getter
 * makes a colour object. Derived symbols call save_marker and load_marker, which handle the base
 * symbol's part first.
 */
#pragma once
// The part that every marker symbol shares: size, colour, angle, offsets.
#include "platform/carto/color_value.h"
#include "platform/carto/symbol_object.h"

namespace carto {

template <class Derived, class... Interfaces>
class MarkerSymbolObject : public SymbolObject<Derived, Interfaces...> {
public:
    double Size() override { return size_; }
    void put_Size(double points) override { size_ = checked_size(points, L"A marker size"); }
    IColorPtr Color() override { return color_.make(); }
    void put_Color(IColor* color) override { color_ = ColorValue::of(color); }
    double Angle() override { return angle_; }
    void put_Angle(double degrees) override { angle_ = checked_finite(degrees, L"A marker angle"); }
    double XOffset() override { return x_offset_; }
    void put_XOffset(double points) override { x_offset_ = checked_finite(points, L"A marker offset"); }
    double YOffset() override { return y_offset_; }
    void put_YOffset(double points) override { y_offset_ = checked_finite(points, L"A marker offset"); }

protected:
    void save_marker(PersistNode& record) const
    {
        // The base depends on template parameters, so its members are found only through this->.
        this->save_symbol(record);
        record.set("size", size_);
        record.set("color", color_.save());
        record.set("angle", angle_);
        // Both offsets are written when either is not 0: offsets 0 and 5 store two numbers, while
        // 0 and 0 store none and load as 0 again.
        if (x_offset_ != 0 || y_offset_ != 0) {
            record.set("x_offset", x_offset_);
            record.set("y_offset", y_offset_);
        }
    }
    void load_marker(const PersistReader& record)
    {
        this->load_symbol(record);
        // The fallback equals the initial value of size_, so a record without a size loads like a
        // new symbol.
        size_ = checked_load(record, "size", 8);
        color_ = load_color(record, "color", {});
        angle_ = record.number_or("angle", 0);
        x_offset_ = record.number_or("x_offset", 0);
        y_offset_ = record.number_or("y_offset", 0);
    }
    static double checked_load(const PersistReader& record, std::string_view key, double fallback)
    {
        const double value = record.number_or(key, fallback);
        // Written as a negated comparison so that NaN, which fails every comparison, is refused
        // too; infinity fails the upper limit.
        if (!(value >= 0) || value > 1e6)
            record.fail(L"a size must be a number of points, 0 or more");
        return value;
    }

private:
    double size_ = 8;
    ColorValue color_;
    double angle_ = 0;
    double x_offset_ = 0;
    double y_offset_ = 0;
};

}  // namespace carto

#pragma once
// Gives a variable a value for the lifetime of the guard and puts back the
// one it had, also when an exception leaves the scope: a "filling" or
// "updating" flag left set would make every later notification ignored.
//
//   ui::scoped_value updating(updating_, true);
#include <utility>

namespace ui {

template <class T>
class scoped_value {
public:
    scoped_value(T& target, T value) : target_(target), saved_(std::exchange(target, std::move(value))) {}
    ~scoped_value() { restore(); }
    scoped_value(const scoped_value&) = delete;
    scoped_value& operator=(const scoped_value&) = delete;

    // Puts the old value back before the scope ends; the guard then does nothing.
    void restore()
    {
        if (active_)
            target_ = std::move(saved_);
        active_ = false;
    }

private:
    T& target_;
    T saved_;
    bool active_ = true;
};

}  // namespace ui

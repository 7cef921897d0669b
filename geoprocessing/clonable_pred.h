#pragma once
// Predicates over parameter values that a parameter keeps its own copy of.
#include <memory>

namespace gputils {

template <class T>
class clonable_pred {
public:
    virtual ~clonable_pred() = default;
    virtual bool operator()(const T& value) const = 0;
    virtual std::unique_ptr<clonable_pred> clone() const = 0;
};

// lower <= value <= upper.
template <class T>
class in_range final : public clonable_pred<T> {
public:
    in_range(T lower, T upper) : lower_(lower), upper_(upper) {}
    bool operator()(const T& value) const override { return lower_ <= value && value <= upper_; }
    std::unique_ptr<clonable_pred<T>> clone() const override { return std::make_unique<in_range>(*this); }

private:
    T lower_;
    T upper_;
};

}  // namespace gputils

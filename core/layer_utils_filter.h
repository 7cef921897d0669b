#pragma once
// Predicates that decide which layers, tables or fields a list offers. A
// holder keeps its own clone of the predicate it is given.
#include <memory>

namespace utils {

// T is the smart pointer tested: ILayerPtr, ITablePtr, IStandaloneTablePtr,
// IFieldPtr.
template <class T>
class filter_pred {
public:
    virtual ~filter_pred() = default;
    // True offers the candidate.
    virtual bool operator()(const T& candidate) const = 0;
    virtual std::unique_ptr<filter_pred> clone() const = 0;

protected:
    filter_pred() = default;
    filter_pred(const filter_pred&) = default;
    filter_pred& operator=(const filter_pred&) = default;
};

// Gives a concrete filter its clone by copying it:
// `class PolygonLayers : public clonable_filter_pred<ILayerPtr, PolygonLayers>`.
template <class T, class Derived>
class clonable_filter_pred : public filter_pred<T> {
public:
    std::unique_ptr<filter_pred<T>> clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

// A null filter accepts everything.
template <class T>
bool filter_accepts(const filter_pred<T>* filter, const T& candidate)
{
    return !filter || (*filter)(candidate);
}

}  // namespace utils

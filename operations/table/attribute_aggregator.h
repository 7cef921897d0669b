#pragma once
// Summaries of one source field over a run of rows: the aggregator is fed
// every row of a group and yields one value for it.
#include <cstdint>

#include "platform/com/variant.h"

class IRow;

class attribute_aggregator {
public:
    // A negative index means that there is no source field.
    explicit attribute_aggregator(std::int32_t field_index) : field_index_(field_index) {}
    virtual ~attribute_aggregator() = default;
    attribute_aggregator(const attribute_aggregator&) = delete;
    attribute_aggregator& operator=(const attribute_aggregator&) = delete;

    // Back to the state of a new aggregator.
    virtual void reset() = 0;
    // Folds in the row's value of the source field.
    virtual void add(IRow* row) = 0;
    // The summary of the rows added since the last reset.
    virtual VARIANT result() const = 0;

    std::int32_t field_index() const noexcept { return field_index_; }

protected:
    VARIANT value_of(IRow* row) const;

private:
    std::int32_t field_index_;
};

// Aggregators whose state is one stored value, NULL until a value is kept.
class simple_attribute_aggregator : public attribute_aggregator {
public:
    using attribute_aggregator::attribute_aggregator;

    void reset() override { value_ = VARIANT::make_null(); }
    VARIANT result() const override { return value_; }

protected:
    VARIANT value_ = VARIANT::make_null();
};

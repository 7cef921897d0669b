#pragma once
// The summary functions, numbered by the function codes that aggregation
// and statistics specifications use. Only VT_NULL counts as a missing value.
#include <cstdint>

#include "operations/table/attribute_aggregator.h"

// 0: nothing is summarised; the result is NULL.
class attaggrNone : public attribute_aggregator {
public:
    using attribute_aggregator::attribute_aggregator;
    void reset() override {}
    void add(IRow*) override {}
    VARIANT result() const override { return VARIANT::make_null(); }
};

// 1: the first non-NULL value.
class attaggrFirst : public simple_attribute_aggregator {
public:
    using simple_attribute_aggregator::simple_attribute_aggregator;
    void add(IRow* row) override;
};

// 2: the last non-NULL value.
class attaggrLast : public simple_attribute_aggregator {
public:
    using simple_attribute_aggregator::simple_attribute_aggregator;
    void add(IRow* row) override;
};

// 3: the number of non-NULL values, VT_UI4.
class attaggrCount : public attribute_aggregator {
public:
    using attribute_aggregator::attribute_aggregator;
    void reset() override { count_ = 0; }
    void add(IRow* row) override;
    VARIANT result() const override { return VARIANT(count_); }

private:
    std::uint32_t count_ = 0;
};

// 4: the total, NULL while no value was added. The long form adds 64-bit
// integers and fails when the total leaves the 32-bit range of its output
// field rather than wrapping around; the double form gives VT_R8.
template <class T>
class attaggrSum;

template <>
class attaggrSum<long> : public attribute_aggregator {
public:
    using attribute_aggregator::attribute_aggregator;
    void reset() override
    {
        empty_ = true;
        sum_ = 0;
    }
    // Throws velkor::exception when the sum overflows even 64 bits.
    void add(IRow* row) override;
    // VT_I4; throws velkor::exception when the total does not fit.
    VARIANT result() const override;

private:
    bool empty_ = true;
    std::int64_t sum_ = 0;
};

template <>
class attaggrSum<double> : public attribute_aggregator {
public:
    using attribute_aggregator::attribute_aggregator;
    void reset() override
    {
        empty_ = true;
        sum_ = 0;
    }
    void add(IRow* row) override;
    VARIANT result() const override { return empty_ ? VARIANT::make_null() : VARIANT(sum_); }

private:
    bool empty_ = true;
    double sum_ = 0;
};

// 5: the mean, VT_R8; NULL without values.
class attaggrAvg : public attribute_aggregator {
public:
    using attribute_aggregator::attribute_aggregator;
    void reset() override
    {
        count_ = 0;
        sum_ = 0;
    }
    void add(IRow* row) override;
    VARIANT result() const override;

private:
    std::uint32_t count_ = 0;
    double sum_ = 0;
};

// 6: the least value by the platform's value order (strings in text order).
class attaggrMin : public simple_attribute_aggregator {
public:
    using simple_attribute_aggregator::simple_attribute_aggregator;
    void add(IRow* row) override;
};

// 7: the greatest value.
class attaggrMax : public simple_attribute_aggregator {
public:
    using simple_attribute_aggregator::simple_attribute_aggregator;
    void add(IRow* row) override;
};

// 8: the sample variance (divisor n - 1), VT_R8; NULL below two values.
// Values are folded in with Welford's update, so large offsets do not cancel
// the digits of small spreads.
class attaggrVariance : public attribute_aggregator {
public:
    using attribute_aggregator::attribute_aggregator;
    void reset() override
    {
        count_ = 0;
        mean_ = 0;
        squares_ = 0;
    }
    void add(IRow* row) override;
    VARIANT result() const override;

private:
    std::uint32_t count_ = 0;
    double mean_ = 0;
    double squares_ = 0;
};

// 9: the square root of the sample variance.
class attaggrDeviation : public attaggrVariance {
public:
    using attaggrVariance::attaggrVariance;
    VARIANT result() const override;
};

// 10: maximum minus minimum as doubles, VT_R8; NULL without values.
class attaggrRange : public attribute_aggregator {
public:
    explicit attaggrRange(std::int32_t field_index)
        : attribute_aggregator(field_index), min_(field_index), max_(field_index)
    {
    }
    void reset() override
    {
        min_.reset();
        max_.reset();
    }
    void add(IRow* row) override
    {
        min_.add(row);
        max_.add(row);
    }
    VARIANT result() const override;

private:
    attaggrMin min_;
    attaggrMax max_;
};

// 11: the number of empty strings, VT_UI4. Blanks and NULL are not empty.
class attaggrBlank : public attribute_aggregator {
public:
    using attribute_aggregator::attribute_aggregator;
    void reset() override { count_ = 0; }
    void add(IRow* row) override;
    VARIANT result() const override { return VARIANT(count_); }

private:
    std::uint32_t count_ = 0;
};

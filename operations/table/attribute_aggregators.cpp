/*
 * Folds the values of one source field, row by row, into a summary. The add methods read the field
 * through value_of and let NULL pass without changing the state; result only reads that state, so
 * it may be asked for in the middle of a run. Sums, means and variances convert values to numbers
 * as they arrive, while minimum and maximum keep the variants as read and the range converts them
 * at the end.
 */
#include "operations/table/attribute_aggregators.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/exception.h"
#include "core/resource_text.h"
#include "operations/table/long_variant_cast.h"
#include "platform/geodatabase/row.h"
#include "res/string_ids.h"

namespace {

bool is_null(const VARIANT& value)
{
    return value.vt() == VT_NULL;
}

// The platform's ordering; a NULL operand or a failed comparison is no answer.
bool compares_less(const VARIANT& left, const VARIANT& right)
{
    // Other outcomes of VarCmp count as not less, so minimum and maximum keep the value they hold
    // when two values cannot be compared.
    return VarCmp(left, right, LOCALE_USER_DEFAULT, 0) == VARCMP_LT;
}

[[noreturn]] void throw_sum_does_not_fit(const std::wstring& total)
{
    throw velkor::exception(velkor::format_string_1(res::str::sum_does_not_fit, total));
}

}  // namespace

VARIANT attribute_aggregator::value_of(IRow* row) const
{
    return row->Value(field_index_);
}

void attaggrFirst::add(IRow* row)
{
    if (is_null(value_))
        value_ = value_of(row);
}

void attaggrLast::add(IRow* row)
{
    VARIANT value = value_of(row);
    // A trailing NULL does not erase what is held: 5, 7, NULL gives 7.
    if (!is_null(value))
        value_ = std::move(value);
}

void attaggrCount::add(IRow* row)
{
    if (!is_null(value_of(row)))
        ++count_;
}

void attaggrSum<long>::add(IRow* row)
{
    const VARIANT value = value_of(row);
    if (is_null(value))
        return;
    const long addend = utils::variant_cast<long>(value);
    long total = 0;
    // The total goes to a local first, so sum_ stays as it was when the addition overflows. The
    // message adds in double because the integer sum cannot be represented; its digits are
    // therefore approximate.
    if (__builtin_add_overflow(sum_, addend, &total))
        throw_sum_does_not_fit(std::to_wstring(static_cast<double>(sum_) + static_cast<double>(addend)));
    sum_ = total;
    empty_ = false;
}

VARIANT attaggrSum<long>::result() const
{
    if (empty_)
        return VARIANT::make_null();
    // The range is tested here and not in add, so a total may leave 32 bits midway and come back:
    // 2147483647, 1, -1 gives 2147483647.
    if (sum_ < std::numeric_limits<std::int32_t>::min() || sum_ > std::numeric_limits<std::int32_t>::max())
        throw_sum_does_not_fit(std::to_wstring(sum_));
    return VARIANT(static_cast<std::int32_t>(sum_));
}

void attaggrSum<double>::add(IRow* row)
{
    const VARIANT value = value_of(row);
    if (is_null(value))
        return;
    sum_ += utils::variant_cast<double>(value);
    empty_ = false;
}

void attaggrAvg::add(IRow* row)
{
    const VARIANT value = value_of(row);
    if (is_null(value))
        return;
    sum_ += utils::variant_cast<double>(value);
    ++count_;
}

VARIANT attaggrAvg::result() const
{
    return count_ == 0 ? VARIANT::make_null() : VARIANT(sum_ / count_);
}

void attaggrMin::add(IRow* row)
{
    VARIANT value = value_of(row);
    // While nothing is held the value is taken unseen; a NULL then merely replaces NULL.
    if (is_null(value_) || (!is_null(value) && compares_less(value, value_)))
        value_ = std::move(value);
}

void attaggrMax::add(IRow* row)
{
    VARIANT value = value_of(row);
    if (is_null(value_) || (!is_null(value) && compares_less(value_, value)))
        value_ = std::move(value);
}

void attaggrVariance::add(IRow* row)
{
    const VARIANT value = value_of(row);
    if (is_null(value))
        return;
    const double x = utils::variant_cast<double>(value);
    ++count_;
    const double delta = x - mean_;
    mean_ += delta / count_;
    // Uses the distance to the old mean times the distance to the new one, so mean_ must be
    // updated in between. For 2, 4, 6 the mean goes 2, 3, 4 and squares_ 0, 2, 8, which gives the
    // variance 8 / 2 = 4.
    squares_ += delta * (x - mean_);
}

VARIANT attaggrVariance::result() const
{
    return count_ < 2 ? VARIANT::make_null() : VARIANT(squares_ / (count_ - 1));
}

VARIANT attaggrDeviation::result() const
{
    // The qualified call reaches the base version; a plain result() would call this method again
    // without end.
    const VARIANT variance = attaggrVariance::result();
    return variance.vt() == VT_R8 ? VARIANT(std::sqrt(variance.dblVal())) : VARIANT::make_null();
}

VARIANT attaggrRange::result() const
{
    const VARIANT minimum = min_.result();
    const VARIANT maximum = max_.result();
    if (is_null(minimum) || is_null(maximum))
        return VARIANT::make_null();
    return VARIANT(utils::variant_cast<double>(maximum) - utils::variant_cast<double>(minimum));
}

void attaggrBlank::add(IRow* row)
{
    const VARIANT value = value_of(row);
    if (value.vt() == VT_BSTR && value.bstrVal().length() == 0)
        ++count_;
}

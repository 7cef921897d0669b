#pragma once
// Value functions of the operators: IEEE double arithmetic (a zero divisor
// gives an infinity or NaN, never an error) and text concatenation.
#include <string>

namespace velkor {

inline double add_helper(double left, double right)
{
    return left + right;
}
inline double subt_helper(double left, double right)
{
    return left - right;
}
inline double mult_helper(double left, double right)
{
    return left * right;
}
inline double div_helper(double left, double right)
{
    return left / right;
}
inline double noop_helper(double value)
{
    return value;
}
inline double negate_helper(double value)
{
    return -value;
}
inline std::wstring concat_helper(const std::wstring& left, const std::wstring& right)
{
    return left + right;
}

}  // namespace velkor

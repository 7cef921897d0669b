/*
 * Checks that return the value unchanged, so a setter can test and assign in one expression, or
 * raise E_INVALIDARG with a message that starts with `what`.
 */
#include "platform/carto/symbol_object.h"

#include <cmath>
#include <string>

#include "platform/com/com_error.h"

namespace carto {

double checked_finite(double value, const wchar_t* what)
{
    if (!std::isfinite(value))
        _com_issue_errorex(E_INVALIDARG, std::wstring(what) + L" must be a finite number.");
    return value;
}

double checked_size(double points, const wchar_t* what)
{
    if (!std::isfinite(points) || points < 0)
        _com_issue_errorex(E_INVALIDARG, std::wstring(what) + L" must be a number of points, 0 or more.");
    return points;
}

}  // namespace carto

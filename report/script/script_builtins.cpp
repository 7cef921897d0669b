// The built-in functions of the report script language: conversions, text
// and number functions, and the current date and time in one fixed form.
#include <cmath>
#include <ctime>
#include <cwctype>
#include <functional>
#include <limits>
#include <map>

#include "report/script/script_error.h"
#include "report/script/script_interpreter.h"

namespace lxscript {
namespace {

using builtin = std::function<value(const std::vector<value>&)>;

// Each built-in calls this first, because the lambdas then index a[0], a[1] and so on with no
// bounds check of their own. Both bounds are inclusive, and `name` is the spelling used in the
// message, not the lower-case key.
void arity(const std::vector<value>& args, std::size_t low, std::size_t high, const wchar_t* name)
{
    if (args.size() < low || args.size() > high)
        raise(err_wrong_arguments,
              std::wstring(L"Wrong number of arguments or invalid property assignment: '") + name + L"'");
}

// Turns Null into empty text, so Trim(Null) gives "". CStr calls to_text itself and Len answers
// Null for Null, so neither relies on this.
std::wstring text_of(const value& v)
{
    return v.is_null() ? std::wstring() : v.to_text();
}

// Gives Int, Fix and Round a 32-bit integer when the result fits and a double otherwise, so
// 3000000000 stays a double. The range test must come before the cast, since casting an
// out-of-range double to an integer is undefined; NaN fails the test and stays a double too. `d`
// must already be free of a fraction, which the cast would cut off.
value whole(double d)
{
    if (d >= std::numeric_limits<std::int32_t>::min() && d <= std::numeric_limits<std::int32_t>::max())
        return value(static_cast<std::int32_t>(d));
    return value(d);
}

// Refuses negative counts so that callers can cast to size_t: -1 would otherwise become a huge
// length and pass for "all of the text".
std::int32_t count_argument(const value& v)
{
    const std::int32_t n = v.to_long();
    if (n < 0)
        raise(err_invalid_call, L"Invalid procedure call or argument");
    return n;
}

// `format` must yield at most 31 characters; the longest in use, that of Now, yields 19. The bytes
// are widened one by one, which is right only for ASCII output such as digits and separators.
std::wstring time_text(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, format, &local);
    const std::string s = buffer;
    return std::wstring(s.begin(), s.end());
}

// Strips the space character only; tabs and line breaks stay, as they do in trim_right.
std::wstring trim_left(std::wstring s)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == L' ')
        ++i;
    return s.substr(i);
}

std::wstring trim_right(std::wstring s)
{
    while (!s.empty() && s.back() == L' ')
        s.pop_back();
    return s;
}

// Built once, on the first call, and shared from then on. Keys are matched exactly, so a new entry
// needs a lower-case key.
const std::map<std::wstring, builtin>& table()
{
    static const std::map<std::wstring, builtin> functions = {
        {L"cstr",
         [](const auto& a) {
             arity(a, 1, 1, L"CStr");
             return value(a[0].to_text());
         }},
        {L"cint",
         [](const auto& a) {
             arity(a, 1, 1, L"CInt");
             const std::int32_t n = a[0].to_long();
             // Holds the result to the 16-bit range although it is stored in 32 bits: 40000
             // converts to a long and then raises Overflow.
             if (n < -32768 || n > 32767)
                 raise(err_overflow, L"Overflow: 'CInt'");
             return value(n);
         }},
        {L"clng",
         [](const auto& a) {
             arity(a, 1, 1, L"CLng");
             return value(a[0].to_long());
         }},
        {L"cdbl",
         [](const auto& a) {
             arity(a, 1, 1, L"CDbl");
             return value(a[0].to_double());
         }},
        {L"csng",
         [](const auto& a) {
             arity(a, 1, 1, L"CSng");
             return value(a[0].to_double());
         }},
        {L"cbool",
         [](const auto& a) {
             arity(a, 1, 1, L"CBool");
             return value(a[0].to_bool());
         }},
        {L"len",
         [](const auto& a) {
             arity(a, 1, 1, L"Len");
             return a[0].is_null() ? value::null() : value(static_cast<std::int32_t>(a[0].to_text().size()));
         }},
        {L"left",
         [](const auto& a) {
             arity(a, 2, 2, L"Left");
             // substr stops at the end of the text, so a count larger than the text returns all of
             // it.
             return value(text_of(a[0]).substr(0, static_cast<std::size_t>(count_argument(a[1]))));
         }},
        {L"right",
         [](const auto& a) {
             arity(a, 2, 2, L"Right");
             const std::wstring s = text_of(a[0]);
             // The clamp keeps s.size() - n from wrapping below zero. Right("hello", 2) takes
             // substr(3), "lo"; Right("hi", 5) is cut to 2 and returns "hi".
             const std::size_t n = std::min<std::size_t>(s.size(), static_cast<std::size_t>(count_argument(a[1])));
             return value(s.substr(s.size() - n));
         }},
        {L"mid",
         [](const auto& a) {
             arity(a, 2, 3, L"Mid");
             const std::wstring s = text_of(a[0]);
             const std::int32_t start = a[1].to_long();
             if (start < 1)
                 raise(err_invalid_call, L"Invalid procedure call or argument: 'Mid'");
             // Must come before substr, which throws std::out_of_range for a position beyond the
             // end; that is no script_error, so On Error Resume Next could not handle it.
             if (static_cast<std::size_t>(start) > s.size())
                 return value(std::wstring());
             // Without a third argument npos takes the rest of the text. Positions count from 1,
             // so Mid("hello", 2, 3) becomes substr(1, 3), "ell".
             const std::size_t length =
                 a.size() == 3 ? static_cast<std::size_t>(count_argument(a[2])) : std::wstring::npos;
             return value(s.substr(static_cast<std::size_t>(start) - 1, length));
         }},
        {L"ucase",
         [](const auto& a) {
             arity(a, 1, 1, L"UCase");
             std::wstring s = text_of(a[0]);
             for (auto& c : s)
                 c = static_cast<wchar_t>(std::towupper(c));
             return value(s);
         }},
        {L"lcase",
         [](const auto& a) {
             arity(a, 1, 1, L"LCase");
             std::wstring s = text_of(a[0]);
             for (auto& c : s)
                 c = static_cast<wchar_t>(std::towlower(c));
             return value(s);
         }},
        {L"trim",
         [](const auto& a) {
             arity(a, 1, 1, L"Trim");
             return value(trim_right(trim_left(text_of(a[0]))));
         }},
        {L"ltrim",
         [](const auto& a) {
             arity(a, 1, 1, L"LTrim");
             return value(trim_left(text_of(a[0])));
         }},
        {L"rtrim",
         [](const auto& a) {
             arity(a, 1, 1, L"RTrim");
             return value(trim_right(text_of(a[0])));
         }},
        {L"space",
         [](const auto& a) {
             arity(a, 1, 1, L"Space");
             const std::int32_t n = count_argument(a[0]);
             // Bounds what one call can allocate; 65536 itself is still allowed.
             if (n > 65536)
                 raise(err_invalid_call, L"Invalid procedure call or argument: 'Space'");
             return value(std::wstring(static_cast<std::size_t>(n), L' '));
         }},
        {L"instr",
         [](const auto& a) {
             arity(a, 2, 3, L"InStr");
             std::size_t start = 0;
             std::size_t i = 0;
             // In the three-argument form the start comes first, so both texts move up by one
             // place; `i` marks where they begin.
             if (a.size() == 3) {
                 const std::int32_t s = a[0].to_long();
                 if (s < 1)
                     raise(err_invalid_call, L"Invalid procedure call or argument: 'InStr'");
                 start = static_cast<std::size_t>(s) - 1;
                 i = 1;
             }
             const std::wstring hay = text_of(a[i]), needle = text_of(a[i + 1]);
             // The search starts at `start`, but the result counts from the beginning of the text:
             // InStr(4, "hello", "l") searches from index 3 and returns 4. An empty needle is
             // found at the start position itself.
             if (start > hay.size())
                 return value(std::int32_t{0});
             const auto at = hay.find(needle, start);
             return value(at == std::wstring::npos ? std::int32_t{0} : static_cast<std::int32_t>(at + 1));
         }},
        {L"replace",
         [](const auto& a) {
             arity(a, 3, 3, L"Replace");
             std::wstring s = text_of(a[0]);
             const std::wstring from = text_of(a[1]), to = text_of(a[2]);
             // An empty `from` would match at `pos` without moving it forward, and the loop below
             // could not advance.
             if (from.empty())
                 return value(s);
             std::wstring out;
             std::size_t pos = 0;
             for (;;) {
                 const auto at = s.find(from, pos);
                 if (at == std::wstring::npos)
                     break;
                 // Checked before each append, so a replacement that multiplies the text fails
                 // before the memory is taken. The search resumes after the match and never looks
                 // at inserted text: replacing "aa" by "b" in "aaa" gives "ba".
                 check_text_length(out.size() + (at - pos) + to.size());
                 out.append(s, pos, at - pos).append(to);
                 pos = at + from.size();
             }
             check_text_length(out.size() + (s.size() - pos));
             return value(out.append(s, pos));
         }},
        {L"strreverse",
         [](const auto& a) {
             arity(a, 1, 1, L"StrReverse");
             std::wstring s = text_of(a[0]);
             return value(std::wstring(s.rbegin(), s.rend()));
         }},
        {L"chr",
         [](const auto& a) {
             arity(a, 1, 1, L"Chr");
             const std::int32_t c = a[0].to_long();
             if (c < 0 || c > 0xFFFF)
                 raise(err_invalid_call, L"Invalid procedure call or argument: 'Chr'");
             return value(std::wstring(1, static_cast<wchar_t>(c)));
         }},
        {L"asc",
         [](const auto& a) {
             arity(a, 1, 1, L"Asc");
             const std::wstring s = text_of(a[0]);
             if (s.empty())
                 raise(err_invalid_call, L"Invalid procedure call or argument: 'Asc'");
             return value(static_cast<std::int32_t>(s[0]));
         }},
        {L"abs",
         [](const auto& a) {
             arity(a, 1, 1, L"Abs");
             // The lowest 32-bit integer has no positive counterpart in that type, so it takes the
             // path below and comes back as the double 2147483648.
             if (a[0].is_long() && std::get<std::int32_t>(a[0].raw()) != std::numeric_limits<std::int32_t>::min())
                 return value(static_cast<std::int32_t>(std::abs(std::get<std::int32_t>(a[0].raw()))));
             return value(std::fabs(a[0].to_double()));
         }},
        {L"int",
         [](const auto& a) {
             arity(a, 1, 1, L"Int");
             // Rounds downwards, so -2.5 gives -3, where Fix cuts towards zero and gives -2.
             return whole(std::floor(a[0].to_double()));
         }},
        {L"fix",
         [](const auto& a) {
             arity(a, 1, 1, L"Fix");
             return whole(std::trunc(a[0].to_double()));
         }},
        {L"sgn",
         [](const auto& a) {
             arity(a, 1, 1, L"Sgn");
             const double d = a[0].to_double();
             return value(static_cast<std::int32_t>(d > 0 ? 1 : (d < 0 ? -1 : 0)));
         }},
        {L"sqr",
         [](const auto& a) {
             arity(a, 1, 1, L"Sqr");
             const double d = a[0].to_double();
             if (d < 0)
                 raise(err_invalid_call, L"Invalid procedure call or argument: 'Sqr'");
             return value(std::sqrt(d));
         }},
        {L"round",
         [](const auto& a) {
             arity(a, 1, 2, L"Round");
             const std::int32_t digits = a.size() == 2 ? a[1].to_long() : 0;
             if (digits < 0 || digits > 15)
                 raise(err_invalid_call, L"Invalid procedure call or argument: 'Round'");
             const double scale = std::pow(10.0, digits);
             // In the default rounding mode nearbyint sends ties to the even neighbour: 2.5 gives
             // 2 and 3.5 gives 4. With two digits, 0.125 is scaled to 12.5, rounded to 12 and
             // returned as 0.12.
             const double r = std::nearbyint(a[0].to_double() * scale) / scale;
             return digits == 0 ? whole(r) : value(r);
         }},
        {L"formatnumber",
         [](const auto& a) {
             arity(a, 1, 2, L"FormatNumber");
             const std::int32_t digits = a.size() == 2 ? a[1].to_long() : 2;
             if (digits < 0 || digits > 15)
                 raise(err_invalid_call, L"Invalid procedure call or argument: 'FormatNumber'");
             // Large enough for any finite double: 309 digits, a sign, the point and 15 decimals
             // make 326 characters. Widening the digit range means checking this size again.
             wchar_t buffer[512];
             std::swprintf(buffer, 512, L"%.*f", static_cast<int>(digits), a[0].to_double());
             return value(std::wstring(buffer));
         }},
        {L"isempty",
         [](const auto& a) {
             arity(a, 1, 1, L"IsEmpty");
             return value(a[0].is_empty());
         }},
        {L"isnull",
         [](const auto& a) {
             arity(a, 1, 1, L"IsNull");
             return value(a[0].is_null());
         }},
        {L"isnumeric",
         [](const auto& a) {
             arity(a, 1, 1, L"IsNumeric");
             // Only text has to be parsed, and the parsed number is dropped. Anything else but
             // Null counts as numeric, Empty and booleans included.
             if (a[0].is_text()) {
                 double d = 0;
                 return value(parse_number(std::get<std::wstring>(a[0].raw()), d));
             }
             return value(!a[0].is_null());
         }},
        {L"now",
         [](const auto& a) {
             arity(a, 0, 0, L"Now");
             // Takes date and time from one reading of the clock; separate calls of Date and Time
             // may fall on either side of midnight.
             return value(time_text("%Y-%m-%d %H:%M:%S"));
         }},
        {L"date",
         [](const auto& a) {
             arity(a, 0, 0, L"Date");
             return value(time_text("%Y-%m-%d"));
         }},
        {L"time",
         [](const auto& a) {
             arity(a, 0, 0, L"Time");
             return value(time_text("%H:%M:%S"));
         }},
    };
    return functions;
}

}  // namespace

value call_builtin(const std::wstring& lower_case_name, const std::vector<value>& args, bool& found)
{
    const auto& functions = table();
    const auto it = functions.find(lower_case_name);
    // Set before the function runs, so it is true even when the built-in raises. For an unknown
    // name the returned value means nothing, and call_name goes on to the item's members.
    found = it != functions.end();
    return found ? it->second(args) : value();
}

}  // namespace lxscript

#pragma once
// A value of the report script language: empty, null, boolean, long, double
// or text. Conversions follow the language's rules; a value that has no form
// of the asked type raises a script_error "Type mismatch".
#include <cstdint>
#include <string>
#include <variant>

namespace lxscript {

class value {
public:
    struct null_t {
        friend bool operator==(null_t, null_t) = default;
    };
    using storage = std::variant<std::monostate, null_t, bool, std::int32_t, double, std::wstring>;

    value() = default;
    value(bool b) : v_(b) {}
    value(std::int32_t i) : v_(i) {}
    value(double d) : v_(d) {}
    value(std::wstring s) : v_(std::move(s)) {}
    value(const wchar_t* s) : v_(std::wstring(s)) {}
    static value null()
    {
        value v;
        v.v_ = null_t{};
        return v;
    }

    bool is_empty() const { return v_.index() == 0; }
    bool is_null() const { return v_.index() == 1; }
    bool is_bool() const { return v_.index() == 2; }
    bool is_long() const { return v_.index() == 3; }
    bool is_double() const { return v_.index() == 4; }
    bool is_text() const { return v_.index() == 5; }
    bool is_number() const { return is_long() || is_double() || is_bool() || is_empty(); }
    const storage& raw() const { return v_; }

    // Conversions; each raises "Type mismatch" when the value has no such form.
    std::wstring to_text() const;
    double to_double() const;
    std::int32_t to_long() const;  // rounds half to even, as the language does
    bool to_bool() const;

    friend bool operator==(const value&, const value&) = default;

private:
    storage v_;
};

// The language's text of a double: up to 15 significant digits, no
// trailing zeros, "." as decimal point whatever the locale.
std::wstring number_text(double d);

// Reads a whole text as a number (leading and trailing blanks allowed);
// false when it is none.
bool parse_number(const std::wstring& text, double& out);

}  // namespace lxscript

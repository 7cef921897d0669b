/*
 * Holds the naming rules for fields and the texts for name errors. The text functions map a
 * checker code to a string table entry and fall back to a general text for other codes.
 * make_unique_field_name builds on is_shape_measure_name, so that a name geodatabases keep for
 * themselves is not handed out unchanged.
 */
#include "core/field_utils.h"

#include <array>

#include "core/field_utils_text.h"
#include "core/resource_text.h"
#include "res/string_ids.h"

namespace utils {
namespace {

// Compares ranges instead of asking the locale, so an accented letter is refused on every machine.
bool ascii_letter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

bool ascii_digit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

bool name_is_free(IFields* output, const std::wstring& name)
{
    for (long i = 0; i < output->FieldCount(); ++i)
        if (output->Field(i)->Name() == name)
            return false;
    return true;
}

}  // namespace

std::wstring table_name_error_text(int error)
{
    switch (error) {
    case esriNoTableNameError: return velkor::load_string(res::str::no_table_error);
    case esriTableNameSQLReservedWord: return velkor::load_string(res::str::table_name_is_a_sql_reserved);
    case esriTableNameInvalidCharacter: return velkor::load_string(res::str::table_name_contains_an_invalid_character);
    case esriTableNameInvalidStartingCharacter:
        return velkor::load_string(res::str::table_name_has_an_invalid_starting);
    default: return velkor::load_string(res::str::invalid_table_name);
    }
}

std::wstring field_name_error_text(int error)
{
    switch (error) {
    case esriNoFieldError: return velkor::load_string(res::str::no_field_error);
    case esriSQLReservedWord: return velkor::load_string(res::str::field_name_is_a_sql_reserved);
    case esriDuplicatedFieldName: return velkor::load_string(res::str::field_name_is_a_duplicate_of);
    case esriInvalidCharacter: return velkor::load_string(res::str::field_name_contains_invalid_character);
    case esriInvalidFieldNameLength: return velkor::load_string(res::str::field_name_is_too_long);
    default: return velkor::load_string(res::str::unknown_field_name_error_type) + L":" + std::to_wstring(error);
    }
}

bool is_valid_field_name(const std::wstring& name, unsigned max_length)
{
    // The empty test has to come before front(), which is undefined on an empty string.
    if (name.empty() || (max_length != 0 && name.size() > max_length) || !ascii_letter(name.front()))
        return false;
    for (wchar_t c : name)
        if (!ascii_letter(c) && !ascii_digit(c) && c != L'_')
            return false;
    return true;
}

long find_field_by_type(IFields* fields, esriFieldType type, long start)
{
    if (!fields)
        return -1;
    // A negative start counts as 0, and one at or past the count finds nothing. Passing the last
    // hit plus 1 walks through all fields of a type.
    for (long i = start < 0 ? 0 : start; i < fields->FieldCount(); ++i)
        if (fields->Field(i)->Type() == type)
            return i;
    return -1;
}

bool is_shape_measure_name(const std::wstring& name)
{
    // The bare "Shape" matches too, so a caller that means only lengths and areas has to exclude
    // it.
    static const std::array<const wchar_t*, 6> names = {L"Shape_Length", L"Shape.Length", L"Shape.Len",
                                                        L"Shape_Area",   L"Shape.Area",   L"Shape"};
    for (const wchar_t* measure : names)
        if (detail::iequals_ascii(name, measure))
            return true;
    return false;
}

// The field must not be in `output` yet, or it would find its own name taken.
void make_unique_field_name(IFields* output, IFieldEdit* field)
{
    std::wstring base = field->Name();
    std::wstring candidate = base;
    long counter = 0;
    // The number goes after `base`, not after the last try, so the names run X, X0, X1. Both calls
    // share the counter, so the second goes on where the first stopped.
    auto take_free = [&] {
        while (!name_is_free(output, candidate))
            candidate = base + std::to_wstring(counter++);
    };
    take_free();
    if (is_shape_measure_name(candidate)) {
        // The name stays the geodatabase's own; the copy takes a number.
        base = candidate;
        // "Shape_Area" becomes "Shape_Area0" here even when it was free; if that is taken, the
        // counter stands at 1 and the next try is "Shape_Area1".
        candidate = base + std::to_wstring(counter++);
        take_free();
    }
    field->put_Name(candidate);
    field->put_AliasName(candidate);
}

}  // namespace utils

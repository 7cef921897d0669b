/*
 * Holds each workspace kind's naming limits and bends a proposed name to them. The fix functions
 * repair the name in place through a fixed sequence of steps, each working on the result of the
 * one before, and report the first problem met even when several were repaired. Reserved words and
 * names in use are compared in ASCII upper case.
 */
#include "platform/geodatabase/name_rules.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdint>

#include "platform/geodatabase/ascii_case.h"

namespace gdb {
namespace {

bool letter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

bool name_char(wchar_t c)
{
    return letter(c) || (c >= L'0' && c <= L'9') || c == L'_';
}

// Unicode's own classes, whatever the process locale; beyond ASCII only
// where the names may be wide.
bool wide_letter(bool wide, wchar_t c)
{
    return letter(c) || (wide && c > 0x7F && u_isalpha(static_cast<UChar32>(c)));
}

// Takes Unicode letters and numbers but not combining marks, so an accent stored as a separate
// character after its letter is refused.
bool wide_name_char(bool wide, wchar_t c)
{
    return name_char(c) ||
        (wide && c > 0x7F && (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0);
}

// Replaces one character by one, so the number of characters stays the same.
bool replace_invalid(bool wide, std::wstring& name)
{
    bool changed = false;
    for (auto& c : name) {
        if (!wide_name_char(wide, c)) {
            c = L'_';
            changed = true;
        }
    }
    return changed;
}

std::size_t utf8_length(wchar_t c)
{
    const auto code = static_cast<std::uint32_t>(c);
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

// How many characters of the name fit the length; a cut never splits a
// character.
std::size_t fitting_characters(const NameRules& rules, const std::wstring& name, std::size_t length)
{
    // In bytes, six two-byte letters against a limit of 10 reach 12 at the sixth, so five fit.
    if (!rules.field_length_in_utf8_bytes)
        return std::min(name.size(), length);
    std::size_t bytes = 0;
    std::size_t count = 0;
    for (; count < name.size(); ++count) {
        bytes += utf8_length(name[count]);
        if (bytes > length)
            break;
    }
    return count;
}

}  // namespace

// The flags stand in the order wide table names, wide field names, length in UTF-8 bytes; those
// left out stay false. A raster folder gets the same rules as no kind.
NameRules name_rules(std::optional<WorkspaceKind> kind)
{
    if (!kind)
        return {64, 128};
    switch (*kind) {
    case WorkspaceKind::ShapefileFolder: return {10, 128, true, true, true};
    case WorkspaceKind::FileGdb: return {64, 160, true, true};
    case WorkspaceKind::GeoPackage: return {64, 64, true, true};
    case WorkspaceKind::RasterFolder: break;
    }
    return {64, 128};
}

bool is_reserved_word(const std::wstring& name)
{
    // Words that a stored name cannot be in some SQL we or the formats write.
    // INDEX is left out: it is no word of standard SQL, and GeoPackages, file
    // geodatabases and dBASE files all take it as a field or table name.
    static const std::set<std::wstring> words = {
        L"ADD",     L"ALL",    L"ALTER",   L"AND",        L"ANY",    L"AS",         L"ASC",    L"BETWEEN",
        L"BY",      L"CASE",   L"CAST",    L"CHECK",      L"COLUMN", L"CONSTRAINT", L"CREATE", L"CROSS",
        L"DEFAULT", L"DELETE", L"DESC",    L"DISTINCT",   L"DROP",   L"ELSE",       L"END",    L"ESCAPE",
        L"EXCEPT",  L"EXISTS", L"FOR",     L"FOREIGN",    L"FROM",   L"FULL",       L"GROUP",  L"HAVING",
        L"IN",      L"INNER",  L"INSERT",  L"INTERSECT",  L"INTO",   L"IS",         L"JOIN",   L"KEY",
        L"LEFT",    L"LIKE",   L"LIMIT",   L"NOT",        L"NULL",   L"OF",         L"ON",     L"OR",
        L"ORDER",   L"OUTER",  L"PRIMARY", L"REFERENCES", L"RIGHT",  L"SELECT",     L"SET",    L"TABLE",
        L"THEN",    L"TO",     L"UNION",   L"UNIQUE",     L"UPDATE", L"USING",      L"VALUES", L"VIEW",
        L"WHEN",    L"WHERE",  L"WITH",
    };
    return words.count(to_upper_ascii(name)) != 0;
}

// Call it once per field in order with the same taken set: the first of two equal names keeps its
// form and the later one gets a number.
esriFieldNameErrorType fix_field_name(const NameRules& rules, std::wstring& name, std::set<std::wstring>& taken)
{
    esriFieldNameErrorType error = esriNoFieldError;
    if (name.empty()) {
        name = L"F";
        error = esriInvalidCharacter;
    }
    if (replace_invalid(rules.wide_field_names, name) && error == esriNoFieldError)
        error = esriInvalidCharacter;
    // An underscore is no letter, so a name whose first character was just replaced gets the
    // prefix as well: "?ab" becomes "_ab", then "F_ab".
    if (!wide_letter(rules.wide_field_names, name.front())) {
        name = L"F" + name;
        if (error == esriNoFieldError)
            error = esriInvalidCharacter;
    }
    if (is_reserved_word(name)) {
        name += L"_";
        if (error == esriNoFieldError)
            error = esriSQLReservedWord;
    }
    // Comes after the prefix and the underscore are added, so that they count towards the limit.
    if (const std::size_t fit = fitting_characters(rules, name, rules.max_field_length); fit < name.size()) {
        name.resize(fit);
        if (error == esriNoFieldError)
            error = esriInvalidFieldNameLength;
    }
    if (taken.count(to_upper_ascii(name))) {
        // A counter replaces the end of the name when it would not fit.
        const std::wstring base = name;
        // With a limit of 10 and POPULATION taken, the first candidate is POPULATIO1; at counter
        // 10 the longer suffix leaves POPULATI10. Each candidate is cut from base, so suffixes do
        // not pile up.
        for (int counter = 1;; ++counter) {
            const std::wstring suffix = std::to_wstring(counter);
            std::wstring candidate =
                base.substr(0, fitting_characters(rules, base, rules.max_field_length - suffix.size()));
            candidate += suffix;
            if (!taken.count(to_upper_ascii(candidate))) {
                name = candidate;
                break;
            }
        }
        if (error == esriNoFieldError)
            error = esriDuplicatedFieldName;
    }
    taken.insert(to_upper_ascii(name));
    return error;
}

// Unlike the field version it knows no names in use, so uniqueness is left to the caller.
esriTableNameErrorType fix_table_name(const NameRules& rules, std::wstring& name)
{
    esriTableNameErrorType error = esriNoTableNameError;
    if (name.empty()) {
        name = L"T";
        return esriTableNameInvalidCharacter;
    }
    if (replace_invalid(rules.wide_table_names, name))
        error = esriTableNameInvalidCharacter;
    if (!wide_letter(rules.wide_table_names, name.front())) {
        name = L"T" + name;
        if (error == esriNoTableNameError)
            error = esriTableNameInvalidStartingCharacter;
    }
    if (is_reserved_word(name)) {
        name += L"_";
        if (error == esriNoTableNameError)
            error = esriTableNameSQLReservedWord;
    }
    // Table lengths count characters under all rules. A cut alone leaves the error at none, so a
    // caller must compare the name to notice it.
    if (name.size() > rules.max_table_length)
        name.resize(rules.max_table_length);
    return error;
}

// Tests the character set alone: a leading digit, a reserved word or an overlong name passes, and
// an empty name gives nullopt.
std::optional<wchar_t> refused_table_character(const NameRules& rules, const std::wstring& name)
{
    const auto refused = std::find_if(name.begin(), name.end(), [&](wchar_t c) { return !wide_name_char(rules.wide_table_names, c); });
    if (refused == name.end())
        return std::nullopt;
    return *refused;
}

}  // namespace gdb

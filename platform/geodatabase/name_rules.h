#pragma once
// The naming rules of each stored format, and the corrections the field
// checker proposes.
#include <optional>
#include <set>
#include <string>

#include "platform/geodatabase/name_errors.h"
#include "platform/geodatabase/workspace_kind.h"

namespace gdb {

struct NameRules {
    std::size_t max_field_length;
    std::size_t max_table_length;
    // Table names may hold letters and digits beyond ASCII (the format
    // stores names in UTF-8 or UTF-16).
    bool wide_table_names = false;
    // The same for field names.
    bool wide_field_names = false;
    // max_field_length counts UTF-8 bytes, not characters: dBASE tables
    // keep a name in 10 bytes of the file's encoding, which is UTF-8 in the
    // shapefiles written here.
    bool field_length_in_utf8_bytes = false;
};

// No kind: the general rules of a check without a workspace.
NameRules name_rules(std::optional<WorkspaceKind> kind);

bool is_reserved_word(const std::wstring& name);

// Corrects one field name; taken holds the upper-cased names already in use
// and receives the result. Gives the first problem found.
esriFieldNameErrorType fix_field_name(const NameRules& rules, std::wstring& name, std::set<std::wstring>& taken);
esriTableNameErrorType fix_table_name(const NameRules& rules, std::wstring& name);
// The first character of a table name that the rules refuse; nullopt when
// every one is allowed.
std::optional<wchar_t> refused_table_character(const NameRules& rules, const std::wstring& name);

}  // namespace gdb

#pragma once
// The naming rules of each stored format, and the corrections the field
// checker proposes.
#include <optional>
#include <set>
#include <string>

#include "platform/geodatabase/field_checker.h"
#include "platform/geodatabase/workspace_kind.h"

namespace gdb {

struct NameRules {
    std::size_t max_field_length;
    std::size_t max_table_length;
};

// No kind: the general rules of a check without a workspace.
NameRules name_rules(std::optional<WorkspaceKind> kind);

bool is_reserved_word(const std::wstring& name);

// Corrects one field name; taken holds the upper-cased names already in use
// and receives the result. Gives the first problem found.
esriFieldNameErrorType fix_field_name(const NameRules& rules, std::wstring& name, std::set<std::wstring>& taken);
esriTableNameErrorType fix_table_name(const NameRules& rules, std::wstring& name);

}  // namespace gdb

/*
 * Works out which columns the layer can skip during a search. It marks the fields named in the
 * filter's SubFields, adds those its where clause mentions, and returns the OGR names of the
 * fields left unmarked. A list it cannot resolve gives an empty result, so the search reads
 * everything. The shape is listed under a fixed name, which shape_among looks for.
 */
#include "platform/geodatabase/sub_fields.h"

#include <algorithm>
#include <cctype>

#include <ogr_feature.h>

#include "platform/geodatabase/ascii_case.h"
#include "platform/geodatabase/read_filter.h"
#include "platform/geodatabase/sort_order.h"
#include "platform/geodatabase/table_core.h"
#include "platform/geodatabase/utf8.h"

namespace gdb {
namespace {

constexpr const char* geometry_column = "OGR_GEOMETRY";

// The identifiers of a where clause, quoted ones unquoted; literals skipped.
std::vector<std::string> where_identifiers(const std::string& where)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < where.size();) {
        const char c = where[i];
        if (c == '\'') {
            for (++i; i < where.size(); ++i) {
                if (where[i] != '\'')
                    continue;
                // A doubled quote belongs to the literal: in 'O''Hara' the scan goes on to the
                // quote after Hara, so Hara is not taken for a name.
                if (i + 1 < where.size() && where[i + 1] == '\'') {
                    ++i;
                    continue;
                }
                break;
            }
            // An unclosed literal leaves i one past the size here, which still ends the outer
            // loop.
            ++i;
        } else if (c == '"') {
            std::string name;
            for (++i; i < where.size(); ++i) {
                if (where[i] == '"') {
                    if (i + 1 < where.size() && where[i + 1] == '"') {
                        name += '"';
                        ++i;
                        continue;
                    }
                    break;
                }
                name += where[i];
            }
            ++i;
            names.push_back(std::move(name));
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80)) {
            // Keywords such as AND are collected too. The caller drops names that match no field,
            // and a chance match only means one more column is read. Bytes with the high bit set
            // count as letters, which keeps a UTF-8 name in one piece.
            std::string name;
            while (i < where.size() &&
                   (std::isalnum(static_cast<unsigned char>(where[i])) || where[i] == '_' || (where[i] & 0x80)))
                name += where[i++];
            names.push_back(std::move(name));
        } else {
            ++i;
        }
    }
    return names;
}

}  // namespace

std::vector<std::string> unread_columns(IQueryFilter* filter, const TableCore& table, const ReadFilter& spec)
{
    if (!filter)
        return {};
    std::vector<bool> wanted(static_cast<std::size_t>(table.field_count()), false);
    for (const std::wstring& name : split_field_list(filter->SubFields())) {
        if (name == L"*")
            return {};
        const long index = table.fields()->FindField(name);
        if (index < 0)
            return {};
        wanted[static_cast<std::size_t>(index)] = true;
    }
    if (std::find(wanted.begin(), wanted.end(), true) == wanted.end())
        return {};
    for (const std::string& name : where_identifiers(spec.where)) {
        const long index = table.fields()->FindField(from_utf8(name));
        if (index >= 0)
            wanted[static_cast<std::size_t>(index)] = true;
    }
    std::vector<std::string> unread;
    for (long i = 0; i < table.field_count(); ++i) {
        if (wanted[static_cast<std::size_t>(i)])
            continue;
        // An unmarked OID field matches neither branch below, so it is not listed: its value is
        // the feature's id, not a column.
        const FieldBinding& binding = table.binding(i);
        if (binding.kind == FieldBinding::Kind::Attribute)
            unread.emplace_back(table.definition().GetFieldDefn(binding.ogr_index)->GetNameRef());
        else if (binding.kind == FieldBinding::Kind::Shape && !spec.has_spatial())
            unread.emplace_back(geometry_column);
    }
    return unread;
}

bool shape_among(const std::vector<std::string>& columns)
{
    return std::find(columns.begin(), columns.end(), geometry_column) != columns.end();
}

}  // namespace gdb

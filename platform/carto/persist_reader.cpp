/*
 * Wraps a node together with the path that led to it, so that each typed read can check the
 * value's kind and report a fault by place. Lookups by key go through has and member, which treat
 * a null member as missing. Readers for nested values point into the same tree and extend the
 * path, and nothing is copied but the path and the values returned.
 */
#include "platform/carto/persist_reader.h"

#include <cmath>
#include <limits>

#include "platform/com/text_encoding.h"

namespace carto {

namespace {

std::wstring wide_key(std::string_view key)
{
    // Keys end up in error messages, so one that is not valid UTF-8 turns into "?" instead of
    // hiding the fault being reported.
    return com::wide_from_utf8(key).value_or(L"?");
}

}  // namespace

std::optional<double> persisted_number(const PersistNode& node)
{
    if (node.kind() == PersistNode::Kind::number)
        return node.number();
    if (node.kind() == PersistNode::Kind::text) {
        // The spellings must match exactly what write_number produces; any other text is not a
        // number.
        if (node.text() == L"NaN")
            return std::numeric_limits<double>::quiet_NaN();
        if (node.text() == L"Infinity")
            return std::numeric_limits<double>::infinity();
        if (node.text() == L"-Infinity")
            return -std::numeric_limits<double>::infinity();
    }
    return std::nullopt;
}

// Keeps the node's address, not a copy: the node must outlive the reader and must not be a
// temporary.
PersistReader::PersistReader(const PersistNode& node, std::wstring where) : node_(&node), where_(std::move(where)) {}

void PersistReader::fail(const std::wstring& what) const
{
    throw PersistFormatError(where_.empty() ? what : where_ + L": " + what);
}

std::wstring PersistReader::member_name(std::string_view key) const
{
    // Under "maps[1]" the key "name" gives "maps[1].name"; at the root it gives just "name".
    return where_.empty() ? wide_key(key) : where_ + L"." + wide_key(key);
}

bool PersistReader::has(std::string_view key) const
{
    // Asking a node that is not a record is a fault, not a "no", so the methods with a fallback
    // raise here too.
    if (node_->kind() != PersistNode::Kind::record)
        fail(L"a record is expected");
    const auto* found = node_->find(key);
    return found && !found->is_null();
}

const PersistNode& PersistReader::member(std::string_view key) const
{
    if (node_->kind() != PersistNode::Kind::record)
        fail(L"a record is expected");
    const auto* found = node_->find(key);
    if (!found || found->is_null())
        fail(L"\"" + wide_key(key) + L"\" is missing");
    return *found;
}

std::wstring PersistReader::text(std::string_view key) const
{
    const auto& value = member(key);
    if (value.kind() != PersistNode::Kind::text)
        fail(L"\"" + wide_key(key) + L"\" must be a text");
    return value.text();
}

std::wstring PersistReader::text_or(std::string_view key, std::wstring fallback) const
{
    // The fallback covers only a missing or null member; one of the wrong kind still raises.
    return has(key) ? text(key) : std::move(fallback);
}

double PersistReader::number(std::string_view key) const
{
    const auto value = persisted_number(member(key));
    if (!value)
        fail(L"\"" + wide_key(key) + L"\" must be a number");
    return *value;
}

double PersistReader::number_or(std::string_view key, double fallback) const
{
    return has(key) ? number(key) : fallback;
}

long long PersistReader::integer(std::string_view key, long long min, long long max) const
{
    const double value = number(key);
    // The range test is negated so that NaN, for which both comparisons are false, is refused.
    // With a range of 0 to 255, 2.5 passes the range but truncates to 2 and fails.
    if (!(value >= static_cast<double>(min) && value <= static_cast<double>(max)) || std::trunc(value) != value)
        fail(L"\"" + wide_key(key) + L"\" must be a whole number from " + std::to_wstring(min) + L" to " +
             std::to_wstring(max));
    return static_cast<long long>(value);
}

long long PersistReader::integer_or(std::string_view key, long long fallback, long long min, long long max) const
{
    return has(key) ? integer(key, min, max) : fallback;
}

bool PersistReader::flag(std::string_view key) const
{
    const auto& value = member(key);
    if (value.kind() != PersistNode::Kind::flag)
        fail(L"\"" + wide_key(key) + L"\" must be true or false");
    return value.flag();
}

bool PersistReader::flag_or(std::string_view key, bool fallback) const
{
    return has(key) ? flag(key) : fallback;
}

GUID PersistReader::guid(std::string_view key) const
{
    // A missing or non-text member raises inside text; only a malformed id reaches the check
    // below.
    const auto parsed = com::parse_guid(text(key));
    if (!parsed)
        fail(L"\"" + wide_key(key) + L"\" must be a class id in braces");
    return *parsed;
}

PersistReader PersistReader::at(std::string_view key) const
{
    // Leaves the kind unchecked, so the caller can look at node() and choose how to read it.
    return PersistReader(member(key), member_name(key));
}

PersistReader PersistReader::child(std::string_view key) const
{
    const auto& value = member(key);
    if (value.kind() != PersistNode::Kind::record)
        fail(L"\"" + wide_key(key) + L"\" must be a record");
    return PersistReader(value, member_name(key));
}

std::optional<PersistReader> PersistReader::optional_child(std::string_view key) const
{
    // Only absence gives nullopt; a member that is present but not a record raises in child.
    if (!has(key))
        return std::nullopt;
    return child(key);
}

std::vector<PersistReader> PersistReader::list(std::string_view key) const
{
    std::vector<PersistReader> result;
    if (!has(key))
        return result;
    const auto& value = member(key);
    if (value.kind() != PersistNode::Kind::list)
        fail(L"\"" + wide_key(key) + L"\" must be a list");
    const auto name = member_name(key);
    // Each reader points into the list's own storage, so the tree must not be changed while they
    // are in use. Items are not checked here; a null item gets a reader as well.
    for (std::size_t i = 0; i < value.items().size(); ++i)
        result.emplace_back(value.items()[i], name + L"[" + std::to_wstring(i) + L"]");
    return result;
}

std::vector<PersistReader> PersistReader::items() const
{
    // Unlike list, there is no empty result for a missing value: a null node raises as well.
    if (node_->kind() != PersistNode::Kind::list)
        fail(L"a list is expected");
    std::vector<PersistReader> result;
    for (std::size_t i = 0; i < node_->items().size(); ++i)
        result.emplace_back(node_->items()[i], where_ + L"[" + std::to_wstring(i) + L"]");
    return result;
}

std::vector<double> PersistReader::numbers(std::string_view key) const
{
    std::vector<double> result;
    if (!has(key))
        return result;
    const auto& value = member(key);
    if (value.kind() != PersistNode::Kind::list)
        fail(L"\"" + wide_key(key) + L"\" must be a list");
    result.reserve(value.items().size());
    for (const auto& item : value.items()) {
        const auto number = persisted_number(item);
        // The path is built only for the item that fails. One number has been stored for each item
        // before it, so the result's size is its index: after two good items, the message names
        // item [2].
        if (!number)
            list_item(key, result.size()).fail(L"a number is expected");
        result.push_back(*number);
    }
    return result;
}

PersistReader PersistReader::list_item(std::string_view key, std::size_t index) const
{
    const auto& value = member(key);
    if (value.kind() != PersistNode::Kind::list)
        fail(L"\"" + wide_key(key) + L"\" must be a list");
    if (index >= value.items().size())
        fail(L"\"" + wide_key(key) + L"\" has no item " + std::to_wstring(index));
    return PersistReader(value.items()[index], member_name(key) + L"[" + std::to_wstring(index) + L"]");
}

double PersistReader::as_number() const
{
    const auto value = persisted_number(*node_);
    if (!value)
        fail(L"a number is expected");
    return *value;
}

}  // namespace carto

#pragma once
// Typed reading of a persisted record. Every fault (a missing member, a
// member of the wrong kind, a value out of range) raises PersistFormatError
// naming where it is ("maps[1].layers[0]: \"name\" is missing"), so a damaged
// file is reported in words and never read as something else.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/carto/persist_node.h"
#include "platform/carto/persist_text.h"
#include "platform/com/guid.h"

namespace carto {

class PersistReader {
public:
    // `where` names the node for messages; empty for the root.
    PersistReader(const PersistNode& node, std::wstring where = {});

    const PersistNode& node() const noexcept { return *node_; }
    const std::wstring& where() const noexcept { return where_; }

    bool has(std::string_view key) const;

    std::wstring text(std::string_view key) const;
    std::wstring text_or(std::string_view key, std::wstring fallback) const;
    double number(std::string_view key) const;
    double number_or(std::string_view key, double fallback) const;
    // A whole number within [min, max].
    long long integer(std::string_view key, long long min, long long max) const;
    long long integer_or(std::string_view key, long long fallback, long long min, long long max) const;
    bool flag(std::string_view key) const;
    bool flag_or(std::string_view key, bool fallback) const;
    GUID guid(std::string_view key) const;

    // A member of any kind (it must be present).
    PersistReader at(std::string_view key) const;
    // A member that must be a record.
    PersistReader child(std::string_view key) const;
    std::optional<PersistReader> optional_child(std::string_view key) const;
    // The items of a member that must be a list (missing: none).
    std::vector<PersistReader> list(std::string_view key) const;
    // The numbers of a member that must be a list of numbers. Read without
    // a reader for each item, so that a list of millions costs only its numbers.
    std::vector<double> numbers(std::string_view key) const;
    // Item `index` of a member that must be a list, to name it in a message.
    PersistReader list_item(std::string_view key, std::size_t index) const;

    // This node read as a list.
    std::vector<PersistReader> items() const;
    // This node read as a number (a list item).
    double as_number() const;

    [[noreturn]] void fail(const std::wstring& what) const;

private:
    const PersistNode& member(std::string_view key) const;
    std::wstring member_name(std::string_view key) const;

    const PersistNode* node_;
    std::wstring where_;
};

// The number a node holds, or nullopt (the texts "NaN", "Infinity" and
// "-Infinity" count as numbers).
std::optional<double> persisted_number(const PersistNode& node);

}  // namespace carto

/*
 * Writes a node tree as JSON text by recursion, in an indented or a compact layout, and reads such
 * text back through the JSON reader. Both directions work in UTF-8, while text values are wide in
 * memory and keys are UTF-8 already. Syntax faults arrive as byte offsets and leave as a line and
 * column.
 */
#include "platform/carto/persist_text.h"

#include <charconv>
#include <cstdio>
#include <cmath>

#include "platform/carto/json_reader.h"
#include "platform/com/text_encoding.h"

namespace carto {

PersistFormatError::PersistFormatError(std::wstring message)
    : std::runtime_error(com::utf8_from_wide(message)), message_(std::move(message))
{
}

namespace {

void write_string(std::string& out, std::string_view utf8)
{
    out += '"';
    for (const char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Where char is signed, bytes of multi-byte characters are negative; without the cast
            // they would be escaped as control characters instead of copied through.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void write_number(std::string& out, double value)
{
    if (std::isnan(value)) {
        out += "\"NaN\"";
    } else if (std::isinf(value)) {
        out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    } else {
        char buffer[32];
        // The shortest form that reads back to the same double needs at most 24 characters, so the
        // buffer suffices: 0.1 gives "0.1".
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out.append(buffer, result.ptr);
    }
}

bool is_scalar(const PersistNode& node)
{
    return node.kind() != PersistNode::Kind::list && node.kind() != PersistNode::Kind::record;
}

bool all_scalar(const PersistNode& node)
{
    // An empty list or record counts as all scalar. Looking at direct items is enough, since any
    // nesting shows up as a list or record among them.
    for (const auto& item : node.items()) {
        if (!is_scalar(item))
            return false;
    }
    return true;
}

void write_node(std::string& out, const PersistNode& node, bool indented, int depth)
{
    switch (node.kind()) {
    case PersistNode::Kind::null: out += "null"; return;
    case PersistNode::Kind::flag: out += node.flag() ? "true" : "false"; return;
    case PersistNode::Kind::number: write_number(out, node.number()); return;
    case PersistNode::Kind::text: write_string(out, com::utf8_from_wide(node.text())); return;
    case PersistNode::Kind::list:
    case PersistNode::Kind::record: break;
    }

    const bool is_record = node.kind() == PersistNode::Kind::record;
    const auto& items = node.items();
    out += is_record ? '{' : '[';
    if (items.empty()) {
        out += is_record ? '}' : ']';
        return;
    }
    // Short runs of plain values (coordinates, colours) stay on one line.
    const bool one_line = !indented || all_scalar(node);
    // Members of the root are indented by 2 spaces and those one level down by 4; the closing
    // bracket goes back to the depth of its own node.
    const std::string indent = one_line ? std::string() : std::string(2 * (depth + 1), ' ');
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += one_line && indented ? ", " : ",";
        if (!one_line) {
            out += '\n';
            out += indent;
        }
        if (is_record) {
            write_string(out, node.keys()[i]);
            out += indented ? ": " : ":";
        }
        write_node(out, items[i], indented, depth + 1);
    }
    if (!one_line) {
        out += '\n';
        out += std::string(2 * depth, ' ');
    }
    out += is_record ? '}' : ']';
}

// Line and column (from 1) of a byte offset.
std::pair<long, long> position_of(std::string_view text, long offset)
{
    long line = 1;
    long column = 1;
    for (long i = 0; i < offset && i < static_cast<long>(text.size()); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return {line, column};
}

}  // namespace

std::string write_persist_text(const PersistNode& node, bool indented)
{
    std::string out;
    write_node(out, node, indented, 0);
    if (indented)
        out += '\n';
    return out;
}

PersistNode read_persist_text(std::string_view text)
{
    // Checked before parsing; the converted text is dropped, as the JSON reader works on the
    // bytes.
    if (!com::wide_from_utf8(text))
        throw PersistFormatError(L"The text is not valid UTF-8.");
    try {
        return read_json(text);
    } catch (const JsonSyntaxError& fault) {
        const auto [line, column] = position_of(text, static_cast<long>(fault.offset()));
        // The reasons are ASCII, so widening each byte is exact.
        const std::string_view reason = fault.what();
        throw PersistFormatError(L"Line " + std::to_wstring(line) + L", column " + std::to_wstring(column) + L": " +
                                 std::wstring(reason.begin(), reason.end()) + L".");
    }
}

}  // namespace carto

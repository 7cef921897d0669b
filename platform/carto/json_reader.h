#pragma once
// A strict reader of JSON text (RFC 8259) into PersistNode values. Strict,
// because the files it reads are written by write_persist_text: anything
// else in them is damage to report, not to guess around.
#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "platform/carto/persist_node.h"

namespace carto {

// The first fault of JSON text: its byte offset and a short reason in
// lower-case English (what()).
class JsonSyntaxError : public std::runtime_error {
public:
    JsonSyntaxError(std::size_t offset, const char* reason) : std::runtime_error(reason), offset_(offset) {}
    std::size_t offset() const noexcept { return offset_; }

private:
    std::size_t offset_;
};

// Deepest nesting of arrays and objects; deeper text is a fault, so that
// damaged or hostile text cannot exhaust the stack.
inline constexpr int json_depth_limit = 1024;

// The value of JSON text whose top level is an object or an array. The text
// is well-formed UTF-8 (the caller checks), optionally after a byte order
// mark. Numbers become doubles and null an empty node. Object members are
// set in the byte order of their keys; of a key given twice, the last value
// is kept. Throws JsonSyntaxError at the first fault.
PersistNode read_json(std::string_view text);

}  // namespace carto

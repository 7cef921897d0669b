#pragma once
// The text form of persisted values: JSON in UTF-8. Numbers are written in
// their shortest exact form, whatever the process locale; values that JSON
// has no number for (NaN, infinities) are written as the texts "NaN",
// "Infinity" and "-Infinity", which PersistReader reads back as numbers.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/carto/persist_node.h"

namespace carto {

// A file or stream whose content does not have the expected form. The
// message says where and what, in words for the user.
class PersistFormatError : public std::runtime_error {
public:
    explicit PersistFormatError(std::wstring message);
    const std::wstring& message() const noexcept { return message_; }

private:
    std::wstring message_;
};

// Indented text for files; compact text for object streams.
std::string write_persist_text(const PersistNode& node, bool indented = true);

// The value of the text; PersistFormatError naming the line and column of
// the first fault for anything that is not well-formed JSON text.
PersistNode read_persist_text(std::string_view text);

}  // namespace carto

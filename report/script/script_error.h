#pragma once
// A failure of a report script: the code and description of the language's
// error, and whether it was found while compiling (before anything ran).
#include <cstddef>
#include <cstdint>
#include <string>

namespace lxscript {

struct script_error {
    std::int32_t code = 0;
    std::wstring description;
    bool compile = false;
    int line = 0;  // 1-based; 0 when unknown
};

// Codes of the language's own errors that scripts meet.
inline constexpr std::int32_t err_syntax = static_cast<std::int32_t>(0x800A03EA);
inline constexpr std::int32_t err_expected_end = static_cast<std::int32_t>(0x800A03F6);
inline constexpr std::int32_t err_type_mismatch = static_cast<std::int32_t>(0x800A000D);
inline constexpr std::int32_t err_division_by_zero = static_cast<std::int32_t>(0x800A000B);
inline constexpr std::int32_t err_overflow = static_cast<std::int32_t>(0x800A0006);
inline constexpr std::int32_t err_object_required = static_cast<std::int32_t>(0x800A01A8);
inline constexpr std::int32_t err_cannot_create_object = static_cast<std::int32_t>(0x800A01AD);
inline constexpr std::int32_t err_undefined_variable = static_cast<std::int32_t>(0x800A01F4);
inline constexpr std::int32_t err_wrong_arguments = static_cast<std::int32_t>(0x800A01C2);
inline constexpr std::int32_t err_invalid_call = static_cast<std::int32_t>(0x800A0005);
inline constexpr std::int32_t err_out_of_stack = static_cast<std::int32_t>(0x800A001C);
inline constexpr std::int32_t err_name_redefined = static_cast<std::int32_t>(0x800A0411);
inline constexpr std::int32_t err_out_of_string_space = static_cast<std::int32_t>(0x800A000E);
inline constexpr std::int32_t err_step_limit = static_cast<std::int32_t>(0x80004004);  // E_ABORT

// The longest text a script may make; longer results fail as "Out of string
// space" before they are built.
inline constexpr std::size_t max_text_length = std::size_t{1} << 20;

[[noreturn]] inline void raise(std::int32_t code, std::wstring description, bool compile = false, int line = 0)
{
    throw script_error{code, std::move(description), compile, line};
}

// Raises "Out of string space" when a text of `length` characters would pass the cap.
inline void check_text_length(std::size_t length, int line = 0)
{
    if (length > max_text_length)
        raise(err_out_of_string_space, L"Out of string space", false, line);
}

}  // namespace lxscript

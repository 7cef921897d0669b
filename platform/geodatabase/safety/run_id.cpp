/*
 * Makes and checks the 16-digit ids that tie a run's datasets to its record, and builds the names
 * that carry them.
 */
#include "platform/geodatabase/safety/run_id.h"

#include <algorithm>
#include <cstdint>
#include <random>

namespace gdb {
namespace {

constexpr std::size_t run_id_digits = 16;

}  // namespace

std::string new_run_id()
{
    std::random_device source;
    std::string id;
    constexpr char digits[] = "0123456789abcdef";
    while (id.size() < run_id_digits) {
        const std::uint32_t value = source();
        // Each draw gives eight digits, lowest four bits first, so two draws fill an id: a value
        // ending in 0x1a adds 'a', then '1'.
        for (int shift = 0; shift < 32 && id.size() < run_id_digits; shift += 4)
            id += digits[(value >> shift) & 0xF];
    }
    return id;
}

bool is_run_id(std::string_view id)
{
    return id.size() == run_id_digits &&
        std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::wstring run_owned_name(const std::wstring& name, std::wstring_view role, const std::string& id)
{
    return name + L"_" + std::wstring(role) + L"_" + std::wstring(id.begin(), id.end());
}

}  // namespace gdb

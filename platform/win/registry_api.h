#pragma once
// The registry calls in the host platform's shape: handles, access masks,
// value types and status codes as callers expect them. The store underneath
// is a set of text hive files (see hive_file.h); win::registry_key is the
// comfortable C++ layer over these calls.
#include <cstdint>
#include <string>

#include "platform/win/win_error.h"
#include "platform/win/win_types.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

namespace win::detail {
inline HKEY predefined_key(std::uintptr_t value)
{
    return reinterpret_cast<HKEY>(value);
}
}  // namespace win::detail

inline const HKEY HKEY_CLASSES_ROOT = win::detail::predefined_key(0x80000000u);
inline const HKEY HKEY_CURRENT_USER = win::detail::predefined_key(0x80000001u);
inline const HKEY HKEY_LOCAL_MACHINE = win::detail::predefined_key(0x80000002u);

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
inline constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
inline constexpr DWORD REG_LINK = 6;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;
inline constexpr DWORD REG_QWORD_LITTLE_ENDIAN = 11;

// Access rights.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM READ_CONTROL = 0x00020000;
inline constexpr REGSAM KEY_READ = 0x00020019;
inline constexpr REGSAM KEY_WRITE = 0x00020006;
inline constexpr REGSAM KEY_EXECUTE = KEY_READ;
inline constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

// Creation options and dispositions.
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_OPTION_VOLATILE = 1;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Character counts are in wchar_t; REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ data
// are UTF-16LE bytes, exactly as stored (win::utf16le_bytes builds them).
LSTATUS RegOpenKeyExW(HKEY key, const wchar_t* sub_key, DWORD options, REGSAM desired, PHKEY result);
LSTATUS RegCreateKeyExW(HKEY key, const wchar_t* sub_key, DWORD reserved, wchar_t* key_class, DWORD options,
                        REGSAM desired, const void* security_attributes, PHKEY result, DWORD* disposition);
LSTATUS RegCloseKey(HKEY key);
LSTATUS RegQueryValueExW(HKEY key, const wchar_t* value_name, DWORD* reserved, DWORD* type, BYTE* data,
                         DWORD* data_size);
LSTATUS RegSetValueExW(HKEY key, const wchar_t* value_name, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD data_size);
LSTATUS RegDeleteValueW(HKEY key, const wchar_t* value_name);
// Deletes a subkey that has no subkeys of its own.
LSTATUS RegDeleteKeyW(HKEY key, const wchar_t* sub_key);
// Deletes a subkey with everything below it; with no subkey, empties `key`.
LSTATUS RegDeleteTreeW(HKEY key, const wchar_t* sub_key);
// Subkeys come in case-insensitive name order, values in the order they were
// first set.
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, wchar_t* name, DWORD* name_length, DWORD* reserved, wchar_t* key_class,
                      DWORD* class_length, FILETIME* last_write_time);
LSTATUS RegEnumValueW(HKEY key, DWORD index, wchar_t* value_name, DWORD* value_name_length, DWORD* reserved,
                      DWORD* type, BYTE* data, DWORD* data_size);

namespace win {
// Why this thread's last registry call failed when the reason lies in the
// store (a damaged or unreadable hive file); empty otherwise.
const std::string& registry_failure_detail();
}  // namespace win

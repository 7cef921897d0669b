#pragma once
// Scoped access to one registry key; every failure is a std::runtime_error,
// so a group of reads can share one try block.
#include <optional>
#include <string>
#include <vector>

#include "platform/win/win_types.h"

struct HKEY__;
using HKEY = HKEY__*;

namespace velkor {

class RegistryRead {
public:
    // Opens `subkey` below `root` for reading; throws "no registry key".
    RegistryRead(HKEY root, const std::wstring& subkey);
    virtual ~RegistryRead();
    RegistryRead(const RegistryRead&) = delete;
    RegistryRead& operator=(const RegistryRead&) = delete;

    // A REG_DWORD; throws "registry value is absent" for anything else.
    DWORD read_dword(const std::wstring& name) const;
    // The same, or `default_value` when the read fails.
    DWORD read_dword(const std::wstring& name, DWORD default_value) const;
    // A REG_SZ stored with its terminating NUL; throws "registry value is
    // absent" when it is missing, of another type, empty or unterminated.
    std::wstring read_string(const std::wstring& name) const;

    // A value of any type as stored, for naming one that cannot be used;
    // std::nullopt when it is missing.
    struct StoredValue {
        DWORD type;
        std::vector<BYTE> data;
    };
    std::optional<StoredValue> read_stored(const std::wstring& name) const;

protected:
    struct create_tag {};
    RegistryRead(HKEY root, const std::wstring& subkey, create_tag);

    HKEY key_ = nullptr;
};

class RegistryWrite : public RegistryRead {
public:
    // Creates or opens `subkey` below `root` for reading and writing; throws
    // "can't create registry key". An existing key keeps its values.
    RegistryWrite(HKEY root, const std::wstring& subkey);

    // Writes report nothing.
    void write_dword(const std::wstring& name, DWORD value);
    void write_string(const std::wstring& name, const std::wstring& value);
};

}  // namespace velkor

#pragma once
// The exception every failed platform call raises: an HRESULT plus the error
// information of the failure (description, source, interface id).
#include <memory>
#include <string>

#include "platform/com/guid.h"
#include "platform/com/hresult.h"

struct ErrorInfo;

class _com_error {
public:
    explicit _com_error(HRESULT hr, std::wstring description = {}, std::wstring source = {}, GUID interface_id = {},
                        unsigned long help_context = 0);
    // The failure with its error information (description, source, interface
    // id, help context and the collection of further descriptions).
    _com_error(HRESULT hr, std::shared_ptr<const ::ErrorInfo> info);

    HRESULT Error() const noexcept { return hr_; }
    // The interface-specific part of a code in 0x80040200-0x8004FFFF, else 0.
    unsigned short WCode() const noexcept;
    const std::wstring& Description() const noexcept { return description_; }
    const std::wstring& Source() const noexcept { return source_; }
    const GUID& GUID_() const noexcept { return interface_id_; }
    unsigned long HelpContext() const noexcept { return help_context_; }
    // The system's text for the code, or "Unknown error 0x%08X".
    std::wstring ErrorMessage() const;
    // The error information the failure carries; null when it has none.
    const std::shared_ptr<const ::ErrorInfo>& ErrorInfo() const noexcept { return info_; }

private:
    HRESULT hr_;
    std::shared_ptr<const ::ErrorInfo> info_;
    std::wstring description_;
    std::wstring source_;
    GUID interface_id_;
    unsigned long help_context_;
};

// Raises _com_error for hr carrying the thread's current error information,
// when there is any (the thread's slot is then cleared).
[[noreturn]] void _com_issue_error(HRESULT hr);
// Raises _com_error for hr with error information made of the arguments.
[[noreturn]] void _com_issue_errorex(HRESULT hr, const std::wstring& description, const std::wstring& source = {},
                                     const GUID& interface_id = {});

namespace com {

// Raises _com_error when hr failed; returns hr otherwise.
inline HRESULT check(HRESULT hr)
{
    if (FAILED(hr))
        _com_issue_error(hr);
    return hr;
}

// The system message text of common codes, empty for others.
std::wstring system_message_text(HRESULT hr);

// Why the call failed: its description, else the text of its code, so that
// a report of the failure never ends empty.
std::wstring reason_of(const _com_error& error);

}  // namespace com

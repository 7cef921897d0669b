/*
 * Turns failure codes into _com_error exceptions and finds the text that describes them. Error
 * information can travel in two ways: SetErrorInfo() leaves it in a slot from which
 * _com_issue_error() takes it, while _com_issue_errorex() builds its own and does not touch the
 * slot. Messages come from the description first, then from the table of known codes, and finally
 * from the code in hexadecimal.
 */
#include "platform/com/com_error.h"

#include <cstdio>
#include <utility>

#include "platform/com/error_info.h"

namespace {
// One slot per thread, so information must be set on the same thread that raises the error.
thread_local std::shared_ptr<const ErrorInfo> thread_error_info;
}

void SetErrorInfo(std::shared_ptr<const ErrorInfo> info)
{
    thread_error_info = std::move(info);
}

std::shared_ptr<const ErrorInfo> GetErrorInfo()
{
    // Reading empties the slot, so a later failure cannot pick up the description of an earlier
    // one.
    return std::exchange(thread_error_info, nullptr);
}

// Leaves info_ null: ErrorInfo() returns null here even when a description was given.
_com_error::_com_error(HRESULT hr, std::wstring description, std::wstring source, GUID interface_id,
                       unsigned long help_context)
    : hr_(hr), description_(std::move(description)), source_(std::move(source)), interface_id_(interface_id),
      help_context_(help_context)
{
}

_com_error::_com_error(HRESULT hr, std::shared_ptr<const ::ErrorInfo> info)
    : hr_(hr), info_(std::move(info)), interface_id_{}, help_context_(0)
{
    // Without information the description stays empty, and reason_of() falls back to the text of
    // the code.
    if (info_) {
        description_ = info_->description;
        source_ = info_->source;
        interface_id_ = info_->interface_id;
        help_context_ = info_->help_context;
    }
}

unsigned short _com_error::WCode() const noexcept
{
    // Compared as unsigned because failure codes are negative as an HRESULT. 0x80040205 gives 5,
    // and the highest, 0x8004FFFF, gives 0xFDFF, which still fits 16 bits. A result of 0 can mean
    // 0x80040200 itself or a code outside the range.
    const auto code = static_cast<std::uint32_t>(hr_);
    return (code >= 0x80040200u && code <= 0x8004FFFFu) ? static_cast<unsigned short>(code - 0x80040200u) : 0;
}

std::wstring _com_error::ErrorMessage() const
{
    if (std::wstring text = com::system_message_text(hr_); !text.empty())
        return text;
    // The longest text is 16 characters, 8 hexadecimal digits and the terminator, 25 in all. It is
    // pure ASCII, so widening it character by character is exact.
    char buf[32];
    std::snprintf(buf, sizeof buf, "Unknown error 0x%08X", static_cast<unsigned>(hr_));
    return std::wstring(buf, buf + std::char_traits<char>::length(buf));
}

std::wstring com::reason_of(const _com_error& error)
{
    return error.Description().empty() ? error.ErrorMessage() : error.Description();
}

void _com_issue_error(HRESULT hr)
{
    throw _com_error(hr, GetErrorInfo());
}

void _com_issue_errorex(HRESULT hr, const std::wstring& description, const std::wstring& source,
                        const GUID& interface_id)
{
    auto info = std::make_shared<ErrorInfo>();
    info->description = description;
    info->source = source;
    info->interface_id = interface_id;
    throw _com_error(hr, std::move(info));
}

namespace com {

std::wstring system_message_text(HRESULT hr)
{
    switch (hr) {
    case S_OK: return L"The operation completed successfully.";
    case E_NOTIMPL: return L"Not implemented";
    case E_NOINTERFACE: return L"No such interface supported";
    case E_POINTER: return L"Invalid pointer";
    case E_ABORT: return L"Operation aborted";
    case E_FAIL: return L"Unspecified error";
    case E_UNEXPECTED: return L"Catastrophic failure";
    case E_ACCESSDENIED: return L"Access is denied.";
    case E_OUTOFMEMORY: return L"Not enough memory resources are available to complete this operation.";
    case E_INVALIDARG: return L"The parameter is incorrect.";
    case CLASS_E_NOAGGREGATION: return L"Class does not support aggregation (or class object is remote)";
    case CLASS_E_CLASSNOTAVAILABLE: return L"ClassFactory cannot supply requested class";
    case REGDB_E_CLASSNOTREG: return L"Class not registered";
    case TYPE_E_ELEMENTNOTFOUND: return L"Element not found.";
    case DISP_E_PARAMNOTFOUND: return L"Parameter not found.";
    case DISP_E_TYPEMISMATCH: return L"Type mismatch.";
    case DISP_E_OVERFLOW: return L"Out of present range.";
    case DISP_E_BADVARTYPE: return L"Bad variable type.";
    case STG_E_FILENOTFOUND: return L"The system cannot find the file specified.";
    case STG_E_ACCESSDENIED: return L"Access Denied.";
    case STG_E_LOCKVIOLATION: return L"A lock violation has occurred.";
    case STG_E_READFAULT: return L"A disk error occurred during a read operation.";
    case STG_E_WRITEFAULT: return L"A disk error occurred during a write operation.";
    case STG_E_INVALIDFUNCTION: return L"Unable to perform requested operation.";
    case STG_E_SEEKERROR: return L"An error occurred during a seek operation.";
    case STG_E_MEDIUMFULL: return L"There is insufficient disk space to complete operation.";
    case CO_E_CLASSSTRING: return L"Invalid class string";
    // ErrorMessage() takes the empty text as the sign to format the number instead, so a new code
    // needs only its own case here.
    default: return {};
    }
}

}  // namespace com

#pragma once
// The HRESULT an in-process server's export returns for one step of its
// work: S_OK, the failure's own code, a registry status as a Win32 code, or
// E_FAIL. Nothing leaves an export.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "platform/com/hresult.h"
#include "platform/com/text_encoding.h"
#include "platform/win/registry_error.h"

namespace win {

// The failure's words go to the thread's error information, so that the
// caller can say what failed (a registry file on a full disk) and not only
// its code.
template <class Action>
HRESULT registration_result(Action action)
{
    const auto describe = [](std::wstring text) {
        auto info = std::make_shared<ErrorInfo>();
        info->description = std::move(text);
        SetErrorInfo(std::move(info));
    };
    SetErrorInfo(nullptr);
    try {
        action();
        return S_OK;
    } catch (const _com_error& error) {
        describe(error.Description());
        return error.Error();
    } catch (const registry_error& error) {
        describe(com::wide_from_utf8(error.what()).value_or(L""));
        return make_hresult(0x80070000u | (static_cast<std::uint32_t>(error.status()) & 0xFFFFu));
    } catch (const std::exception& error) {
        describe(com::wide_from_utf8(error.what()).value_or(L""));
        return E_FAIL;
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace win

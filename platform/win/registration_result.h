#pragma once
// The HRESULT an in-process server's export returns for one step of its
// work: S_OK, the failure's own code, a registry status as a Win32 code, or
// E_FAIL. Nothing leaves an export.
#include <cstdint>

#include "platform/com/com_error.h"
#include "platform/com/hresult.h"
#include "platform/win/registry_error.h"

namespace win {

template <class Action>
HRESULT registration_result(Action action)
{
    try {
        action();
        return S_OK;
    } catch (const _com_error& error) {
        return error.Error();
    } catch (const registry_error& error) {
        return make_hresult(0x80070000u | (static_cast<std::uint32_t>(error.status()) & 0xFFFFu));
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace win
